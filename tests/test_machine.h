// A program on the headless platform, for tests that drive it directly.
#pragma once

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "forms/focus_order.h"
#include "platform/headless/focus_follower.h"
#include "platform/headless/headless_platform.h"
#include "state/app.h"

namespace velm::test {

struct Machine {
    explicit Machine(const std::string& script = "")
        : platform(Options(script)), app(std::make_unique<App>(platform)) {}

    static HeadlessOptions Options(const std::string& script) {
        HeadlessOptions options;
        auto parsed = ParseKeyScript(script);
        if (auto* error = std::get_if<ScriptError>(&parsed))
            throw std::invalid_argument("key script, line " + std::to_string(error->line) + ": " +
                                        error->message + ": " + error->token);
        options.script = std::get<KeyScript>(std::move(parsed));
        // A move that cannot go there would stop the run like a script run out.
        auto spelt = SpellOutMoves(options.script);
        if (auto* error = std::get_if<ScriptError>(&spelt))
            throw std::invalid_argument("key script, line " + std::to_string(error->line) + ": to " +
                                        error->token + ": " + error->message);
        options.maxTicks = 100000;
        return options;
    }

    HeadlessPlatform platform;
    std::unique_ptr<App> app;
};

// A script's keys with its moves spelt out as their Tabs, a token a line: for
// a journal, which holds the keys the forms got, never a move.
inline std::string SpeltOut(const std::string& script) {
    return KeyScriptText(std::get<KeyScript>(SpellOutMoves(Machine::Options(script).script)));
}

// The number of the control the form script names so, in the live tables:
// tests reach fields by name, as scripts do with `to NAME`.
inline ControlNumber Named(const FormTables& forms, std::string_view name) {
    const auto n = ControlNamed(forms, name);
    if (!n) throw std::invalid_argument("no control named " + std::string(name));
    return *n;
}
inline ControlNumber Named(const App& app, std::string_view name) {
    return Named(app.forms, name);
}

// Where the applicant stands: the form, the focus, every text with its
// selection and view, the clipboard and the check boxes, a line each, to
// compare two runs by.
inline std::string Standing(const App& app) {
    const FormTables& f = app.forms;
    std::ostringstream out;
    out << "form " << app.currentForm << ", focus " << app.focusNumber << ", anchor "
        << app.editing.selectionAnchor << "\nclipboard [" << app.editing.clipboardText << "]\nform focus";
    for (const std::int16_t n : f.formFocus) out << ' ' << n;
    for (std::size_t i = 1; i < f.textBoxes.size(); ++i) {
        const TextBox& b = f.textBoxes[i];
        out << "\nbox " << i << " [" << (b.height != 0 ? f.longTexts[i] : std::string(b.text.view()))
            << "] at " << b.selstart << "+" << b.sellength << ", top line " << b.topLine << ", caret row "
            << b.layout.caretRow;
    }
    for (std::size_t i = 1; i < f.checks.size(); ++i) out << "\ncheck " << i << ": " << f.checks[i].value;
    return out.str() + "\n";
}

}  // namespace velm::test

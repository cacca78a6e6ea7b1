// A headless machine with the font loaded and the text boxes of the form
// script as its parser leaves them, and helpers that hand keys to a box the way the event loop does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"
#include "ui/text_box.h"

namespace velm::test {

// Adds a box the script lacks: unlocked rows (with the scroll bar) and
// paragraphs. Returns its number.
inline int AddParagraphBox(App& app, std::int16_t width = 30, std::int16_t height = 4) {
    FormTables& f = app.forms;
    TextBox b;
    b.form = 5;
    b.x = 20;
    b.y = 110;
    b.width = width;
    b.height = height;
    b.multiparagraph = -1;
    b.text.assign("");
    f.textBoxes.push_back(b);
    f.longTexts.emplace_back();
    return ++f.textBoxCount;
}

inline KeyScript Keys(const std::string& script) {
    auto parsed = ParseKeyScript(script);
    if (auto* error = std::get_if<ScriptError>(&parsed)) {
        ADD_FAILURE() << "key script: " << error->message << ": " << error->token;
        return {};
    }
    return std::get<KeyScript>(parsed);
}

struct TextBoxBench {
    Machine machine;
    App& app = *machine.app;
    int focused = 0;

    // The boxes come from the embedded script, read as at start-up.
    TextBoxBench() {
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        machine.platform.setGraphicsMode();
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    }

    TextBox& box(int n) { return app.forms.textBoxes[static_cast<std::size_t>(n)]; }
    std::string& longText(int n) { return app.forms.longTexts[static_cast<std::size_t>(n)]; }
    std::string text(int n) { return std::string(box(n).text.trimmed()); }

    // The box gets the focus as by Tab: anchor at its selection's end, drawn
    // focused so that a multi-line box has its layout values.
    void focus(int n) {
        focused = n;
        app.editing.selectionAnchor = static_cast<std::int16_t>(box(n).selstart + box(n).sellength);
        DrawFocusedTextBox(app.assets.textFont, app.formBuffer, app.forms.textBoxes[n],
                           app.forms.longTexts[n], 1);
    }

    // What the passes after a key do to the focused box: draw it when asked,
    // then scroll a multi-line box one row per pass until the caret shows.
    void settle(int phase = 1) {
        TextBox& b = box(focused);
        if (b.redraw) {
            DrawFocusedTextBox(app.assets.textFont, app.formBuffer, app.forms.textBoxes[focused],
                               app.forms.longTexts[focused], phase);
            b.redraw = 0;
        }
        if (b.height == 0) return;
        for (int pass = 0; pass < 40000 && (b.layout.caretRow > b.height || b.layout.caretRow < 1); ++pass) {
            b.topLine = static_cast<std::int16_t>(b.topLine + (b.layout.caretRow > b.height ? 1 : -1));
            DrawFocusedTextBox(app.assets.textFont, app.formBuffer, app.forms.textBoxes[focused],
                               app.forms.longTexts[focused], phase);
        }
    }

    void press(const Key& key) {
        TextBoxKey(app.forms.textBoxes[focused], app.forms.longTexts[focused], app.editing, key);
        settle();
    }

    // Focuses box n (unless it has the focus) and presses the keys of a key script.
    void keys(int n, const std::string& script) {
        if (n != focused) focus(n);
        for (const ScriptEvent& event : Keys(script).events)
            for (const Key& key : event.keys) press(key);
    }
};

}  // namespace velm::test

// A headless machine with the font loaded and the text boxes of the form
// script, and helpers that hand keys to a box the way the event loop does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "forms/form_script_parser.h"
#include "gfx/button_images.h"
#include "gfx/text_font.h"
#include "test_machine.h"
#include "ui/text_box.h"

namespace velm::test {

struct BoxSpec {
    std::int16_t form, x, y, width;
};

// The sixteen boxes of the embedded script, as its parser leaves them.
inline void MakeScriptTextBoxes(App& app) {
    static constexpr BoxSpec kBoxes[] = {
        {1, 86, 20, 36},  {1, 86, 35, 3},    {1, 86, 50, 36},   {1, 86, 65, 36},
        {1, 86, 80, 13},  {1, 86, 95, 30},   {2, 146, 50, 5},   {2, 122, 65, 29},
        {2, 122, 80, 29}, {2, 122, 125, 29}, {2, 122, 140, 29}, {3, 56, 35, 42},
        {3, 104, 50, 15}, {3, 74, 65, 39},   {3, 20, 90, 49},   {4, 20, 60, 47},
    };
    FormTables& f = app.forms;
    f.textBoxCount = 16;
    f.textBoxes.assign(17, TextBox{});
    f.longTexts.assign(17, std::string());
    for (int n = 1; n <= 16; ++n) {
        const BoxSpec& s = kBoxes[n - 1];
        TextBox& b = f.textBoxes[static_cast<std::size_t>(n)];
        b.form = s.form;
        b.x = s.x;
        b.y = s.y;
        b.width = s.width;
        b.text.assign("");
    }
    TextBox& initials = f.textBoxes[2];
    initials.charset.assign("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789-_");
    TextBox& age = f.textBoxes[4];
    age.isnumber = -1;
    age.minval = 10;
    age.maxval = 40;
    age.text.assign("17");
    TextBox& sex = f.textBoxes[5];
    sex.charset.assign("mfmf");
    sex.text.assign("(yes please!)");
    sex.sellength = 13;
    TextBox& art = f.textBoxes[7];
    art.isnumber = -1;
    art.minval = -2000000000;
    art.maxval = 2000000000;
    f.textBoxes[13].charset.assign("0123456789-");
    TextBox& essay = f.textBoxes[16];
    essay.height = 5;
    essay.numlineslocked = -1;
}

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

    enum class Boxes { HandBuilt, Parsed };

    // Parsed: the boxes come from the embedded script, read as at start-up.
    explicit TextBoxBench(Boxes boxes = Boxes::HandBuilt) {
        if (boxes == Boxes::Parsed) {
            LoadImages(app);
            FormScriptParser(app);
        } else {
            MakeScriptTextBoxes(app);
        }
        machine.platform.setGraphicsMode();
        LoadFont(app);
    }

    TextBox& box(int n) { return app.forms.textBoxes[static_cast<std::size_t>(n)]; }
    std::string& longText(int n) { return app.forms.longTexts[static_cast<std::size_t>(n)]; }
    std::string text(int n) { return std::string(box(n).text.trimmed()); }

    // The box gets the focus as by Tab: anchor at its selection's end, drawn
    // focused so that a multi-line box has its layout values.
    void focus(int n) {
        focused = n;
        app.selectionAnchor = static_cast<std::int16_t>(box(n).selstart + box(n).sellength);
        DrawFocusedTextBox(app, app.formBuffer, n, 1);
    }

    // What the passes after a key do to the focused box: draw it when asked,
    // then scroll a multi-line box one row per pass until the caret shows.
    void settle(int phase = 1) {
        TextBox& b = box(focused);
        if (b.redraw) {
            DrawFocusedTextBox(app, app.formBuffer, focused, phase);
            b.redraw = 0;
        }
        if (b.height == 0) return;
        for (int pass = 0; pass < 40000 && (b.caretRow > b.height || b.caretRow < 1); ++pass) {
            b.topLine = static_cast<std::int16_t>(b.topLine + (b.caretRow > b.height ? 1 : -1));
            DrawFocusedTextBox(app, app.formBuffer, focused, phase);
        }
    }

    void press(const Key& key) {
        app.keyBeingHandled = key;
        TextBoxKey(app, focused, key);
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

// A click on the form as keys: which control it lands on, and the Tabs,
// Shift+Tabs or Enter that take the focus there or press it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"
#include "ui/pointer_focus.h"

namespace velm {
namespace {

// Five controls in a row, 10 x 10 each, 10 apart: 1 a text box, 2 a number
// box, 3 a check box, 4 a button, 5 a text box.
std::vector<ControlPlace> Row(int count) {
    const ControlKind kinds[] = {kTextBoxKind, kTextBoxKind, kCheckBoxKind, kPictureKind, kTextBoxKind};
    std::vector<ControlPlace> places;
    for (int i = 0; i < count; ++i)
        places.push_back({static_cast<ControlNumber>(i + 1), kinds[i], 20 * i, 0, 10, 10, i == 1});
    return places;
}

// The keys as a word each: Tab, Shift+Tab, Enter.
std::string Words(const std::vector<Key>& keys) {
    std::string words;
    for (const Key& k : keys) {
        if (!words.empty()) words += ' ';
        words += k == CharKey(code::kTab)               ? "Tab"
                 : k.text == keys::kShiftTab && k.shift ? "Shift+Tab"
                 : k == CharKey(code::kEnter)           ? "Enter"
                                                        : "?";
    }
    return words;
}

TEST(PointerKeys, TakeTheShorterWayButNeverBackOutOfANumber) {
    struct Case {
        int controls;
        ControlNumber focus;
        int x, y, reach;
        const char* keys;
    } cases[] = {
        {5, 1, 25, 5, 0, "Tab"},                 // the next control
        {5, 1, 85, 5, 0, "Shift+Tab"},           // the last: one back, not four on
        {5, 3, 5, 5, 0, "Shift+Tab Shift+Tab"},  // back over the number box
        {5, 2, 5, 5, 0, "Tab Tab Tab Tab"},      // out of a number box only forward
        {5, 5, 25, 5, 0, "Tab Tab"},             // round past the end
        {4, 1, 45, 5, 0, "Tab Tab"},             // as far either way: forward
        {5, 3, 45, 5, 0, "Enter"},               // the focused check box
        {5, 4, 65, 5, 0, "Enter"},               // the focused button
        {5, 1, 5, 5, 0, ""},                     // the focused text box
        {5, 1, 15, 5, 0, ""},                    // between two controls
        {5, 1, 29, 9, 0, "Tab"},                 // the control's last pixel
        {5, 1, 30, 5, 0, ""},                    // the pixel after it
        {5, 1, 25, 12, 0, ""},                   // below the row
        {5, 1, 15, 5, 6, "Tab"},                 // within reach of two: the nearer (2)
        {5, 1, 25, 15, 6, "Tab"},                // within reach below
        {5, 1, 25, 16, 6, ""},                   // out of reach
        {0, 0, 5, 5, 6, ""},                     // no controls
    };
    for (const Case& c : cases)
        EXPECT_EQ(Words(PointerKeys(Row(c.controls), c.focus, c.x, c.y, c.reach)), c.keys)
            << "focus " << c.focus << " at " << c.x << "," << c.y << " reach " << c.reach;
}

// The program's own form 1: a click on a box's place reaches it, and off the
// forms nothing does.
TEST(PointerKeys, OnTheFormShownOnly) {
    test::Machine machine;
    App& app = *machine.app;
    LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
    FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
    app.currentForm = 1;
    const std::vector<ControlPlace> places = FormControlPlaces(app.forms, app.assets.imageStore, 1);
    ASSERT_GE(places.size(), 2u);
    app.focusNumber = places[0].number;
    const ControlPlace& next = places[1];
    EXPECT_TRUE(PointerKeys(app, next.x + 1, next.y + 1, 0).empty());
    app.onForms = true;
    EXPECT_EQ(Words(PointerKeys(app, next.x + 1, next.y + 1, 0)), "Tab");
}

}  // namespace
}  // namespace velm

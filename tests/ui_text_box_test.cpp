// Keys, input rules, numbers and drawing of one-row text boxes.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "text_box_fixture.h"

namespace velm::test {
namespace {

struct KeyCase {
    const char* name;
    std::vector<std::pair<int, std::string>> steps;  // box, keys pressed in it
    std::string text;                                // of the last box, trailing blanks removed
    int s, l, a;
    std::string clipboard;
};

// The anchor is checked on the last box of each case, which keeps the focus.
const KeyCase kKeyCases[] = {
    // Shift+Left, Shift+Right: the tests are on the selection's ends.
    {"TwoShiftLeftsSelectBoth", {{1, R"("ab" S-Left S-Left)"}}, "ab", 0, 2, 0, ""},
    {"ThirdShiftLeftAtZero", {{1, R"("ab" S-Left S-Left S-Left)"}}, "ab", 0, 2, 0, ""},
    {"ShiftRightWhenSelectionReachesEnd", {{1, R"("ab" S-Left S-Left S-Right)"}}, "ab", 0, 2, 0, ""},
    {"ShiftLeftAtZeroWithCaretAtEnd", {{1, R"("ab" Home S-Right S-Right S-Left)"}}, "ab", 0, 2, 2, ""},
    {"ShiftLeftTwiceSelectsBc", {{1, R"("abcd" Left S-Left S-Left)"}}, "abcd", 1, 2, 1, ""},
    {"ShiftRightShrinksFromLeft", {{1, R"("abcd" Left S-Left S-Left S-Right)"}}, "abcd", 2, 1, 2, ""},
    {"ShiftRightGrowsAtEnd", {{1, R"("abcd" Home S-Right S-Right)"}}, "abcd", 0, 2, 2, ""},
    {"ShiftLeftShrinksFromRight", {{1, R"("abcd" Home Right S-Right S-Right S-Left)"}}, "abcd", 1, 1, 2, ""},
    {"ShiftLeftSelectsTrailingBlank", {{1, R"("ab " S-Left)"}}, "ab", 2, 1, 2, ""},
    // Left and Right collapse a selection.
    {"LeftAtZeroDropsSelection", {{1, R"("ab" S-Left S-Left Left)"}}, "ab", 0, 0, 0, ""},
    {"LeftAtZeroCaretAtEndGoesToZero", {{1, R"("ab" Home S-Right Left)"}}, "ab", 0, 0, 0, ""},
    {"LeftFromSelectionEnd", {{1, R"("abcd" Home Right S-Right S-Right Left)"}}, "abcd", 2, 0, 2, ""},
    {"LeftFromSelectionStart", {{1, R"("abcd" Left S-Left S-Left Left)"}}, "abcd", 0, 0, 0, ""},
    {"RightFromSelectionStart", {{1, R"("abcd" Left Left S-Left Right)"}}, "abcd", 3, 0, 3, ""},
    {"RightAtEndDropsSelection", {{1, R"("ab" S-Left Right)"}}, "ab", 2, 0, 2, ""},
    {"RightStopsAtTrimmedEnd", {{1, R"("ab" Home Right Right Right)"}}, "ab", 2, 0, 2, ""},
    // Shift+Home, Shift+End run to the end the caret was not at.
    {"ShiftHomeCaretAtStart", {{1, R"("abcd" Left S-Left S-Left S-Home)"}}, "abcd", 0, 3, 0, ""},
    {"ShiftHomeCaretAtEnd", {{1, R"("abcd" Home Right S-Right S-Right S-Home)"}}, "abcd", 0, 1, 0, ""},
    {"ShiftEndCaretAtStart", {{1, R"("abcd" Left Left S-Left S-End)"}}, "abcd", 2, 2, 4, ""},
    {"ShiftEndCaretAtEnd", {{1, R"("abcd" Home Right S-Right S-End)"}}, "abcd", 1, 3, 4, ""},
    {"ShiftEndPastTrimmedEnd", {{1, R"("ab   " S-End)"}}, "ab", 2, 3, 2, ""},
    {"Home", {{1, R"("abc" Home)"}}, "abc", 0, 0, 0, ""},
    {"EndAfterTrailingBlanks", {{1, R"("abc  " End)"}}, "abc", 3, 0, 3, ""},
    // Backspace and Delete.
    {"BackspaceAtZero", {{1, R"("ab" Home BS)"}}, "ab", 0, 0, 0, ""},
    {"DeleteAtEnd", {{1, R"("ab" Del)"}}, "ab", 2, 0, 2, ""},
    {"BackspaceRemovesBefore", {{1, R"("abc" Left BS)"}}, "ac", 1, 0, 1, ""},
    {"DeleteRemovesAfter", {{1, R"("abc" Home Del)"}}, "bc", 0, 0, 0, ""},
    {"DeleteRemovesSelection", {{1, R"("abcd" Left S-Left S-Left Del)"}}, "ad", 1, 0, 1, ""},
    // Typing: lower case, the length rule, the charset rule.
    {"ShiftedLetterStoredLowerCase", {{1, R"("A")"}}, "a", 1, 0, 1, ""},
    {"TypedCharacterReplacesSelection", {{1, R"("abcd" Left S-Left S-Left "X")"}}, "axd", 2, 0, 2, ""},
    {"Box2TakesThreeLetters", {{2, R"("abcd")"}}, "abc", 3, 0, 3, ""},
    {"Box2RefusesHash", {{2, R"("a#")"}}, "a", 1, 0, 1, ""},
    {"Box2AcceptsBlank", {{2, R"("a b")"}}, "a b", 3, 0, 3, ""},
    {"Box2FullAcceptsWithSelection", {{2, R"("abc" S-Left "Z")"}}, "abz", 3, 0, 3, ""},
    {"Box2BlanksStopAtTheFrame", {{2, R"("a     ")"}}, "a", 3, 0, 3, ""},
    {"Box1BlanksStopAtTheFrame", {{1, std::string(40, ' ').insert(0, "\"").append("\"")}}, "", 36, 0, 36, ""},
    // Box 5: the selected preset.
    {"Box5RefusesX", {{5, R"("x")"}}, "(yes please!)", 0, 13, 13, ""},
    {"Box5MReplacesPreset", {{5, R"("M")"}}, "m", 1, 0, 1, ""},
    {"Box5BackspaceRemovesPreset", {{5, "BS"}}, "", 0, 0, 0, ""},
    // Box 4: numbers.
    {"Box4TypesBeforePreset", {{4, R"("2")"}}, "217", 1, 0, 1, ""},
    {"Box4TabClampsToMax", {{4, R"("2" Tab)"}}, "40", 1, 0, 1, ""},
    {"Box4CommitPutsCaretAtNumberEnd", {{4, R"(Del Del "217" Tab)"}}, "40", 2, 0, 2, ""},
    {"Box4EmptyGivesMin", {{4, "Del Del Tab"}}, "10", 0, 0, 0, ""},
    {"Box4ShiftTabKeepsText", {{4, R"("2" S-Tab)"}}, "217", 1, 0, 1, ""},
    {"Box4MinusOnlyAtStart", {{4, R"("--")"}}, "-17", 1, 0, 1, ""},
    {"Box4RefusesLetter", {{4, R"("a")"}}, "17", 0, 0, 0, ""},
    {"Box4HalfGoesToEvenDown", {{4, R"(Del Del "16.5" Tab)"}}, "16", 2, 0, 2, ""},
    {"Box4HalfGoesToEvenUp", {{4, R"(Del Del "17.5" Tab)"}}, "18", 2, 0, 2, ""},
    {"Box4RoundsThenRaises", {{4, R"(Del Del "1.5" Tab)"}}, "10", 2, 0, 2, ""},
    {"Box4ReadingStopsAtMinus", {{4, R"(Del Del "3" Home "-" Home "12" Tab)"}}, "12", 2, 0, 2, ""},
    // Box 7.
    {"Box7RoundsUp", {{7, R"("1.5" Tab)"}}, "2", 1, 0, 1, ""},
    {"Box7CommitShortensSelection", {{7, R"("1.5" S-Home Tab)"}}, "2", 0, 1, 0, ""},
    {"Box7EmptyGivesZero", {{7, "Tab"}}, "0", 0, 0, 0, ""},
    {"Box7MinusHalf", {{7, R"("-0.5" Tab)"}}, "0", 1, 0, 1, ""},
    {"Box7MinusOneAndHalf", {{7, R"("-1.5" Tab)"}}, "-2", 2, 0, 2, ""},
    {"Box7LoneMinus", {{7, R"("-" Tab)"}}, "0", 1, 0, 1, ""},
    {"Box7LonePoint", {{7, R"("." Tab)"}}, "0", 1, 0, 1, ""},
    {"Box7TakesFiveCharacters", {{7, R"("123456" Tab)"}}, "12345", 5, 0, 5, ""},
    // The one clipboard, across boxes and forms.
    {"CutIntoClipboard", {{1, R"("hello" S-Home C-x)"}}, "", 0, 0, 0, "hello"},
    {"CutWithShiftDelete", {{1, R"("hello" S-Left S-Left S-Del)"}}, "hel", 3, 0, 3, "lo"},
    {"CopyWithCtrlInsert", {{1, R"("hello" S-Home C-Ins)"}}, "hello", 0, 5, 0, "hello"},
    {"InsertAloneDoesNothing", {{1, R"("hello" S-Home Ins)"}}, "hello", 0, 5, 0, ""},
    {"CopyWithoutSelectionKeepsClipboard", {{1, R"("hello" S-Home C-c End C-c)"}}, "hello", 5, 0, 5, "hello"},
    {"PasteEmptyClipboardChangesNothing", {{1, R"("ab" Left C-v)"}}, "ab", 1, 0, 1, ""},
    {"PasteIntoNumberBoxOfOtherForm", {{1, R"("hello" S-Home C-x)"}, {7, "C-v"}}, "hello", 5, 0, 5, "hello"},
    {"PastedWordCommitsToZero", {{1, R"("hello" S-Home C-x)"}, {7, "C-v Tab"}}, "0", 1, 0, 1, "hello"},
    {"ShiftInsertPastesOverSelection",
     {{3, R"("xy" S-Home C-c)"}, {1, R"("abcd" Left S-Left S-Ins)"}},
     "abxyd",
     4,
     0,
     4,
     "xy"},
    {"PasteIgnoresCharset", {{1, R"("#1" S-Home C-c)"}, {2, "C-v"}}, "#1", 2, 0, 2, "#1"},
    {"PasteRunsPastTheWidth", {{1, R"("hello" S-Home C-c)"}, {2, "C-v"}}, "hello", 5, 0, 5, "hello"},
    {"PasteIntoAFullNumberBox",
     {{6, R"("0123456789" S-Home C-c)"}, {7, R"("12" Home C-v)"}},
     "012345678912",
     10,
     0,
     10,
     "0123456789"},
    {"PasteInFrontOfAFullBox",
     {{1, R"("hello" S-Home C-c)"}, {2, R"("abc" Home C-v)"}},
     "helloabc",
     5,
     0,
     5,
     "hello"},
    {"PasteInFrontOfTheSelectedPreset",
     {{1, R"("mf" S-Home C-c)"}, {5, "Home C-v"}},
     "mf(yes please!)",
     2,
     0,
     2,
     "mf"},
    {"PasteInFrontOfAFullNumber",
     {{1, R"("12" S-Home C-c)"}, {7, R"("99999" Home C-v)"}},
     "1299999",
     2,
     0,
     2,
     "12"},
    // Box 1 at x 86: 38 characters and the caret after them are on the screen.
    {"PasteStopsAtTheScreenEdge",
     {{3, R"("abcdefghijklmnopqrstuvwxyz0123456789" S-Home C-c)"}, {1, R"("xyz" Left Left C-v)"}},
     "xabcdefghijklmnopqrstuvwxyz0123456789y",
     37,
     0,
     37,
     "abcdefghijklmnopqrstuvwxyz0123456789"},
    {"PasteKeepsTheCaretOnTheScreen",
     {{3, R"("abcdefghijklmnopqrstuvwxyz0123456789" S-Home C-c)"}, {1, R"("xyz" C-v)"}},
     "xyzabcdefghijklmnopqrstuvwxyz012345678",
     38,
     0,
     38,
     "abcdefghijklmnopqrstuvwxyz0123456789"},
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, EndsAsExpected) {
    const KeyCase& c = GetParam();
    TextBoxBench bench;
    for (const auto& [box, script] : c.steps) bench.keys(box, script);
    const int box = c.steps.back().first;
    const TextBox& b = bench.box(box);
    EXPECT_EQ(bench.text(box), c.text);
    EXPECT_EQ(b.selstart, c.s);
    EXPECT_EQ(b.sellength, c.l);
    EXPECT_EQ(bench.app.editing.selectionAnchor, c.a);
    EXPECT_EQ(bench.app.editing.clipboardText, c.clipboard);
}

INSTANTIATE_TEST_SUITE_P(TextBox, KeyTable, testing::ValuesIn(kKeyCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TextBoxKeys, RefusedKeysAndMovesAskForRedrawAsSpecified) {
    TextBoxBench bench;
    bench.focus(5);
    const auto key = [&](const Key& k) { TextBoxKey(bench.box(5), bench.longText(5), bench.app.editing, k); };
    key(Key{"x"});
    EXPECT_EQ(bench.box(5).redraw, 0);  // a refused character changes nothing
    key(Key{std::string("\0K", 2)});
    EXPECT_EQ(bench.box(5).redraw, -1);
    bench.box(5).redraw = 0;
    key(Key{std::string("\0P", 2)});  // Down
    key(Key{std::string("\0H", 2)});  // Up
    key(Key{"\r"});
    key(Key{"\x1b"});
    EXPECT_EQ(bench.box(5).redraw, 0);
    EXPECT_EQ(bench.box(5).selstart, 0);
}

struct NumberCase {
    const char* text;
    std::int32_t minval, maxval;
    const char* result;
};

// Texts only a paste or a wide box can bring; the reading never overflows.
TEST(CommitNumber, SaturatesOutsideThirtyTwoBitsBeforeTheBounds) {
    const NumberCase cases[] = {
        {"99999999999999999999", INT_MIN, INT_MAX, "2147483647"},
        {"-99999999999999999999", INT_MIN, INT_MAX, "-2147483648"},
        {"2147483647.5", INT_MIN, INT_MAX, "2147483647"},
        {"-2147483648.5", INT_MIN, INT_MAX, "-2147483648"},
        {"99999999999999999999", -2000000000, 2000000000, "2000000000"},
        {"-99999999999", -2000000000, 2000000000, "-2000000000"},
        {"2.5000000000000000001", INT_MIN, INT_MAX, "3"},
        {"2.50", INT_MIN, INT_MAX, "2"},
        {"  +7.49", INT_MIN, INT_MAX, "7"},
        {"1.2.3", INT_MIN, INT_MAX, "1"},
        {"1e5", INT_MIN, INT_MAX, "1"},
        {"25", 30, 20, "20"},  // minval above maxval: the result is maxval
    };
    TextBoxBench bench;
    TextBox& b = bench.box(1);
    b.isnumber = -1;
    for (const NumberCase& c : cases) {
        b.text.assign(c.text);
        b.minval = c.minval;
        b.maxval = c.maxval;
        CommitNumber(bench.app.forms.textBoxes[1]);
        EXPECT_EQ(bench.text(1), c.result) << c.text;
        EXPECT_EQ(b.text.view().size(), 64u);
        EXPECT_EQ(b.redraw, 0);
    }
}

TEST(CommitNumber, LeavesTextOfOtherBoxes) {
    TextBoxBench bench;
    bench.keys(1, R"("12.5")");
    CommitNumber(bench.app.forms.textBoxes[1]);
    EXPECT_EQ(bench.text(1), "12.5");
}

// Pixels of the form buffer, drawn into a cleared buffer.
struct DrawBench : TextBoxBench {
    ScreenBuffer& buffer = app.formBuffer;
    std::uint8_t at(int x, int y) { return buffer.at(x, y); }
};

TEST(DrawTextBox, FrameAndTextOfAnUnfocusedBox) {
    DrawBench d;
    d.keys(1, R"("ab")");
    ClearBuffer(d.buffer);
    DrawTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1], d.app.forms.longTexts[1]);
    EXPECT_EQ(d.at(86, 20), 11);   // frame, colour 0's table entry
    EXPECT_EQ(d.at(304, 30), 11);  // x + 6 * 36 + 2, y + 10
    EXPECT_EQ(d.at(88, 22), 11);   // 'a' row 1 "###.."
    EXPECT_EQ(d.at(94, 22), 11);   // 'b' at x + 2 + 6
    EXPECT_EQ(d.at(99, 22), 0);    // no caret
    EXPECT_EQ(d.at(305, 30), 0);
}

TEST(DrawFocusedTextBox, CaretFollowsThePhase) {
    DrawBench d;
    d.keys(1, R"("ab")");
    const int cx = 86 + 2 + 6 * 2;
    for (int phase : {1, 0}) {
        ClearBuffer(d.buffer);
        DrawFocusedTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1],
                           d.app.forms.longTexts[1], phase);
        for (int y = 20; y <= 30; ++y) {
            const int want = y >= 22 && y <= 28 ? 15 * phase : (y == 20 || y == 30 ? 11 : 0);
            EXPECT_EQ(d.at(cx - 1, y), want) << "phase " << phase << " y " << y;
        }
    }
}

TEST(DrawFocusedTextBox, SelectionIsAWhiteFillWithInverseGlyphs) {
    DrawBench d;
    d.keys(1, R"("abcd" Left S-Left S-Left)");  // bc selected
    ClearBuffer(d.buffer);
    DrawFocusedTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1], d.app.forms.longTexts[1],
                       1);
    const int cx = 86 + 2 + 6;
    EXPECT_EQ(d.at(cx - 1, 21), 15);          // from the gap before 'b'
    EXPECT_EQ(d.at(86 + 1 + 6 * 3, 29), 15);  // to the gap after 'c', rows y + 1 .. y + 9
    EXPECT_EQ(d.at(86 + 2 + 6 * 3, 25), 0);   // after the fill, 'd' row 4 ".#..#" has no ink in column 0
    EXPECT_EQ(d.at(86 + 3 + 6 * 3, 25), 11);  // 'd' drawn in the box's colour
    EXPECT_EQ(d.at(cx, 22), 16);              // 'b' row 1 "###..": ink shows through as 16
    EXPECT_EQ(d.at(cx + 3, 22), 15);
    EXPECT_EQ(d.at(cx - 4, 22), 11);  // 'a' before the selection, row 1 "###.."
    EXPECT_EQ(d.at(cx - 1, 30), 11);  // the frame below stays
}

TEST(DrawFocusedTextBox, TrailingBlankSelectionDrawsNothingAfterIt) {
    DrawBench d;
    d.keys(1, R"("ab " S-Left)");
    ClearBuffer(d.buffer);
    DrawFocusedTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1], d.app.forms.longTexts[1],
                       1);
    for (int x = 86 + 2 + 6 * 2 - 1; x <= 86 + 1 + 6 * 3; ++x) EXPECT_EQ(d.at(x, 25), 15) << x;
    for (int x = 86 + 2 + 6 * 3; x < 86 + 6 * 36 + 2; ++x) EXPECT_EQ(d.at(x, 25), 0) << x;
}

TEST(DrawFocusedTextBox, ClearsWhatTheBoxShowedBefore) {
    DrawBench d;
    d.keys(1, R"("abc")");
    DrawFocusedTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1], d.app.forms.longTexts[1],
                       1);
    d.keys(1, "BS BS BS");
    DrawFocusedTextBox(d.app.assets.textFont, d.buffer, d.app.forms.textBoxes[1], d.app.forms.longTexts[1],
                       0);
    for (int y = 21; y < 30; ++y)
        for (int x = 87; x < 304; ++x) ASSERT_EQ(d.at(x, y), 0) << x << "," << y;
}

}  // namespace
}  // namespace velm::test

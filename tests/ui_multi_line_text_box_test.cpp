// Rows, caret placement, keys and drawing of multi-line text boxes.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "text_box_fixture.h"
#include "ui/multi_line_text_box.h"
#include "ui/text_box_text.h"

namespace velm {
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.start << "," << r.length << (r.breakBlank ? ",break}" : "}");
}
}  // namespace velm

namespace velm::test {
namespace {

constexpr int kEssay = 16;

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A key script that types `text` (no double quotes in it).
std::string Typing(const std::string& text) {
    return "\"" + text + "\"";
}

// Puts the caret at position p from the start of the text.
std::string CaretTo(int p) {
    return "Home" + Repeat(" Right", p);
}

const std::string kEightWords = "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh";  // 47 characters

struct WrapCase {
    const char* name;
    std::string text;
    int limit;
    std::vector<Row> rows;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

const WrapCase kWrapCases[] = {
    {"EightWordsFillRowOne", kEightWords + " iiiii", 47, {{0, 47, true}, {48, 5, false}}},
    {"WordOfSixtyIsCut", std::string(60, 'x') + " bb cc", 47, {{0, 47, false}, {47, 19, false}}},
    {"WordOfFortySevenAlone", std::string(47, 'x'), 47, {{0, 47, false}}},
    {"WordOfFortySevenThenMore", std::string(47, 'x') + " yy", 47, {{0, 47, true}, {48, 2, false}}},
    {"LongWordAfterShortOne",
     "ab " + std::string(50, 'x'),
     47,
     {{0, 2, true}, {3, 47, false}, {50, 3, false}}},
    {"WordCutInThree", std::string(100, 'x'), 47, {{0, 47, false}, {47, 47, false}, {94, 6, false}}},
    {"EmptyText", "", 47, {{0, 0, false}}},
    {"ParagraphsAndAnEmptyOne", "ab\r\rcd", 47, {{0, 2, false}, {3, 0, false}, {4, 2, false}}},
    {"BlankRunIsShown", "a  b", 47, {{0, 4, false}}},
    {"LeadingBlankIsShown", " ab", 47, {{0, 3, false}}},
    {"BlankRunAtARowBreak", "xxxxx  y", 5, {{0, 5, true}, {6, 2, false}}},
    {"TrailingBlankAfterFullRow", kEightWords + " ", 47, {{0, 47, true}, {48, 0, false}}},
    {"FullBoxOfTypedWords",
     Repeat("aaaaa ", 39) + "aaaa",
     47,
     {{0, 47, true}, {48, 47, true}, {96, 47, true}, {144, 47, true}, {192, 46, false}}},
};

class WrapTable : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, GivesTheRows) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapRows(c.text, c.limit), c.rows);
}

INSTANTIATE_TEST_SUITE_P(MultiLine, WrapTable, testing::ValuesIn(kWrapCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Rows kept from drawing to drawing follow every edit as a whole new wrap
// would: random texts of words, blank runs, words longer than a row and
// paragraph breaks, edited at random places (runs of single characters as
// typing makes, and pieces as pastes and cuts do), at narrow and essay widths.
TEST(LayOutRows, FollowsEditsAsAWholeWrap) {
    std::mt19937 random(28);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto piece = [&](int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            const int k = below(20);
            s += k < 4 ? ' ' : k == 4 ? '\r' : k == 5 ? 'x' : static_cast<char>('a' + below(3));
        }
        return s;
    };
    for (const int limit : {1, 2, 3, 5, 8, 47}) {
        for (int round = 0; round < 40; ++round) {
            std::string text = piece(below(400));
            if (below(3) == 0)
                text.insert(static_cast<std::size_t>(below(static_cast<int>(text.size()) + 1)),
                            std::string(static_cast<std::size_t>(limit * (2 + below(3))), 'w'));
            TextRows laid;
            for (int edit = 0; edit < 60; ++edit) {
                const int at = below(static_cast<int>(text.size()) + 1);
                const int cut =
                    std::min(below(4) == 0 ? below(30) : below(2), static_cast<int>(text.size()) - at);
                text.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(cut),
                             piece(below(4) == 0 ? below(30) : below(2)));
                ASSERT_EQ(LayOutRows(laid, text, limit), WrapRows(text, limit))
                    << "limit " << limit << ", edit " << edit << " at " << at << ": [" << text << "]";
            }
            ASSERT_EQ(LayOutRows(laid, text, limit + 1), WrapRows(text, limit + 1)) << "a new width";
        }
    }
}

TEST(PlaceInRows, RowBreakBlanksCutWordsAndParagraphs) {
    struct Case {
        std::string text;
        int p, row, column;
    };
    const Case cases[] = {
        {kEightWords + " ", 48, 1, 48},  // after the row break blank: end of the row above
        {kEightWords + " iiiii", 48, 1, 48},
        {kEightWords + " iiiii", 49, 2, 1},
        {kEightWords + " iiiii", 47, 1, 47},
        {std::string(60, 'x'), 47, 1, 47},  // between the pieces of a cut word
        {std::string(60, 'x'), 48, 2, 1},
        {"ab\rcd", 2, 1, 2},  // before a paragraph break
        {"ab\rcd", 3, 2, 0},  // after it
        {"", 0, 1, 0},
    };
    for (const Case& c : cases) {
        const RowPlace place = PlaceInRows(WrapRows(c.text, 47), c.p);
        EXPECT_EQ(place.row, c.row) << c.text << " @" << c.p;
        EXPECT_EQ(place.column, c.column) << c.text << " @" << c.p;
    }
}

TEST(ScrollThumb, UnscrolledAndScrolled) {
    struct Case {
        int rows, topLine, height;
        ThumbSpan want;
    };
    const Case cases[] = {
        {3, 0, 5, {true, 0, 39}},  // the full trough
        {4, 0, 5, {true, 0, 32}},  {5, 0, 5, {true, 0, 27}},
        {2, 0, 5, {false, 0, 0}},  // fewer than h - 2 rows
        {8, 3, 5, {true, 11, 31}}, {6, 1, 5, {true, 4, 29}},
        {2, 3, 5, {true, 14, 39}},  // rows deleted below a scrolled window
    };
    for (const Case& c : cases) {
        const ThumbSpan t = ScrollThumb(c.rows, c.topLine, c.height);
        EXPECT_EQ(t.shown, c.want.shown) << c.rows << "/" << c.topLine;
        if (!c.want.shown) continue;
        EXPECT_EQ(t.top, c.want.top) << c.rows << "/" << c.topLine;
        EXPECT_EQ(t.bottom, c.want.bottom) << c.rows << "/" << c.topLine;
        EXPECT_LE(t.bottom, 8 * c.height - 1);
    }
}

struct Essay : TextBoxBench {
    TextBox& essay = box(kEssay);
    std::string& words = longText(kEssay);
    void type(const std::string& script) { keys(kEssay, script); }
};

TEST(Essay, CaretAfterRowBreakBlankStandsOutsideTheFrame) {
    Essay e;
    e.type(Typing(kEightWords + " "));
    EXPECT_EQ(e.essay.layout.caretRow, 1);
    EXPECT_EQ(e.essay.layout.caretColumn, 48);
    ClearBuffer(e.app.formBuffer);
    DrawFocusedTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    for (int y = 62; y <= 68; ++y) EXPECT_EQ(e.app.formBuffer.at(309, y), 15) << y;
    EXPECT_EQ(e.app.formBuffer.at(304, 65), 11);  // the frame's right side
    e.type(Typing("i"));
    EXPECT_EQ(e.essay.layout.caretRow, 2);
    EXPECT_EQ(e.essay.layout.caretColumn, 1);
    // The next drawing, focused or not, takes the caret away again.
    DrawFocusedTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    for (int y = 62; y <= 68; ++y) EXPECT_EQ(e.app.formBuffer.at(309, y), 0) << y;
    e.type("BS");
    DrawTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                e.app.forms.longTexts[kEssay]);
    for (int y = 62; y <= 68; ++y) EXPECT_EQ(e.app.formBuffer.at(309, y), 0) << y;
}

TEST(Essay, FullBoxTakesTwoHundredThirtyEightCharacters) {
    Essay e;
    e.type(Repeat(Typing("aaaaa ") + " ", 50));
    EXPECT_EQ(e.words, Repeat("aaaaa ", 39) + "aaaa");
    EXPECT_EQ(e.words.size(), 238u);
    EXPECT_EQ(e.essay.layout.caretRow, 5);
    EXPECT_EQ(e.essay.layout.caretColumn, 46);
    EXPECT_EQ(e.essay.topLine, 0);
    e.type(Typing("b"));  // refused at column w - 1 of the last row
    EXPECT_EQ(e.words.size(), 238u);
}

TEST(Essay, TypingInsideTheLastWordScrollsToASixthRow) {
    Essay e;
    e.type(Repeat(Typing("aaaaa ") + " ", 50));
    e.type("Left Left Left " + Typing("xy"));
    EXPECT_EQ(WrapRows(e.words, 47).size(), 6u);
    EXPECT_EQ(e.essay.topLine, 1);
    EXPECT_EQ(e.essay.layout.caretRow, 5);
    EXPECT_EQ(e.essay.layout.caretColumn, 3);  // the moved word "axyaaa", caret after y

    // The window shows rows 2 to 6: window row 1 is drawn as row 2 alone would be.
    ScreenBuffer expected;
    DrawText(e.app.assets.textFont, expected, Slice(e.words, 48, 47), 22, 62, 0);
    DrawFocusedTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    for (int y = 62; y < 69; ++y)
        for (int x = 22; x < 304; ++x)
            ASSERT_EQ(e.app.formBuffer.at(x, y), expected.at(x, y)) << x << "," << y;

    e.type("Home");  // back to the top: the window follows one row per pass
    EXPECT_EQ(e.essay.topLine, 0);
    EXPECT_EQ(e.essay.layout.caretRow, 1);
}

TEST(Essay, UpKeepsTheColumnOrGoesToTheEndOfAShorterRow) {
    Essay e;
    e.type(Typing(kEightWords + " iiiii jjjjj kkkkk lllll mmmmm nnnnn"));
    e.type(CaretTo(48 + 10) + " Up");
    EXPECT_EQ(e.essay.selstart, 10);
    EXPECT_EQ(e.essay.layout.caretRow, 1);
    e.essay.redraw = 0;
    e.type("Up");  // window row 1
    EXPECT_EQ(e.essay.selstart, 10);
    EXPECT_EQ(e.essay.redraw, 0);

    Essay shorter;
    shorter.type(Typing(std::string(9, 'a') + " " + std::string(10, 'a') + " " + std::string(40, 'b')));
    shorter.type(CaretTo(21 + 30) + " Up");
    EXPECT_EQ(shorter.essay.selstart, 20);
    shorter.type("Down");
    EXPECT_EQ(shorter.essay.selstart, 20);
}

TEST(Essay, ShiftUp) {
    struct Case {
        const char* name;
        std::string keys;
        int s, l, a;
    };
    const std::string rows3 = kEightWords + " " + Repeat("iiiii ", 7) + "iiiii zzzzz";  // three rows
    const Case cases[] = {
        {"CaretAtStartGrowsUp", CaretTo(58) + " S-Up", 10, 48, 10},
        {"CaretAtEndShrinksOverStart", CaretTo(58) + " S-Right S-Right S-Up", 12, 46, 12},
        {"CaretAtEndStaysAfterStart", CaretTo(49) + Repeat(" S-Right", 50) + " S-Up", 49, 2, 51},
        {"StartOnWindowRowOneDoesNothing", CaretTo(40) + Repeat(" S-Right", 18) + " S-Up", 40, 18, 58},
    };
    for (const Case& c : cases) {
        Essay e;
        e.type(Typing(rows3));
        e.type(c.keys);
        EXPECT_EQ(e.essay.selstart, c.s) << c.name;
        EXPECT_EQ(e.essay.sellength, c.l) << c.name;
        EXPECT_EQ(e.app.editing.selectionAnchor, c.a) << c.name;
    }
}

TEST(Essay, HomeEndAndRightWorkOnTheWholeText) {
    Essay e;
    e.type(Typing(kEightWords + " iiiii  "));
    e.type(CaretTo(50) + " End");
    EXPECT_EQ(e.essay.selstart, 55);  // trailing blanks count
    e.type("Right");
    EXPECT_EQ(e.essay.selstart, 55);
    e.type("Home");
    EXPECT_EQ(e.essay.selstart, 0);
    e.type("S-End");
    EXPECT_EQ(e.essay.sellength, 55);
}

TEST(Essay, EnterDoesNothingWithoutParagraphs) {
    Essay e;
    e.type(Typing("ab") + " Enter");
    EXPECT_EQ(e.words, "ab");
}

TEST(ParagraphBox, EnterTwiceLeavesAnEmptyRow) {
    TextBoxBench bench;
    const int box = AddParagraphBox(bench.app);
    bench.keys(box, Typing("ab") + " Enter Enter " + Typing("cd"));
    EXPECT_EQ(bench.longText(box), "ab\r\rcd");
    EXPECT_EQ(bench.box(box).layout.caretRow, 3);
    EXPECT_EQ(bench.box(box).layout.caretColumn, 2);
    bench.keys(box, "Left Left BS");  // a break is removed like any character
    EXPECT_EQ(bench.longText(box), "ab\rcd");
    EXPECT_EQ(bench.box(box).layout.caretRow, 2);

    // Row 3 is drawn at y + 8 * 3 - 6 even though row 2 is empty.
    TextBoxBench other;
    const int box2 = AddParagraphBox(other.app);
    other.keys(box2, Typing("ab") + " Enter Enter " + Typing("cd"));
    ClearBuffer(other.app.formBuffer);
    DrawTextBox(other.app.assets.textFont, other.app.formBuffer, other.app.forms.textBoxes[box2],
                other.app.forms.longTexts[box2]);
    EXPECT_EQ(other.app.formBuffer.at(22, 110 + 18), 11);  // 'c' row 1 "####."
}

TEST(ParagraphBox, LockedLastRowRefusesEnterAndTypingAtItsEnd) {
    TextBoxBench bench;
    const int box = AddParagraphBox(bench.app, 5, 2);
    bench.box(box).numlineslocked = -1;
    bench.keys(box, Typing("ab") + " Enter Enter");
    EXPECT_EQ(bench.longText(box), "ab\r");
    bench.keys(box, Typing("cdefgh"));  // the last row takes w - 1 characters
    EXPECT_EQ(bench.longText(box), "ab\rcdef");
}

TEST(Essay, ClipboardWorksOnTheEssay) {
    Essay e;
    e.type(Typing("why i want in") + Repeat(" S-Left", 7) + " S-Del");
    EXPECT_EQ(e.app.editing.clipboardText, "want in");
    EXPECT_EQ(e.words, "why i ");
    e.keys(1, "C-v");
    EXPECT_EQ(e.text(1), "want in");
    e.keys(kEssay, "Home C-v");
    EXPECT_EQ(e.words, "want inwhy i ");
    EXPECT_EQ(e.essay.selstart, 7);
    e.type("S-End C-c");
    EXPECT_EQ(e.app.editing.clipboardText, "why i ");
    e.type("Home S-Right C-x");
    EXPECT_EQ(e.words, "ant inwhy i ");
    EXPECT_EQ(e.app.editing.clipboardText, "w");
    e.type("End S-Ins C-Ins");
    EXPECT_EQ(e.words, "ant inwhy i w");
    EXPECT_EQ(e.essay.selstart, 13);
}

TEST(Essay, SelectionFromColumnZeroStartsAtTheGapBeforeIt) {
    Essay e;
    e.type(Typing("hello world") + " Home S-Right S-Right S-Right");
    ClearBuffer(e.app.formBuffer);
    DrawFocusedTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    EXPECT_EQ(e.app.formBuffer.at(20, 62), 11);  // frame
    EXPECT_EQ(e.app.formBuffer.at(21, 62), 15);  // x + 1
    EXPECT_EQ(e.app.formBuffer.at(39, 62), 15);  // to x + 1 + 6 * 3, the gap after the third cell
    EXPECT_EQ(e.app.formBuffer.at(39, 67), 15);  // rows ty .. y + 8r - 1
    EXPECT_EQ(e.app.formBuffer.at(39, 68), 0);
    EXPECT_EQ(e.app.formBuffer.at(40, 62), 11);  // 'l' after the selection, row 1 "##..."
}

TEST(Essay, SelectionOverRowsFillsOnlyTheFirst) {
    Essay e;
    e.type(Typing(kEightWords + " iiiii jjjjj") + " " + CaretTo(40) +
           Repeat(" S-Right", 16));  // to row 2 col 8
    ClearBuffer(e.app.formBuffer);
    DrawFocusedTextBox(e.app.assets.textFont, e.app.formBuffer, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    const ScreenBuffer& b = e.app.formBuffer;
    EXPECT_EQ(b.at(22 + 6 * 40 - 1, 62), 15);  // row 1: fill from the selection's start
    EXPECT_EQ(b.at(22 + 6 * 44 + 5, 67), 15);  // a gap column further right
    EXPECT_EQ(b.at(22 + 6 * 5 + 2, 73), 0);    // row 2: the selected blank has no fill
    EXPECT_EQ(b.at(22, 70), 16);               // 'i' in inverse glyphs, row 1 "#####"
    EXPECT_EQ(b.at(22 + 6 * 6 + 2, 70), 16);   // 'j' row 1 "..###", selected
    EXPECT_EQ(b.at(22 + 6 * 6, 70), 15);
    EXPECT_EQ(b.at(22 + 6 * 8 + 2, 70), 11);  // the rest of jjjjj in the box's colour
}

// The selection starts right after the row break blank of a full row, so the
// fill of its first row would run from x 309 back to 298: nothing is filled
// there, and row 1 looks as it does unselected.
TEST(Essay, SelectionAfterARowBreakBlankStaysInTheBox) {
    Essay e;
    e.type(Typing(kEightWords + " iiiii") + " End" + Repeat(" Left", 5) + " S-Right");
    ASSERT_EQ(e.essay.selstart, 48);
    ASSERT_EQ(e.essay.sellength, 1);
    ScreenBuffer selected, plain;
    DrawFocusedTextBox(e.app.assets.textFont, selected, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 1);
    DrawTextBox(e.app.assets.textFont, plain, e.app.forms.textBoxes[kEssay], e.app.forms.longTexts[kEssay]);
    for (int y = 60; y < 70; ++y)
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(selected.at(x, y), plain.at(x, y)) << x << "," << y;
    EXPECT_EQ(selected.at(304, 65), 11);  // the frame
    EXPECT_EQ(selected.at(22, 70), 16);   // the selected 'i' of row 2, inverse
}

TEST(Essay, UnfocusedDrawingMatchesTheFocusedOneWithoutCaret) {
    Essay e;
    e.type(Typing(kEightWords + " iiiii jjjjj"));
    const TextBox before = e.essay;
    ScreenBuffer focused, plain;
    DrawFocusedTextBox(e.app.assets.textFont, focused, e.app.forms.textBoxes[kEssay],
                       e.app.forms.longTexts[kEssay], 0);
    e.essay.selstart = 3;  // the plain drawing records no layout
    DrawTextBox(e.app.assets.textFont, plain, e.app.forms.textBoxes[kEssay], e.app.forms.longTexts[kEssay]);
    EXPECT_EQ(e.essay.layout.caretColumn, before.layout.caretColumn);
    EXPECT_EQ(e.essay.layout.caretRow, before.layout.caretRow);
    EXPECT_TRUE(focused.bytes == plain.bytes);
}

TEST(ParagraphBox, ScrollBarTroughAndThumb) {
    TextBoxBench bench;
    const int box = AddParagraphBox(bench.app, 30, 5);  // x 20, y 110: bar cells x 196..202
    bench.keys(box,
               Typing("a") + " Enter " + Typing("b") + " Enter " + Typing("c") + " Enter " + Typing("d"));
    ClearBuffer(bench.app.formBuffer);
    DrawTextBox(bench.app.assets.textFont, bench.app.formBuffer, bench.app.forms.textBoxes[box],
                bench.app.forms.longTexts[box]);
    const ScreenBuffer& b = bench.app.formBuffer;
    EXPECT_EQ(b.at(196, 115), 11);                                         // the bar's frame, x + 6w - 4
    for (int y = 112; y < 112 + 32; ++y) EXPECT_EQ(b.at(199, y), 7) << y;  // 4 rows: 32 pixels
    for (int y = 112 + 32; y < 150; ++y) EXPECT_EQ(b.at(199, y), 8) << y;  // the rest of the trough
    EXPECT_EQ(b.at(199, 150), 0);
}

}  // namespace
}  // namespace velm::test

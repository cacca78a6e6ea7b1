/*
 * Feeds ANSI text to the renderer and checks the cursor, colours and pixels that result. Most
 * tests fill a buffer with a marker value, run FeedAnsi on a new AnsiState, then compare whole
 * cells and count how many cells were drawn, so that stray output shows up as well as wrong
 * output. The table in Cases drives the bulk of this; separate tests cover bit order, clearing,
 * saturation and state kept between calls. Later tests read texts through the record store, mutate
 * them at random, and check the embedded logo. FeedAnsi adds no line ends, so tests that imitate
 * RenderAnsi append CR LF to each text themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/loaders.h"
#include "data/record_ids.h"
#include "gfx/ansi_renderer.h"
#include "test_machine.h"

namespace velm {
namespace {

// Lies above 15, the highest colour the renderer writes, so a pixel still holding it was not
// drawn, not even in black.
constexpr std::uint8_t kUntouched = 0xEE;

// A pattern per code that tells every pixel column and row apart; the space
// stays empty as in the real font.
CellPatternTable DistinctPatterns() {
    // Multiplying by the odd number 37 gives all 256 codes different bytes within one pixel
    // column, and the step of 101 separates the four columns. For 'A' (65) and k 0: 65 * 37 + 1 =
    // 2406, low byte 0x66, stored as 0x6600, which lights rows 1, 2, 5 and 6.
    CellPatternTable table;
    for (int code = 0; code < 256; ++code)
        for (int k = 0; k < 4; ++k)
            table.at(code, k) =
                code == ' ' ? 0 : static_cast<std::int16_t>(((code * 37 + k * 101 + 1) & 0xFF) << 8);
    return table;
}

// Column and row count from 1, as in the control sequences. Ink and paper are final screen
// colours, so bold is already added to the ink: cyan 3 becomes 11.
struct Cell {
    int column, row;
    std::uint8_t code, ink, paper;
};

// The cell at (column, row) holds `code` in ink on paper: all 32 pixels.
::testing::AssertionResult CellIs(const ScreenBuffer& b, const CellPatternTable& p, const Cell& c) {
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 8; ++y) {
            // Row y sits in bit 15 - y: the top row is bit 15 and the bottom row bit 8. The low
            // byte of a pattern is not looked at.
            const bool lit = (static_cast<std::uint16_t>(p.at(c.code, k)) >> (15 - y)) & 1;
            const std::uint8_t want = lit ? c.ink : c.paper;
            // A cell is 4 pixels wide and 8 high, counted from 1. Cell 80,25 therefore covers x
            // 316 to 319 and y 192 to 199, the last corner of the picture.
            const std::uint8_t got = b.at(4 * (c.column - 1) + k, 8 * (c.row - 1) + y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "cell " << c.column << "," << c.row << " pixel " << k << "," << y << " is "
                       << int(got) << ", want " << int(want);
        }
    return ::testing::AssertionSuccess();
}

// Looks at the top left pixel alone, which is enough because drawing a cell also paints its paper.
// A cell drawn twice counts once: "ab", CR, "c" gives 2.
int CellsTouched(const ScreenBuffer& b) {
    int n = 0;
    for (int row = 1; row <= kAnsiRows; ++row)
        for (int col = 1; col <= kAnsiColumns; ++col) n += b.at(4 * (col - 1), 8 * (row - 1)) != kUntouched;
    return n;
}

ScreenBuffer Untouched() {
    ScreenBuffer b;
    // Marks the picture only; the spare bytes behind it keep their initial value.
    std::fill(b.bytes.begin(), b.bytes.begin() + kScreenBytes, kUntouched);
    return b;
}

std::string Esc(const std::string& s) {
    return "\x1b[" + s;
}

struct Case {
    std::string name;
    std::string input;
    // What the state must hold after the input. Foreground is kept without the bold part, and both
    // colours use the screen's numbering, where red and blue swap bits: 31 gives 4, 34 gives 1, 33
    // gives 6.
    int column, row, foreground, background, bold;
    std::vector<Cell> cells;  // cells checked
    int touched = -1;         // cells drawn in all; -1: just those checked
};

// Exactly one full row. It leaves the cursor at column 81, where the wrap is still pending.
const std::string k80(80, 'a');

std::string Repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// The five numbers after each input are column, row, foreground, background and bold, in the order
// of the fields of Case. A case with an empty cell list and no count also demands that nothing was
// drawn.
std::vector<Case> Cases() {
    // Two traces help with the harder cases. In "rows past 25 are skipped", x fills cell 80,25, y
    // wraps to row 26 undrawn and leaves column 2, five line feeds reach row 31, and z moves on to
    // column 3; one cell is touched. In "over 20 parameters", the 60 leading semicolons use up all
    // 20 places with empty values, so 1 and 32 are dropped and m merely resets. "20 parameters
    // kept" fills 19 places with 31 and the last with 32, so green 2 wins and 33 is lost.
    return {
        {"bold cyan on cyan", Esc("1;36;46m") + "A", 2, 1, 3, 3, 1, {{1, 1, 'A', 11, 3}}},
        {"reset by 0", Esc("1;31;44m") + Esc("0m") + "A", 2, 1, 7, 0, 0, {{1, 1, 'A', 7, 0}}},
        {"reset by empty m", Esc("1;31;44m") + Esc("m"), 1, 1, 7, 0, 0, {}},
        {"reset then colour", Esc("1;37;44;0;31m"), 1, 1, 4, 0, 0, {}},
        {"colour order",
         Esc("32;45m") + "x" + Esc("33;41m") + "y",
         3,
         1,
         6,
         4,
         0,
         {{1, 1, 'x', 2, 5}, {2, 1, 'y', 6, 4}}},
        {"bold leaves the background", Esc("1;47;30m") + "x", 2, 1, 0, 7, 1, {{1, 1, 'x', 8, 7}}},
        {"only 0 ends bold", Esc("1m") + Esc("22;5;7;4;39;49;38;48m"), 1, 1, 7, 0, 1, {}},
        {"H home", Esc("5;5H") + Esc("H"), 1, 1, 7, 0, 0, {}},
        {"H empty entries", Esc("5;5H") + Esc(";H"), 1, 1, 7, 0, 0, {}},
        {"H one entry", Esc("5H"), 1, 5, 7, 0, 0, {}},
        {"H clamps", Esc("30;99H"), 80, 25, 7, 0, 0, {}},
        {"f like H", Esc("3;7f") + "z", 8, 3, 7, 0, 0, {{7, 3, 'z', 7, 0}}},
        {"C default step", Esc("0C") + Esc("C"), 3, 1, 7, 0, 0, {}},
        {"C stops at 80", Esc("1;79H") + Esc("5C"), 80, 1, 7, 0, 0, {}},
        {"A and its floor", Esc("5;1H") + Esc("2A") + Esc("9A"), 1, 1, 7, 0, 0, {}},
        {"A default step", Esc("5;1H") + Esc("A"), 1, 4, 7, 0, 0, {}},
        {"B and its ceiling", Esc("B") + Esc("2B") + Esc("99B"), 1, 25, 7, 0, 0, {}},
        {"D and its floor", Esc("1;10H") + Esc("3D") + Esc("D") + Esc("99D"), 1, 1, 7, 0, 0, {}},
        {"80th character in column 80", k80, 81, 1, 7, 0, 0, {{80, 1, 'a', 7, 0}}, 80},
        {"wrap waits for the next character",
         k80 + "x",
         2,
         2,
         7,
         0,
         0,
         {{80, 1, 'a', 7, 0}, {1, 2, 'x', 7, 0}},
         81},
        {"CR LF after a full row", k80 + "\r\nx", 2, 2, 7, 0, 0, {{1, 2, 'x', 7, 0}}, 81},
        {"lone LF keeps the column", "ab\ncd", 5, 2, 7, 0, 0, {{3, 2, 'c', 7, 0}, {4, 2, 'd', 7, 0}}, 4},
        {"lone CR", "ab\rc", 2, 1, 7, 0, 0, {{1, 1, 'c', 7, 0}, {2, 1, 'b', 7, 0}}},
        {"save across CR LF", Esc("3;5H") + Esc("s") + "\r\n" + Esc("u"), 5, 3, 7, 0, 0, {}},
        {"unknown final", Esc("5Z") + "x", 2, 1, 7, 0, 0, {{1, 1, 'x', 7, 0}}},
        {"finals are case-sensitive", Esc("2;3F") + "x", 2, 1, 7, 0, 0, {{1, 1, 'x', 7, 0}}},
        {"ESC without [", "\x1bxy", 4, 1, 7, 0, 0, {{1, 1, 27, 7, 0}, {2, 1, 'x', 7, 0}, {3, 1, 'y', 7, 0}}},
        {"ESC ends a sequence",
         Esc("3") + "\x1b" + "[m",
         3,
         1,
         7,
         0,
         0,
         {{1, 1, '[', 7, 0}, {2, 1, 'm', 7, 0}}},
        {"K to the end of the row",
         Esc("44m") + Esc("1;78H") + Esc("K"),
         78,
         1,
         7,
         1,
         0,
         {{78, 1, ' ', 0, 1}, {79, 1, ' ', 0, 1}, {80, 1, ' ', 0, 1}}},
        {"K at column 81", Esc("44m") + k80 + Esc("K"), 81, 1, 7, 1, 0, {{80, 1, 'a', 7, 1}}, 80},
        {"u before s", Esc("u") + "x" + Esc("1;1H") + "z", 2, 1, 7, 0, 0, {{1, 1, 'z', 7, 0}}},
        {"rows past 25 are skipped",
         Esc("25;80H") + "x" + "y" + std::string(5, '\n') + "z",
         3,
         31,
         7,
         0,
         0,
         {{80, 25, 'x', 7, 0}}},
        {"up from below the grid", Esc("25;1H") + "\n\n\n" + Esc("A") + "x", 2, 27, 7, 0, 0, {}},
        {"values saturate",
         Esc("99999999999999B") + Esc("99999999999999C") + Esc("70000;70000H"),
         80,
         25,
         7,
         0,
         0,
         {}},
        {"over 20 parameters", Esc(std::string(60, ';') + "1;32m"), 1, 1, 7, 0, 0, {}},
        {"20 parameters kept", Esc(Repeat("31;", 19) + "32;33m"), 1, 1, 2, 0, 0, {}},
    };
}

TEST(AnsiRenderer, Sequences) {
    // Shared by all cases; the state and buffer are made anew inside the loop, so no case depends
    // on the one before.
    const CellPatternTable patterns = DistinctPatterns();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        AnsiState s;
        ScreenBuffer b = Untouched();
        FeedAnsi(s, patterns, b, c.input);
        EXPECT_EQ(s.column, c.column);
        EXPECT_EQ(s.row, c.row);
        EXPECT_EQ(s.foreground, c.foreground);
        EXPECT_EQ(s.background, c.background);
        EXPECT_EQ(s.bold, c.bold);
        for (const Cell& cell : c.cells) EXPECT_TRUE(CellIs(b, patterns, cell));
        // With no explicit count, the listed cells must be the only ones drawn. This catches
        // output that landed in a cell nobody listed.
        EXPECT_EQ(CellsTouched(b), c.touched < 0 ? static_cast<int>(c.cells.size()) : c.touched);
    }
}

TEST(AnsiRenderer, PatternBitsAreRowsFromTheTop) {
    CellPatternTable patterns;
    patterns.at('x', 0) = static_cast<std::int16_t>(0x8000);  // row 0 of column 0
    patterns.at('x', 3) = 0x0100;                             // row 7 of column 3
    ScreenBuffer b = Untouched();
    AnsiState s;
    // Row 2, column 3 starts at x = 4 * 2 = 8 and y = 8 * 1 = 8. Bold 33 gives ink 6 + 8 = 14 and
    // 42 gives paper 2.
    FeedAnsi(s, patterns, b, Esc("2;3H") + Esc("1;33;42m") + "x");
    const int x0 = 8, y0 = 8;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 8; ++y) {
            const bool lit = (k == 0 && y == 0) || (k == 3 && y == 7);
            EXPECT_EQ(b.at(x0 + k, y0 + y), lit ? 14 : 2) << k << "," << y;
        }
    // The pixels just left and right of the cell must still hold the marker, so drawing is exactly
    // 4 wide.
    EXPECT_EQ(b.at(x0 - 1, y0), kUntouched);
    EXPECT_EQ(b.at(x0 + 4, y0), kUntouched);
}

TEST(AnsiRenderer, ClearWholeBufferKeepsColours) {
    ScreenBuffer b = Untouched();
    AnsiState s;
    FeedAnsi(s, DistinctPatterns(), b, Esc("1;32m") + Esc("5;5H") + Esc("2J"));
    EXPECT_EQ(s.column, 1);
    EXPECT_EQ(s.row, 1);
    // Clearing homes the cursor but leaves 2 and bold as two separate values, not merged into 10.
    EXPECT_EQ(s.foreground, 2);
    EXPECT_EQ(s.bold, 1);
    EXPECT_TRUE(std::all_of(b.bytes.begin(), b.bytes.begin() + kScreenBytes, [](auto v) { return v == 0; }));
}

TEST(AnsiRenderer, ParametersSaturateAndStopAtTwenty) {
    AnsiState s;
    ScreenBuffer b;
    FeedAnsi(s, CellPatternTable{}, b, Esc("99999;12"));
    // The text stops before a final character, so the sequence stays open and the next FeedAnsi
    // call continues it.
    EXPECT_EQ(s.parserState, AnsiParserState::Sequence);
    // Entry 0 is the number of parameters; the values start at entry 1.
    EXPECT_EQ(s.parameters[0], 2);
    EXPECT_EQ(s.parameters[1], 32767);
    EXPECT_EQ(s.parameters[2], 12);
    // append: GCC 12 at -O2 takes "x" + string for an overlapping copy (-Wrestrict)
    FeedAnsi(s, CellPatternTable{}, b, std::string("m").append(Esc(std::string(30, ';') + "7")));
    // The leading m closed the sequence left open above and the count began again. Thirty
    // semicolons make 31 pieces, but the count stops at 20, and entry 20 is the last one kept, an
    // empty piece read as 0.
    EXPECT_EQ(s.parameters[0], 20);
    EXPECT_EQ(s.parameters[20], 0);  // the 31st piece is dropped
}

TEST(AnsiRenderer, LineFeedsStopShortOfWrapping) {
    AnsiState s;
    ScreenBuffer b;
    // From row 1, 40000 line feeds would reach 40001, more than a signed 16-bit number holds; the
    // row has to stop at 32767 instead of turning negative.
    FeedAnsi(s, CellPatternTable{}, b, std::string(40000, '\n'));
    EXPECT_EQ(s.row, 32767);
}

// Texts as the store holds them: one quoted value per record, then "".
struct Records {
    explicit Records(const std::vector<std::string>& texts) {
        // All strings are in place before the loop below takes c_str() of any: a later push_back
        // could move them and leave the pointers dangling.
        for (const std::string& t : texts) bodies.push_back('"' + t + '"');
        bodies.push_back("\"\"");
        for (std::size_t i = 0; i < bodies.size(); ++i)
            records.push_back({static_cast<DataRecordId>(100 + i), bodies[i].c_str(),
                               static_cast<std::uint16_t>(bodies[i].size())});
    }
    // Owns the characters the records were built from, so it must stay unchanged while they are
    // read. Ids run upwards from 100 in the order of the texts.
    std::vector<std::string> bodies;
    std::vector<DataRecord> records;
};

TEST(AnsiRenderer, StateCarriesAcrossTextsAndEachEndsWithCrLf) {
    test::Machine m;
    App& app = *m.app;
    app.assets.cellPatterns = DistinctPatterns();
    // The colours of the first text, 34 with bold, give ink 9 in all later ones. The second text
    // saves column 2, row 2 after its c; its CR LF moves to row 3, and the third text jumps back
    // to put d beside c.
    Records r({Esc("1;34m") + "ab", std::string("c").append(Esc("s")), Esc("u") + "d", "\x1b"});
    app.store.records = r.records;
    restore(app.store, 100);
    ScreenBuffer b = Untouched();
    RenderAnsi(app.store, app.assets.cellPatterns, b);
    EXPECT_TRUE(CellIs(b, app.assets.cellPatterns, {1, 1, 'a', 9, 0}));
    EXPECT_TRUE(CellIs(b, app.assets.cellPatterns, {2, 1, 'b', 9, 0}));
    EXPECT_TRUE(CellIs(b, app.assets.cellPatterns, {1, 2, 'c', 9, 0}));
    EXPECT_TRUE(CellIs(b, app.assets.cellPatterns, {2, 2, 'd', 9, 0}));
    EXPECT_TRUE(CellIs(b, app.assets.cellPatterns, {1, 3, 27, 9, 0}));  // a lone ESC, then the CR
    EXPECT_EQ(CellsTouched(b), 5);
    EXPECT_TRUE(AtEnd(app.store));  // the empty text was read and ends it
}

// Random and mutated ANSI text: the interpreter stays inside its buffer,
// writes only colours 0..15 and keeps its cursor in range.
TEST(AnsiRenderer, FuzzedInputStaysSafe) {
    test::Machine m;
    App& app = *m.app;
    app.platform.setGraphicsMode();
    LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    std::vector<std::string> logo;
    restore(app.store, kLogoRecord);
    // Stops at the empty text that ends the logo. CR LF is added here because the texts go
    // straight to FeedAnsi.
    for (std::string t = readText(app.store); !t.empty(); t = readText(app.store)) logo.push_back(t + "\r\n");

    // ESC, [ and ; appear three times each so that random picks often form sequences. Z is there
    // as an unknown final.
    const std::string alphabet = "\x1b\x1b\x1b[[[;;;0123456789HfABCDsuJKmZ\r\n a\xdb\xb0";
    // A fixed seed, and plain modulo below in place of a library distribution, make a failing
    // round repeat the same way everywhere.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must not be 0, so picking from the logo needs at least one text.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        if (round % 2 == 0) {
            const std::size_t length = pick(300);
            for (std::size_t i = 0; i < length; ++i)
                text += pick(8) == 0 ? static_cast<char>(pick(256)) : alphabet[pick(alphabet.size())];
        } else {
            text = logo[pick(logo.size())] + logo[pick(logo.size())];
            for (std::size_t n = pick(8); n > 0; --n) {
                // May equal the size, which means an insertion at the very end; erasing skips that
                // position.
                const std::size_t at = pick(text.size() + 1);
                switch (pick(3)) {
                    case 0: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
                    case 1:
                        if (at < text.size()) text.erase(at, 1);
                        break;
                    // Up to 11 nines in a row, which can make a parameter far larger than the
                    // saturation limit.
                    default: text.insert(at, std::string(pick(12), '9')); break;
                }
            }
        }
        AnsiState s;
        // Every fifth round starts up to 59 rows further down, so the text also runs with the
        // cursor below the last visible row.
        if (round % 5 == 0)
            FeedAnsi(s, app.assets.cellPatterns, app.backgroundBuffer, std::string(pick(60), '\n'));
        FeedAnsi(s, app.assets.cellPatterns, app.backgroundBuffer, text);
        ASSERT_GE(s.column, 0);
        // One past the last column is legal: it is the pending wrap after a full row.
        ASSERT_LE(s.column, kAnsiColumns + 1);
        ASSERT_GE(s.row, 0);
        ASSERT_LE(s.parameters[0], kAnsiMaxParameters);
    }
    const auto& bytes = app.backgroundBuffer.bytes;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + kScreenBytes, [](auto v) { return v <= 15; }));
    // The same buffer served all rounds, so a write behind the picture in any of them would
    // probably still show here as a non-zero spare byte.
    EXPECT_TRUE(std::all_of(bytes.begin() + kScreenBytes, bytes.end(), [](auto v) { return v == 0; }));
}

// The embedded logo within the properties the rest of the program relies on.
class Logo : public ::testing::Test {
protected:
    void SetUp() override {
        app.platform.setGraphicsMode();
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
        restore(app.store, kLogoRecord);
        for (std::string t = readText(app.store); !t.empty(); t = readText(app.store)) texts.push_back(t);
    }
    test::Machine m;
    // Bound to the machine above, so it has to be declared after it.
    App& app = *m.app;
    std::vector<std::string> texts;
};

// The control sequences of a text: ESC [, digits and semicolons, one final
// character. (No std::regex: GCC 12 warns inside it at -O2 with sanitizers.)
struct Sequence {
    std::string params;
    char final;
};
std::vector<Sequence> Sequences(const std::string& t) {
    std::vector<Sequence> found;
    for (std::size_t at = t.find("\x1b["); at != std::string::npos; at = t.find("\x1b[", at + 1)) {
        // For ESC[1;34m at position 0 this finds the m at 6, so the parameters are the 4
        // characters from position 2. A sequence cut off by the end of the text has no final and
        // is not listed.
        const std::size_t end = t.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos) found.push_back({t.substr(at + 2, end - at - 2), t[end]});
    }
    return found;
}

TEST_F(Logo, SixtyTwoTextsOfFiveCommands) {
    EXPECT_EQ(texts.size(), 62u);
    bool joined = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        const std::vector<Sequence> sequences = Sequences(t);
        for (const Sequence& q : sequences) {
            EXPECT_NE(std::string("mCAsu").find(q.final), std::string::npos)
                << "text " << i << ": " << q.final;
            EXPECT_LE(std::count(q.params.begin(), q.params.end(), ';'), 2) << "text " << i;
        }
        // Equal counts mean that each ESC opens a complete sequence: a lone ESC or one cut off at
        // the end would make the first number larger.
        const std::size_t escapes = static_cast<std::size_t>(std::count(t.begin(), t.end(), '\x1b'));
        EXPECT_EQ(escapes, sequences.size()) << "text " << i;
        // Saving last and restoring first cancels the CR LF between two texts, so both can draw on
        // one row.
        if (i + 1 < texts.size() && t.ends_with("\x1b[s") && texts[i + 1].starts_with("\x1b[u"))
            joined = true;
    }
    EXPECT_TRUE(joined) << "no text ends with ESC[s before one that starts with ESC[u";
}

TEST_F(Logo, RowsAndEndingCursor) {
    ScreenBuffer b = Untouched();
    AnsiState s;
    for (const std::string& t : texts) FeedAnsi(s, app.assets.cellPatterns, b, t + "\r\n");
    EXPECT_EQ(s.row, 22);
    int visible = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Turns a pixel line into a text row: y 128 to 159 are rows 17 to 20, which must be
            // painted black and not merely left alone.
            const int row = y / 8 + 1;
            const std::uint8_t v = b.at(x, y);
            if (row >= 17 && row <= 20) {
                ASSERT_EQ(v, 0) << x << "," << y;  // drawn, and black
            } else if (row < 2 || row > 16) {
                // Row 1 and the rows from 21 down may be drawn or not, but nothing visible may
                // appear there.
                ASSERT_TRUE(v == 0 || v == kUntouched) << x << "," << y;
            } else {
                ASSERT_TRUE(v <= 15 || v == kUntouched) << x << "," << y;
                // Counts only pixels with a real colour; black and the marker would let an empty
                // logo pass.
                visible += v != 0 && v != kUntouched;
            }
        }
    EXPECT_GT(visible, 5000);
}

}  // namespace
}  // namespace velm

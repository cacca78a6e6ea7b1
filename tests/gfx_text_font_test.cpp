// The cell patterns captured from the display's font, the four glyph sets
// and DrawText.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/loaders.h"
#include "gfx/text_font.h"
#include "test_machine.h"

namespace velm {
namespace {

// Every test here builds its own Loaded machine, which switches the platform to graphics mode and
// then runs LoadFont to fill the app's cell patterns and text font. The LoadFont tests read those
// assets directly and check cell bits, the alphabet, the colours and the bytes of each glyph slot.
// The DrawText tests build on that slot layout: they draw the expected glyphs with DrawSprite and
// compare whole screens. The last one sends drawn text through Compose to see how it mixes with a
// background.
struct Loaded : test::Machine {
    Loaded() {
        platform.setGraphicsMode();
        LoadFont((*app).platform, (*app).store, (*app).assets.cellPatterns, (*app).assets.textFont);
    }
};

TEST(LoadFont, CellPatterns) {
    Loaded m;
    struct Case {
        int code;
        // One entry is a pixel column with its top row in the highest bit. 0x0F00 therefore lights
        // rows 4 to 7, and 0x5500 rows 1, 3, 5 and 7; the low byte stays zero because these cells
        // are 8 rows high.
        std::array<std::uint16_t, 4> columns;  // bit 15 - r for row r
    };
    const Case cases[] = {
        {32, {0, 0, 0, 0}},                       // blank
        {176, {0x5500, 0x0000, 0xAA00, 0x0000}},  // the three shades, from the data
        {177, {0xAA00, 0x5500, 0xAA00, 0x5500}},  //
        {178, {0xDD00, 0x7700, 0xDD00, 0x7700}},  //
        {219, {0xFF00, 0xFF00, 0xFF00, 0xFF00}},  // full block
        {220, {0x0F00, 0x0F00, 0x0F00, 0x0F00}},  // lower half
        {221, {0xFF00, 0xFF00, 0x0000, 0x0000}},  // left half
        {222, {0x0000, 0x0000, 0xFF00, 0xFF00}},  // right half
        {223, {0xF000, 0xF000, 0xF000, 0xF000}},  // upper half
    };
    // The cast compares plain bits, so a column with bit 15 set, such as 0xFF00, cannot mismatch
    // as a negative number.
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(static_cast<std::uint16_t>(m.app->assets.cellPatterns.at(c.code, k)),
                      c.columns[static_cast<std::size_t>(k)])
                << "code " << c.code << ", column " << k;
    // Only columns 0..3 are filled.
    for (int code = 0; code < 256; ++code)
        for (const int k : {-1, 4, 5, 6, 7})
            ASSERT_EQ(m.app->assets.cellPatterns.at(code, k), 0) << code << ", " << k;
}

TEST(LoadFont, ControlCodesRepeatThePreviousCell) {
    Loaded m;
    const CellPatternTable& t = m.app->assets.cellPatterns;
    struct Case {
        int first, last, printed;
    };
    for (const Case c : {Case{7, 7, 6}, Case{9, 13, 8}, Case{28, 31, 27}}) {
        // Without this check a blank source cell would let the copies match while proving nothing.
        bool lit = false;
        for (int k = 0; k < 4; ++k) lit = lit || t.at(c.printed, k) != 0;
        EXPECT_TRUE(lit) << "code " << c.printed << " has lit pixels";
        for (int code = c.first; code <= c.last; ++code)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(t.at(code, k), t.at(c.printed, k)) << "code " << code << ", column " << k;
    }
    // Codes around them are printed: 8 (inverse bullet) is not a copy of 6.
    EXPECT_NE(t.at(8, 0), t.at(6, 0));
}

TEST(LoadFont, AlphabetAndColourTable) {
    Loaded m;
    EXPECT_EQ(m.app->assets.textFont.alphabet,
              "abcdefghijklmnopqrstuvwxyz0123456789.!?/\\@&*()[]+-=|_~:,;<>'\"");
    // Index 40 counts from 0, so the backslash is glyph 41 where DrawText's glyphs are numbered
    // from 1.
    EXPECT_EQ(m.app->assets.textFont.alphabet[40], '\\');
    // The table is indexed by colour mode, which starts at -1. For modes -1 to 1 the entry equals
    // the ink in the glyph sets; for mode 2 it is the paper, 15, while the ink is 16.
    const ColourTable& colours = m.app->assets.textFont.colours;
    EXPECT_EQ(colours[-1], 9);
    EXPECT_EQ(colours[0], 11);
    EXPECT_EQ(colours[1], 15);
    EXPECT_EQ(colours[2], 15);
}

TEST(LoadFont, GlyphSlotsInAllFourSets) {
    Loaded m;
    struct Case {
        ColourMode mode;
        std::uint8_t ink, paper;
    };
    // Row 1 of glyph 1 (a) is ###.., row 2 of glyph 61 (") is ##.##.
    for (const Case c : {Case{-1, 9, 0}, Case{0, 11, 0}, Case{1, 15, 0}, Case{2, 16, 15}}) {
        const GlyphSet& set = GlyphSetOf(m.app->assets.textFont, c.mode);
        for (int n = 1; n <= 61; ++n) {
            // Slots are 48 bytes: 4 of header, 35 pixels (5 by 7, row by row) and 9 of zero
            // padding. Glyph 61 thus starts at 2880 and its pixels at 2884.
            const auto slot = static_cast<std::size_t>(48 * (n - 1));
            ASSERT_EQ(SpriteSizeAt(set, static_cast<int>(slot)).width, 5)
                << "mode " << c.mode << ", glyph " << n;
            ASSERT_EQ(SpriteSizeAt(set, static_cast<int>(slot)).height, 7)
                << "mode " << c.mode << ", glyph " << n;
            for (std::size_t i = 39; i < 48; ++i)
                ASSERT_EQ(set[slot + i], 0) << "mode " << c.mode << ", glyph " << n;
            for (std::size_t i = 4; i < 39; ++i) {
                const std::uint8_t v = set[slot + i];
                ASSERT_TRUE(v == c.ink || v == c.paper) << "mode " << c.mode << ", glyph " << n;
            }
        }
        const std::uint8_t i = c.ink, p = c.paper;
        const std::array<std::uint8_t, 5> a1{i, i, i, p, p}, quote2{i, i, p, i, i};
        std::array<std::uint8_t, 5> row{};
        std::copy_n(set.begin() + 4, 5, row.begin());
        EXPECT_EQ(row, a1) << "mode " << c.mode;
        // The extra 5 skips the first pixel row.
        std::copy_n(set.begin() + 48 * 60 + 4 + 5, 5, row.begin());
        EXPECT_EQ(row, quote2) << "mode " << c.mode;
        // Whatever follows the 61st slot, from byte 2928 on, must stay zero.
        for (std::size_t b = 48 * 61; b < set.size(); ++b) ASSERT_EQ(set[b], 0) << "mode " << c.mode;
    }
}

// Where DrawText should have put glyphs, drawn one by one.
struct Glyph {
    int n, x, y;
};

// A failed ASSERT leaves only this helper, so the calling test goes on with its next text.
void ExpectGlyphs(test::Machine& m, const std::string& text, int x, int y, ColourMode mode,
                  std::initializer_list<Glyph> glyphs) {
    auto actual = std::make_unique<ScreenBuffer>();
    auto expected = std::make_unique<ScreenBuffer>();
    DrawText(m.app->assets.textFont, *actual, text, static_cast<std::int16_t>(x),
             static_cast<std::int16_t>(y), mode);
    // An empty list skips this loop, so GlyphSetOf is not asked for a mode without a glyph set,
    // such as 3.
    for (const Glyph& g : glyphs)
        DrawSprite(*expected, GlyphSetOf(m.app->assets.textFont, mode), 48 * (g.n - 1),
                   static_cast<std::int16_t>(g.x), static_cast<std::int16_t>(g.y));
    for (std::size_t i = 0; i < expected->bytes.size(); ++i)
        ASSERT_EQ(actual->bytes[i], expected->bytes[i])
            << '"' << text << "\" at " << x << ", " << y << ": x " << i % 320 << ", y " << i / 320;
}

TEST(DrawText, LowerCasingSkippingAndWrap) {
    Loaded m;
    // Numbers are alphabet positions from 1 (h is 8), and x grows by 6 per character, drawn or
    // not. In the skipping case below z is the 14th character, so it lands at 13 * 6 = 78.
    const Glyph hello[] = {{8, 10, 20}, {5, 16, 20}, {12, 22, 20}, {12, 28, 20}, {15, 34, 20}};
    ExpectGlyphs(m, "hello", 10, 20, 1, {hello[0], hello[1], hello[2], hello[3], hello[4]});
    ExpectGlyphs(m, "HELLO", 10, 20, 1, {hello[0], hello[1], hello[2], hello[3], hello[4]});
    // Characters outside the alphabet take their place and draw nothing.
    ExpectGlyphs(m, "a b#$%^`{}\x01\x7F\xE1z", 0, 0, 0, {{1, 0, 0}, {2, 12, 0}, {26, 78, 0}});
    // The second glyph is clipped to columns 318 and 319; the third wraps to
    // x 6 (not the start x) on the line 8 pixels lower.
    ExpectGlyphs(m, "abc", 312, 50, -1, {{1, 312, 50}, {2, 318, 50}, {3, 6, 58}});
    ExpectGlyphs(m, "!:,;<>'\"\\", 100, 100, 1,
                 {{38, 100, 100},
                  {55, 106, 100},
                  {56, 112, 100},
                  {57, 118, 100},
                  {58, 124, 100},
                  {59, 130, 100},
                  {60, 136, 100},
                  {61, 142, 100},
                  {41, 148, 100}});
    ExpectGlyphs(m, "abc", 10, 10, 3, {});  // no glyph set for other modes
}

// The expected bytes equal form * 16 + background, cut to 8 bits: paper 15 over 9 gives 0xF9,
// while ink 16 gives 0x109, which leaves 9, the same as an untouched pixel.
TEST(DrawText, InverseTextShowsTheBackgroundThroughItsLetters) {
    Loaded m;
    auto background = std::make_unique<ScreenBuffer>();
    auto form = std::make_unique<ScreenBuffer>();
    auto screen = std::make_unique<ScreenBuffer>();
    for (auto& b : background->bytes) b = 9;
    DrawText(m.app->assets.textFont, *form, "ab", 0, 0, 2);
    Compose(*background, *form, *screen);
    // Row 1 of a is ###.., of b ###..; column 5 and row 7 are not covered.
    const std::uint8_t row0[] = {9, 9, 9, 0xF9, 0xF9, 9, 9, 9, 9, 0xF9, 0xF9, 9};
    for (int x = 0; x < 12; ++x) EXPECT_EQ(screen->at(x, 0), row0[x]) << x;
    for (int x = 0; x < 12; ++x) EXPECT_EQ(screen->at(x, 7), 9) << x;
}

}  // namespace
}  // namespace velm

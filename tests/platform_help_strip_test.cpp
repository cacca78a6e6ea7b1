// The window's help strip: where it and the picture go, how the text breaks
// into lines, and the glyphs it is drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "platform/help_strip.h"
#include "platform/vga_font.h"

namespace velm {
namespace {

std::string Show(const PictureRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST(HelpLayout, PictureAboveOrBesideTheStripNeverUnder) {
    struct Case {
        int w, h;
        bool help, fullScreen;
        const char* picture;
        const char* strip;  // "" for none
        int lines;
    } cases[] = {
        {1024, 768, false, false, "0,0 1024x768", "", 0},              // --no-help: as before
        {1024, 848, true, false, "0,0 1024x768", "0,768 1024x80", 2},  // the default size, grown by the strip
        {1024, 1000, true, false, "0,76 1024x768", "0,844 1024x80", 2},    // taller: both centred together
        {1600, 848, true, false, "288,0 1024x768", "288,768 1024x80", 2},  // wider: bars at the sides
        {320, 240, true, false, "27,0 266x200", "27,200 266x40", 2},  // the smallest window, glyphs at 1x
        {2560, 2080, true, false, "0,0 2560x1920", "0,1920 2560x160", 2},  // at 4x
        {1280, 1024, true, true, "0,24 1280x960", "0,984 1280x40", 2},     // full 5:4: moved up, glyphs at 1x
        {1280, 1100, true, true, "0,60 1280x960", "0,1020 1280x80", 2},    // room enough: still centred
        {1920, 1080, true, true, "240,0 1440x1080", "1680,976 240x104", 6},  // 16:9: the right bar, at 1x
        {1920, 1536, true, true, "0,16 1920x1440", "0,1456 1920x80", 2},
        {1024, 768, true, true, "0,0 1024x768", "", 0},   // full 4:3: no room, no strip
        {1050, 768, true, true, "13,0 1024x768", "", 0},  // a bar too narrow
        {1920, 1080, false, true, "240,0 1440x1080", "", 0},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = LayOutWindow(c.w, c.h, c.help, c.fullScreen);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(Show(layout.picture), c.picture) << what;
        EXPECT_EQ(layout.strip.width == 0 ? "" : Show(layout.strip), c.strip) << what;
        EXPECT_EQ(layout.lines, c.lines) << what;
    }
}

TEST(HelpLayout, TheStripAddedKeepsThePictureAsWithout) {
    for (const int w : {320, 641, 1024, 1333, 2560}) {
        const int h = w * 3 / 4;
        const WindowLayout bare = LayOutWindow(w, h, false, false);
        const WindowLayout helped =
            LayOutWindow(w, h + HelpStripHeight(HelpScale(w), kHelpLines), true, false);
        EXPECT_EQ(Show(helped.picture), Show(bare.picture)) << w;
    }
}

TEST(HelpWrap, BreaksBetweenWords) {
    struct Case {
        const char* text;
        int columns, maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, 2, {}},
        {"press a key", 20, 2, {"press a key"}},
        {"press a key", 7, 2, {"press a", "key"}},
        {"press a key", 5, 2, {"press", "a key"}},
        {"one two three four", 8, 2, {"one two", "three"}},  // what does not fit is left off
        {"  spaced   out  ", 20, 2, {"spaced out"}},
        {"abcdefghijkl", 5, 3, {"abcde", "fghij", "kl"}},  // a word longer than a line
        {"ab\ncd", 10, 2, {"ab", "cd"}},
        {"ab\n\ncd", 10, 3, {"ab", "", "cd"}},
        {"exactly ten", 11, 1, {"exactly ten"}},
        {"word", 0, 2, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapHelp(c.text, c.columns, c.maxLines), c.lines) << c.text;
}

TEST(HelpWrap, UnicodeAsTheFontHasIt) {
    EXPECT_EQ(HelpCp437("Zürich\n\u2603"), "Z\x81rich\n?");
    EXPECT_EQ(HelpCp437("a\tb"), "a?b");
}

// The lit pixels of a strip as rows of '#' and '.'.
std::vector<std::string> Lit(const WindowLayout& layout, const std::string& text) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout.strip.width * layout.strip.height), 1);
    DrawHelpStrip(layout, text, pixels);
    std::vector<std::string> rows;
    for (int y = 0; y < layout.strip.height; ++y) {
        std::string row;
        for (int x = 0; x < layout.strip.width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * layout.strip.width + x)];
            EXPECT_TRUE(p == 0 || p == 0xAAAAAA) << std::hex << p;
            row += p ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(HelpStrip, GlyphsOfTheTextFontScaledWhole) {
    for (const int scale : {1, 2}) {
        WindowLayout layout;
        layout.scale = scale;
        layout.lines = 2;
        layout.strip = {0, 0, 40 * scale, HelpStripHeight(scale, 2)};
        const std::vector<std::string> rows = Lit(layout, "A\nB");
        for (int line = 0; line < 2; ++line) {
            for (int y = 0; y < 16 * scale; ++y) {
                const std::uint8_t bits = kVgaFont8x16[static_cast<int>('A') + line][y / scale];
                std::string expected;
                for (int x = 0; x < 8 * scale; ++x) expected += (bits & (0x80 >> (x / scale))) ? '#' : '.';
                EXPECT_EQ(rows[static_cast<std::size_t>(4 * scale + line * 16 * scale + y)].substr(
                              static_cast<std::size_t>(8 * scale), static_cast<std::size_t>(8 * scale)),
                          expected)
                    << "scale " << scale << " line " << line << " row " << y;
            }
        }
        // Nothing else is lit: the margins and the rest of the lines.
        int lit = 0;
        for (const std::string& row : rows) lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        int glyphs = 0;
        for (const int c : {'A', 'B'})
            for (int y = 0; y < 16; ++y) glyphs += std::popcount(kVgaFont8x16[c][y]);
        EXPECT_EQ(lit, glyphs * scale * scale);
        EXPECT_EQ(Lit(layout, "").front(), std::string(static_cast<std::size_t>(40 * scale), '.'));
    }
}

}  // namespace
}  // namespace velm

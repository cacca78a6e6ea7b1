// The display adapter's fonts against glyphs whose VGA rows are known, and
// the logo's letters as the 8 x 8 font puts them on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/loaders.h"
#include "data/data_store.h"
#include "data/record_ids.h"
#include "platform/graphics_mode.h"
#include "platform/vga_font.h"
#include "test_machine.h"

namespace velm {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Bits(const std::array<const char*, N>& rows) {
    std::array<std::uint8_t, N> bits{};
    for (std::size_t r = 0; r < N; ++r)
        for (int x = 0; x < 8; ++x)
            if (rows[r][x] == '#') bits[r] = static_cast<std::uint8_t>(bits[r] | 0x80 >> x);
    return bits;
}

using Rows8 = std::array<const char*, 8>;
using Rows16 = std::array<const char*, 16>;

// The VGA's 8 x 8 glyphs of the logo's letters.
const std::map<char, Rows8>& LogoLetters() {
    static const std::map<char, Rows8> letters = {
        {'m',
         {"........", "........", "##..##..", "#######.", "#######.", "##.#.##.", "##...##.", "........"}},
        {'e',
         {"........", "........", ".####...", "##..##..", "######..", "##......", ".####...", "........"}},
        {'b',
         {"###.....", ".##.....", ".##.....", ".#####..", ".##..##.", ".##..##.", "##.###..", "........"}},
        {'r',
         {"........", "........", "##.###..", ".###.##.", ".##..##.", ".##.....", "####....", "........"}},
        {'s',
         {"........", "........", ".#####..", "##......", ".####...", "....##..", "#####...", "........"}},
        {'h',
         {"###.....", ".##.....", ".##.##..", ".###.##.", ".##..##.", ".##..##.", "###..##.", "........"}},
        {'i',
         {"..##....", "........", ".###....", "..##....", "..##....", "..##....", ".####...", "........"}},
        {'p',
         {"........", "........", "##.###..", ".##..##.", ".##..##.", ".#####..", ".##.....", "####...."}},
        {'a',
         {"........", "........", ".####...", "....##..", ".#####..", "##..##..", ".###.##.", "........"}},
        {'l',
         {".###....", "..##....", "..##....", "..##....", "..##....", "..##....", ".####...", "........"}},
        {'c',
         {"........", "........", ".####...", "##..##..", "##......", "##..##..", ".####...", "........"}},
        {'t',
         {"...#....", "..##....", ".#####..", "..##....", "..##....", "..##.#..", "...##...", "........"}},
        {'o',
         {"........", "........", ".####...", "##..##..", "##..##..", "##..##..", ".####...", "........"}},
        {'n',
         {"........", "........", "#####...", "##..##..", "##..##..", "##..##..", "##..##..", "........"}},
        {'v',
         {"........", "........", "##..##..", "##..##..", "##..##..", ".####...", "..##....", "........"}},
        {'!',
         {"..##....", ".####...", ".####...", "..##....", "..##....", "........", "..##....", "........"}},
    };
    return letters;
}

TEST(VgaFont, EightByEightGlyphs) {
    struct Case {
        int code;
        Rows8 rows;
    };
    const Case cases[] = {
        // Redrawn for the VGA: the PC font's club has a wide foot.
        {5, {"..###...", ".#####..", "..###...", "#######.", "#######.", ".#####..", "..###...", ".#####.."}},
        {83,
         {".####...", "##..##..", "###.....", ".###....", "...###..", "##..##..", ".####...", "........"}},
        // The PC's own shapes where Unicode names another letter.
        {225,
         {"........", ".####...", "##..##..", "#####...", "##..##..", "#####...", "##......", "##......"}},
        {227,
         {"........", "#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..", "........"}},
        {15,
         {"#..##..#", ".#.##.#.", "..####..", "###..###", "###..###", "..####..", ".#.##.#.", "#..##..#"}},
        {0, {"........", "........", "........", "........", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        const auto want = Bits(c.rows);
        for (std::size_t r = 0; r < 8; ++r)
            EXPECT_EQ(kVgaFont8x8[c.code][r], want[r]) << "code " << c.code << ", row " << r;
    }
    for (const auto& [letter, rows] : LogoLetters()) {
        const auto want = Bits(rows);
        for (std::size_t r = 0; r < 8; ++r)
            EXPECT_EQ(kVgaFont8x8[static_cast<unsigned char>(letter)][r], want[r]) << letter << ", row " << r;
    }
}

TEST(VgaFont, TextModeGlyphs) {
    struct Case {
        int code;
        Rows16 rows;
    };
    const Case cases[] = {
        // The 9-dot text mode's M reaches into the eighth column.
        {77,
         {"........", "........", "##....##", "###..###", "########", "########", "##.##.##", "##....##",
          "##....##", "##....##", "##....##", "##....##", "........", "........", "........", "........"}},
        {224,
         {"........", "........", "........", "........", "........", ".###.##.", "##.###..", "##.##...",
          "##.##...", "##.##...", "##.###..", ".###.##.", "........", "........", "........", "........"}},
        {233,
         {"........", "........", "........", "..###...", ".##.##..", "##...##.", "##...##.", "#######.",
          "##...##.", "##...##.", ".##.##..", "..###...", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        const auto want = Bits(c.rows);
        for (std::size_t r = 0; r < 16; ++r)
            EXPECT_EQ(kVgaFont8x16[c.code][r], want[r]) << "code " << c.code << ", row " << r;
    }
}

TEST(VgaFont, ControlCodesPrintNothing) {
    ScreenBuffer screen;
    PrintCharAtHome(screen, 'm');
    const ScreenBuffer m = screen;
    for (const int code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) {
        PrintCharAtHome(screen, static_cast<std::uint8_t>(code));
        EXPECT_EQ(screen.bytes, m.bytes) << "code " << code;
    }
    // The inverse bullet is printed.
    PrintCharAtHome(screen, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen.at(x, y), (kVgaFont8x8[8][y] >> (7 - x)) & 1 ? 15 : 0) << x << "," << y;
    EXPECT_EQ(screen.at(0, 0), 15);
}

// Each letter cell is 4 x 8 pixels: the glyph's even columns.
TEST(VgaFont, LogoLettersOnTheScreen) {
    test::Machine m;
    App& app = *m.app;
    app.platform.setGraphicsMode();
    LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    restore(app.store, kLogoRecord);
    RenderAnsi(app.store, app.assets.cellPatterns, app.backgroundBuffer);
    struct Text {
        int row, column;
        std::string letters;
    };
    int cells = 0;
    for (const Text& t : {Text{14, 30, "membership application"}, Text{16, 73, "vlm!"}}) {
        for (std::size_t i = 0; i < t.letters.size(); ++i) {
            if (t.letters[i] == ' ') continue;
            ++cells;
            const auto want = Bits(LogoLetters().at(t.letters[i]));
            const int left = (t.column - 1 + static_cast<int>(i)) * 4;
            const int top = (t.row - 1) * 8;
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(app.backgroundBuffer.at(left + k, top + r) != 0,
                              ((want[r] >> (7 - 2 * k)) & 1) != 0)
                        << "'" << t.letters[i] << "' at column " << t.column + static_cast<int>(i)
                        << ", pixel " << k << "," << r;
        }
    }
    EXPECT_EQ(cells, 25);
}

}  // namespace
}  // namespace velm

// Pixel buffers and the eight primitives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/screen_buffer.h"

namespace velm {
namespace {

// On the heap alone, so that a write before or after the buffer is caught.
std::unique_ptr<ScreenBuffer> Filled(std::uint8_t value) {
    auto buffer = std::make_unique<ScreenBuffer>();
    for (int i = 0; i < kScreenBytes; ++i) buffer->bytes[static_cast<std::size_t>(i)] = value;
    return buffer;
}

struct Rect {
    int x0, y0, x1, y1;  // corners, both included
};

// The first pixel where `actual` differs from `ground` painted with `colour`
// over `rects`, or "" when it is right everywhere, spare bytes included.
std::string FirstDifference(const ScreenBuffer& actual, std::uint8_t ground, const std::vector<Rect>& rects,
                            std::uint8_t colour) {
    auto expected = Filled(ground);
    for (const Rect& r : rects)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) expected->at(x, y) = colour;
    for (std::size_t i = 0; i < expected->bytes.size(); ++i)
        if (actual.bytes[i] != expected->bytes[i])
            return "byte " + std::to_string(i) + " (x " + std::to_string(i % 320) + ", y " +
                   std::to_string(i / 320) + ") is " + std::to_string(actual.bytes[i]) + ", wanted " +
                   std::to_string(expected->bytes[i]);
    return "";
}

TEST(Compose, FormMovesToTheHighNibbleAndLosesItsOwn) {
    struct Case {
        std::uint8_t form, background, screen;
    };
    const Case cases[] = {
        {16, 9, 9},     // inverse-text letter pixel: composes like no form pixel
        {0, 25, 9},     // rain marker: shows as background colour 9
        {15, 0, 0xF0},  // white form over black
        {1, 2, 0x12},   //
        {0x1F, 0x2A, 0xFA}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        auto background = Filled(c.background);
        auto form = Filled(c.form);
        auto screen = Filled(0xEE);
        Compose(*background, *form, *screen);
        EXPECT_EQ(FirstDifference(*screen, c.screen, {}, 0), "")
            << "form " << int{c.form} << " over " << int{c.background};
    }
}

// Every pixel on its own, neighbours unlike it: a compose of many pixels
// at once must not carry one pixel's bits into the next.
TEST(Compose, EachPixelFromItsOwnTwoLayersAlone) {
    auto background = Filled(0), form = Filled(0), screen = Filled(0xEE);
    for (int i = 0; i < kScreenBytes; ++i) {
        background->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7);
        form->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13 + i / 256);
    }
    Compose(*background, *form, *screen);
    for (int i = 0; i < kScreenBytes; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int expected = (background->bytes[at] & 0x0F) | ((form->bytes[at] & 0x0F) << 4);
        ASSERT_EQ(screen->bytes[at], expected) << "byte " << i;
    }
}

TEST(ClearAndCopy, TouchOnlyThePicture) {
    auto buffer = Filled(7);
    ClearBuffer(*buffer);
    EXPECT_EQ(FirstDifference(*buffer, 0, {}, 0), "");

    auto source = Filled(0);
    source->at(0, 0) = 1;
    source->at(319, 199) = 2;
    auto destination = Filled(9);
    CopyBuffer(*source, *destination);
    EXPECT_EQ(destination->at(0, 0), 1);
    EXPECT_EQ(destination->at(319, 199), 2);
    EXPECT_EQ(destination->at(160, 100), 0);
    EXPECT_EQ(destination->bytes[kScreenBytes], 0);
}

TEST(ScrollDown, TwiceMovesRowZeroToRowTwo) {
    auto buffer = Filled(0);
    for (int x = 0; x < 320; ++x) {
        buffer->at(x, 0) = static_cast<std::uint8_t>(x + 1);
        buffer->at(x, 197) = 0x77;
    }
    ScrollDown(*buffer);
    ScrollDown(*buffer);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(buffer->at(x, 0), 0) << x;
        ASSERT_EQ(buffer->at(x, 1), 0) << x;
        ASSERT_EQ(buffer->at(x, 2), static_cast<std::uint8_t>(x + 1)) << x;
        ASSERT_EQ(buffer->at(x, 199), 0x77) << x;
    }
    EXPECT_EQ(buffer->bytes[kScreenBytes], 0);
}

struct Pixel {
    int x, y;
    std::uint8_t value;
};

TEST(BlurUp, SweepOrderAndSpareByte) {
    struct Case {
        const char* name;
        std::vector<Pixel> before;
        std::vector<Pixel> after;  // every other pixel is 0
    };
    const Case cases[] = {
        // Later columns read the already shifted column to their left, so the
        // result leans to the right.
        {"one pixel",
         {{100, 100, 66}},
         {{100, 99, 48},
          {99, 98, 2},
          {100, 98, 2},
          {99, 99, 2},
          {99, 100, 2},
          {100, 100, 2},
          {101, 97, 1},
          {101, 98, 1},
          {101, 99, 1}}},
        // (0, 0) is never written; the last step of column 319 reads the
        // spare byte, not pixel (0, 0), as its lower-right neighbour.
        {"top-left corner", {{0, 0, 99}}, {{0, 0, 99}, {1, 0, 3}}},
        // Rows 198 and 199 are cleared before the sweep reads them.
        {"bottom rows", {{50, 198, 200}, {51, 199, 200}}, {}},
    };
    for (const Case& c : cases) {
        auto buffer = Filled(0);
        for (const Pixel& p : c.before) buffer->at(p.x, p.y) = p.value;
        BlurUp(*buffer);
        auto expected = Filled(0);
        for (const Pixel& p : c.after) expected->at(p.x, p.y) = p.value;
        for (std::size_t i = 0; i < expected->bytes.size(); ++i)
            ASSERT_EQ(buffer->bytes[i], expected->bytes[i])
                << c.name << ": x " << i % 320 << ", y " << i / 320;
    }
}

TEST(BlurUp, LeavesTheBottomRowsBlackAndTwoPixelsAlone) {
    auto buffer = Filled(255);
    BlurUp(*buffer);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(buffer->at(x, 198), 0) << x;
        ASSERT_EQ(buffer->at(x, 199), 0) << x;
    }
    EXPECT_EQ(buffer->at(0, 0), 255);
    EXPECT_EQ(buffer->at(0, 197), 255);
    // (24 * 255 + 5 * 255 + 3 * 247) / 33: darker than 32 * 255 / 33, as the
    // left neighbours already hold their new values.
    EXPECT_EQ(buffer->at(160, 100), 246);
    for (int i = kScreenBytes; i < kScreenBytes + 4; ++i)
        EXPECT_EQ(buffer->bytes[static_cast<std::size_t>(i)], 0);
}

// A sprite whose every pixel is non-zero and tells where it came from.
std::vector<std::uint8_t> NumberedSprite(int w, int h) {
    std::vector<std::uint8_t> store{static_cast<std::uint8_t>(w), 0, static_cast<std::uint8_t>(h), 0};
    for (int i = 0; i < w * h; ++i) store.push_back(static_cast<std::uint8_t>(1 + i % 200));
    return store;
}

TEST(DrawSprite, ClipsToTheBuffer) {
    struct Case {
        int w, h, x, y;
        Rect visible;  // destination pixels drawn; x0 > x1 for none
    };
    const Case cases[] = {
        {5, 7, 317, 10, {317, 10, 319, 16}},  // source columns 0..2
        {5, 7, -2, 10, {0, 10, 2, 16}},       // source columns 2..4
        {5, 7, 320, 10, {1, 0, 0, 0}},
        {5, 7, -5, 10, {1, 0, 0, 0}},
        {50, 25, 100, 175, {100, 175, 149, 199}},  // whole
        {50, 25, 100, 190, {100, 190, 149, 199}},  // first 10 rows
        {50, 25, 100, -20, {100, 0, 149, 4}},      // last 5 rows
        {50, 25, 100, 200, {1, 0, 0, 0}},
        {50, 25, 100, -25, {1, 0, 0, 0}},
        {50, 25, -30, -10, {0, 0, 19, 14}},
    };
    for (const Case& c : cases) {
        const auto store = NumberedSprite(c.w, c.h);
        auto buffer = Filled(0xEE);
        DrawSprite(*buffer, store, 0, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        auto expected = Filled(0xEE);
        for (int y = c.visible.y0; y <= c.visible.y1; ++y)
            for (int x = c.visible.x0; x <= c.visible.x1; ++x)
                expected->at(x, y) = store[static_cast<std::size_t>(4 + (y - c.y) * c.w + (x - c.x))];
        for (std::size_t i = 0; i < expected->bytes.size(); ++i)
            ASSERT_EQ(buffer->bytes[i], expected->bytes[i]) << c.w << " x " << c.h << " at " << c.x << ", "
                                                            << c.y << ": x " << i % 320 << ", y " << i / 320;
    }
}

TEST(DrawSprite, PixelZeroIsTransparentEvenOverInverseText) {
    // A 4 x 2 sprite in a store, after 6 bytes of something else.
    const std::vector<std::uint8_t> store{1, 2, 3, 4, 5, 6, 4, 0, 2, 0, 0, 7, 0, 255, 16, 0, 9, 0};
    auto buffer = Filled(16);
    DrawSprite(*buffer, store, 6, 10, 20);
    const std::uint8_t row20[] = {16, 7, 16, 255};
    const std::uint8_t row21[] = {16, 16, 9, 16};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer->at(10 + i, 20), row20[i]) << i;
        EXPECT_EQ(buffer->at(10 + i, 21), row21[i]) << i;
    }
    EXPECT_EQ(buffer->at(14, 20), 16);
    EXPECT_EQ(buffer->at(10, 22), 16);
}

TEST(DrawSprite, ASpriteCutShortByItsStoreDrawsTheRowsItHas) {
    // A 4 x 3 header with 9 pixels behind it, and headers past the end.
    const std::vector<std::uint8_t> store{4, 0, 3, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
    auto buffer = Filled(0);
    DrawSprite(*buffer, store, 0, 0, 0);
    auto expected = Filled(0);
    for (int x = 0; x < 4; ++x) {
        expected->at(x, 0) = 1;
        expected->at(x, 1) = 2;
    }
    EXPECT_EQ(buffer->bytes, expected->bytes);
    for (const int offset : {10, 13, 1000, -4}) {
        DrawSprite(*buffer, store, offset, 0, 0);
        EXPECT_EQ(buffer->bytes, expected->bytes) << offset;
    }
}

struct RectCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Rect> drawn;
};

TEST(FillRect, RowsFromTheTopUpToButNotIncludingTheBottom) {
    const RectCase cases[] = {
        {"one row", 10, 20, 15, 20, {{10, 20, 15, 20}}},
        {"corners swapped", 15, 30, 10, 20, {{10, 20, 15, 29}}},
        {"selection highlight", 40, 51, 45, 60, {{40, 51, 45, 59}}},
        {"last row alone", 0, 199, 319, 199, {{0, 199, 319, 199}}},
        {"past the top left", -5, -3, 3, 2, {{0, 0, 3, 1}}},
        {"past the bottom right", 310, 195, 400, 260, {{310, 195, 319, 199}}},
        {"wholly outside", -20, -20, -10, -10, {}},
        {"left of the picture", -30, 50, -1, 60, {}},
        {"below the picture", 10, 200, 20, 220, {}},
        {"widest", -32768, -32768, 32767, 32767, {{0, 0, 319, 199}}},
    };
    for (const RectCase& c : cases) {
        auto buffer = Filled(0);
        FillRect(*buffer, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                 static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2), 0x105);
        EXPECT_EQ(FirstDifference(*buffer, 0, c.drawn, 5), "") << c.name;
    }
}

TEST(DrawFrame, EdgesAndTheSideStepRule) {
    const RectCase cases[] = {
        {"text box frame",
         10,
         20,
         22,
         30,
         {{10, 20, 22, 20}, {10, 30, 22, 30}, {10, 21, 10, 29}, {22, 21, 22, 29}}},
        {"text cursor", 40, 12, 40, 18, {{40, 12, 40, 18}}},
        {"corners swapped",
         22,
         30,
         10,
         20,
         {{10, 20, 22, 20}, {10, 30, 22, 30}, {10, 21, 10, 29}, {22, 21, 22, 29}}},
        // One row given: the side step still sets row ymin + 1 and the bottom
        // edge lands there.
        {"flat", 10, 50, 20, 50, {{10, 50, 20, 51}}},
        {"flat on the last row", 10, 199, 20, 199, {{10, 199, 20, 199}}},
        {"past the bottom right", 300, 190, 340, 205, {{300, 190, 319, 190}, {300, 191, 300, 199}}},
        {"past the top left", -10, -5, 5, 3, {{5, 0, 5, 2}, {0, 3, 5, 3}}},
        {"around the picture", -10, -10, 330, 210, {}},
    };
    for (const RectCase& c : cases) {
        auto buffer = Filled(0);
        DrawFrame(*buffer, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                  static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2), 11);
        EXPECT_EQ(FirstDifference(*buffer, 0, c.drawn, 11), "") << c.name;
    }
}

}  // namespace
}  // namespace velm

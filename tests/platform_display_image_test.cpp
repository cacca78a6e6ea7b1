#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/display_image.h"

namespace velm {
namespace {

// Every pixel that differs, in order, whatever its place in its row and its
// eight-pixel word: the rows alike are passed over, the others searched.
TEST(DisplayImage, TakesEveryChangedPixelAndNoOther) {
    auto screen = std::make_unique<ScreenBuffer>();
    auto shown = std::make_unique<ScreenBuffer>();
    for (int i = 0; i < kScreenBytes; ++i) screen->bytes[static_cast<std::size_t>(i)] = std::uint8_t(i * 7);
    *shown = *screen;
    std::vector<std::uint32_t> changes{99};
    TakeChangedPixels(*screen, *shown, changes);
    EXPECT_TRUE(changes.empty());

    // Each in a row of its own: a row's first pixel, its last, a word's
    // every byte, neighbours across a row's edge, the picture's last pixel,
    // a whole row.
    std::vector<std::uint32_t> expected = {320,  959,  1000, 1001, 1002, 1003,
                                           1004, 1005, 1006, 1007, 1599, 1600};
    for (std::uint32_t x = 0; x < 320; ++x) expected.push_back(100 * 320 + x);
    expected.push_back(63999);
    for (const std::uint32_t i : expected) screen->bytes[i] ^= std::uint8_t(1 + i % 255);
    TakeChangedPixels(*screen, *shown, changes);
    EXPECT_EQ(changes, expected);

    expected.clear();
    std::uint32_t seed = 3;
    for (int k = 0; k < 500; ++k) {  // the rain's share, anywhere
        seed = seed * 1664525u + 1013904223u;
        expected.push_back(seed % kScreenBytes);
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    for (const std::uint32_t i : expected) screen->bytes[i] ^= std::uint8_t(1 + i % 255);
    TakeChangedPixels(*screen, *shown, changes);
    EXPECT_EQ(changes, expected);
    EXPECT_TRUE(
        std::equal(screen->bytes.begin(), screen->bytes.begin() + kScreenBytes, shown->bytes.begin()));
    TakeChangedPixels(*screen, *shown, changes);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace velm

#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <map>

namespace velm {
namespace {

TEST(PictureScaler, FitsA43PictureWithBars) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // the default window
        {1920, 1080, {240, 0, 1440, 1080}},  // pillarbox
        {800, 1000, {0, 200, 800, 600}},     // letterbox
        {2560, 1600, {213, 0, 2133, 1600}},  // HiDPI output, odd split
        {321, 240, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        const PictureRect r = FitPicture(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(PictureScaler, PrescalesToTheNextWholeMultiple) {
    EXPECT_EQ(PrescaleFactor(320, 1024), 4);
    EXPECT_EQ(PrescaleFactor(200, 768), 4);
    EXPECT_EQ(PrescaleFactor(320, 1280), 4);
    EXPECT_EQ(PrescaleFactor(320, 1281), 5);
    EXPECT_EQ(PrescaleFactor(720, 1024), 2);
    EXPECT_EQ(PrescaleFactor(400, 768), 2);
    EXPECT_EQ(PrescaleFactor(320, 200), 1);
}

TEST(PictureScaler, WholeMultiplesAreNearestNeighbour) {
    const auto taps = ScaleTaps(200, 800);
    for (int i = 0; i < 800; ++i) {
        EXPECT_EQ(taps[static_cast<std::size_t>(i)].first, i / 4);
        EXPECT_EQ(taps[static_cast<std::size_t>(i)].weight, 0u);
    }
}

// Every source line covers the same share of the output, within one
// blended pixel, and blends happen only between neighbours: no line is
// doubled while its neighbour is not, and nothing is smeared.
TEST(PictureScaler, EveryLineGetsAnEvenShare) {
    for (const auto& [source, target] :
         {std::pair{200, 768}, {320, 1024}, {400, 768}, {720, 1440}, {200, 1080}, {320, 1917}, {200, 150}}) {
        const auto taps = ScaleTaps(source, target);
        std::map<int, double> share;
        int previous = 0;
        for (const ScaleTap& t : taps) {
            EXPECT_GE(t.first, previous);
            EXPECT_TRUE(t.weight == 0 || t.second == t.first + 1) << source << "->" << target;
            share[t.first] += 1 - t.weight / 256.0;
            share[t.second] += t.weight / 256.0;
            previous = t.first;
        }
        const double even = double(target) / source;
        if (target < source) continue;  // shrinking drops lines by nature
        ASSERT_EQ(share.size(), static_cast<std::size_t>(source)) << source << "->" << target;
        for (const auto& [line, s] : share)
            EXPECT_NEAR(s, even, 0.51) << source << "->" << target << " line " << line;
    }
}

TEST(PictureScaler, RescalesOnlyTheRowsThatChanged) {
    PictureScaler scaler;
    ResizeScaler(scaler, 4, 4, 10, 10);
    std::vector<std::uint32_t> source(16, 0x000000);
    source[5] = 0xFFFFFF;  // row 1, column 1

    RowBand band = ScalePicture(scaler, source);
    EXPECT_EQ(band.first, 0);
    EXPECT_EQ(band.end, 10);
    EXPECT_EQ(scaler.output[0], 0u);
    // Output (3, 3) lies inside source pixel (1, 1) (enlarged by 3, pixels 3..5).
    EXPECT_EQ(scaler.output[3 * 10 + 3], 0xFFFFFFu);

    band = ScalePicture(scaler, source);
    EXPECT_EQ(band.end, band.first);

    source[15] = 0x123456;  // the last row only
    band = ScalePicture(scaler, source);
    EXPECT_GE(band.first, 6);
    EXPECT_EQ(band.end, 10);
    EXPECT_EQ(scaler.output[99], 0x123456u);
}

TEST(PictureScaler, BlendsEachChannelOnItsOwn) {
    PictureScaler scaler;
    ResizeScaler(scaler, 2, 1, 3, 1);  // enlarged to 4, fitted to 3: the middle pixel blends
    const std::vector<std::uint32_t> source{0xFF0000, 0x0000FF};
    ScalePicture(scaler, source);
    EXPECT_EQ(scaler.output[0], 0xFF0000u);
    EXPECT_EQ(scaler.output[1], 0x800080u);
    EXPECT_EQ(scaler.output[2], 0x0000FFu);
}

}  // namespace
}  // namespace velm

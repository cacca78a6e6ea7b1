#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "platform/picture_scaler.h"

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

// A click's point on the picture: the inverse of the fit, nothing outside it.
TEST(PictureScaler, FindsTheSourcePixelUnderAnOutputPixel) {
    const PictureRect picture{100, 50, 640, 400};
    struct Case {
        int x, y;
        std::optional<std::pair<int, int>> source;
    } cases[] = {
        {100, 50, {{0, 0}}},      {101, 51, {{0, 0}}},      {102, 52, {{1, 1}}},
        {739, 449, {{319, 199}}}, {420, 250, {{160, 100}}}, {99, 60, std::nullopt},
        {740, 60, std::nullopt},  {200, 49, std::nullopt},  {200, 450, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto point = PointInPicture(picture, c.x, c.y, 320, 200);
        EXPECT_EQ(point ? std::optional(std::pair(point->x, point->y)) : std::nullopt, c.source)
            << c.x << "," << c.y;
    }
    // 2.4 output pixels a source pixel: the first source pixel's are 0..2.
    const PictureRect odd{0, 0, 768, 480};
    EXPECT_EQ(PointInPicture(odd, 2, 0, 320, 200)->x, 0);
    EXPECT_EQ(PointInPicture(odd, 3, 0, 320, 200)->x, 1);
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

struct Scaled {
    PictureScaler scaler;
    std::vector<std::uint32_t> out;

    Scaled(int sw, int sh, int w, int h) : out(static_cast<std::size_t>(w * h), 0xDEAD) {
        ResizeScaler(scaler, sw, sh, w, h);
    }
    void scale(const std::vector<std::uint32_t>& source) {
        ScalePicture(scaler, source, {out.data(), static_cast<std::size_t>(scaler.width)});
    }
    bool inChanged(int x, int y) const {
        for (const PictureRect& r : scaler.changed)
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
        return false;
    }
};

// Frame after frame of scattered changes, some of them side by side or one
// above the other, at a size that enlarges, one that enlarges unevenly and
// one that shrinks.
TEST(PictureScaler, RedrawsJustWhatChangedAndTheSameAsAWholeRedraw) {
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{800, 600}, std::pair{200, 150}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Scaled scaled(320, 200, w, h);
        std::vector<std::uint32_t> source(320 * 200);
        std::uint32_t seed = 1;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (auto& p : source) p = next() & 0xFFFFFF;
        scaled.scale(source);
        ASSERT_EQ(scaled.scaler.changed.size(), 1u);  // the first frame goes whole

        scaled.scale(source);
        EXPECT_TRUE(scaled.scaler.changed.empty());

        Scaled whole(320, 200, w, h);
        for (int frame = 0; frame < 4; ++frame) {
            for (int k = 0; k < 600; ++k) {  // like the rain
                const std::size_t i = next() % (source.size() - 321);
                source[i] = next() & 0xFFFFFF;
                if (k % 8 == 0) source[i + 1] = next() & 0xFFFFFF;
                if (k % 8 == 1) source[i + 320] = next() & 0xFFFFFF;
            }
            const std::vector<std::uint32_t> before = scaled.out;
            scaled.scale(source);
            whole.scale(source);
            ASSERT_EQ(scaled.out, whole.out) << "frame " << frame;
            int area = 0;
            for (const PictureRect& r : scaled.scaler.changed) area += r.width * r.height;
            // At a small size the tiles hold many changes each.
            if (w >= 800) {
                EXPECT_LT(area, w * h / 2);
            }
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto i = static_cast<std::size_t>(y * w + x);
                    if (before[i] != scaled.out[i]) {
                        ASSERT_TRUE(scaled.inChanged(x, y)) << x << "," << y;
                    }
                }
            }
            whole.scaler.fresh = true;  // the whole redraw stays whole
        }

        for (auto& p : source) p ^= 0x010101;  // a fade step: every pixel
        scaled.scale(source);
        whole.scale(source);
        EXPECT_EQ(scaled.out, whole.out);
    }
}

// One pixel alone redraws just its reach: in the first and last columns and
// rows, beside the output's right edge (where a block of columns is moved
// left), and in every row of the source, so in every phase of the rows'
// ratio, at the window's and full screen's sizes, a small one and one so
// small that some source pixels show nowhere. Thirteen
// rows apart, no change reaches another's output.
TEST(PictureScaler, RedrawsAPixelAloneAsAWholeRedrawWouldAtEveryPhase) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{560, 420}, std::pair{1440, 1080},
                               std::pair{330, 206}, std::pair{100, 75}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Scaled scaled(320, 200, w, h), whole(320, 200, w, h);
        std::vector<std::uint32_t> source(320 * 200);
        std::uint32_t seed = 7;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (auto& p : source) p = next() & 0xFFFFFF;
        scaled.scale(source);
        for (int frame = 0; frame < 13; ++frame) {
            for (int y = frame; y < 200; y += 13) {
                for (const int x : {0, (y * 37 + frame * 11) % 300 + 10, 319})
                    source[static_cast<std::size_t>(y * 320 + x)] = next() & 0xFFFFFF;
            }
            if (frame == 12) source[199 * 320 + 160] = next() & 0xFFFFFF;  // the last row
            scaled.scale(source);
            whole.scaler.fresh = true;
            whole.scale(source);
            ASSERT_EQ(scaled.out, whole.out) << "frame " << frame;
        }
    }
}

// Each rectangle sent costs more than two tiles' pixels: changes along a
// row of tiles go as one rectangle across gaps of up to two tiles, and as
// two across a wider one. The source is the output's size, so that each
// source pixel reaches its own output pixel alone.
TEST(PictureScaler, JoinsChangesAcrossNarrowGapsOfARow) {
    PictureScaler scaler;
    ResizeScaler(scaler, 320, 64, 320, 64);
    std::vector<std::uint32_t> source(320 * 64, 0), out(320 * 64, 0);
    ScalePicture(scaler, source, {out.data(), 320});
    // Tiles 0 and 3 (a gap of 2), then 7 (a gap of 3), then 8; in the
    // second row of tiles, tile 3 alone.
    for (const int x : {3, 3 * 16 + 2, 7 * 16, 8 * 16 + 15})
        source[static_cast<std::size_t>(2 * 320 + x)] = 1;
    source[static_cast<std::size_t>(20 * 320 + 3 * 16 + 7)] = 1;
    ScalePicture(scaler, source, {out.data(), 320});
    ASSERT_EQ(scaler.changed.size(), 3u);
    const auto same = [](const PictureRect& r, PictureRect e) {
        return r.x == e.x && r.y == e.y && r.width == e.width && r.height == e.height;
    };
    EXPECT_TRUE(same(scaler.changed[0], {0, 0, 4 * 16, 16}));
    EXPECT_TRUE(same(scaler.changed[1], {7 * 16, 0, 2 * 16, 16}));
    EXPECT_TRUE(same(scaler.changed[2], {3 * 16, 16, 16, 16}));
    EXPECT_EQ(out, source);
}

TEST(PictureScaler, WritesIntoATargetWithItsOwnPitch) {
    PictureScaler scaler;
    ResizeScaler(scaler, 4, 4, 10, 10);
    std::vector<std::uint32_t> source(16, 0), surface(12 * 10, 0xAAAAAA);
    source[5] = 0xFFFFFF;  // row 1, column 1
    ScalePicture(scaler, source, {surface.data() + 1, 12});
    EXPECT_EQ(surface[0], 0xAAAAAAu);   // left of the picture: untouched
    EXPECT_EQ(surface[11], 0xAAAAAAu);  // right of it
    EXPECT_EQ(surface[1], 0u);
    // Output (3, 3) lies inside source pixel (1, 1), enlarged by 3 to pixels 3..5.
    EXPECT_EQ(surface[3 * 12 + 1 + 3], 0xFFFFFFu);
}

TEST(PictureScaler, BlendsEachChannelOnItsOwn) {
    Scaled scaled(2, 1, 3, 1);  // enlarged to 4, fitted to 3: the middle pixel blends
    scaled.scale({0xFF0000, 0x0000FF});
    EXPECT_EQ(scaled.out, (std::vector<std::uint32_t>{0xFF0000, 0x800080, 0x0000FF}));
}

}  // namespace
}  // namespace velm

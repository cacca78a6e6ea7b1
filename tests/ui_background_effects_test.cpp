#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/loaders.h"
#include "app/startup.h"
#include "data/record_ids.h"
#include "platform/random.h"
#include "test_machine.h"
#include "ui/background_effects.h"

namespace velm {
namespace {

int Below(RandomSequence& r, int n) {
    return static_cast<int>(std::floor(r.next() * n));
}

// The headless platform's fixed sequence gives these drops; the order of the
// draws (column, head, gap per drop) is part of what they pin.
TEST(Rain, StartDrawsColumnHeadGapPerDropAndClamps) {
    test::Machine m;
    App& app = *m.app;
    StartRain(app.rainDrops, app.platform);
    struct Pinned {
        std::size_t drop;
        std::int16_t x, head, tail;
    };
    const Pinned pinned[] = {
        {1, 16, 68, 63},      {2, 156, 117, 113}, {4, 263, 0, -5},  // a tail above the screen
        {32, 303, 199, 199},                                        // head 202 and tail clamped
        {198, 127, 199, 194},                                       // head 200 clamped, tail not
        {300, 6, 124, 124},
    };
    for (const Pinned& p : pinned) {
        const RainDrop& d = app.rainDrops[p.drop];
        EXPECT_EQ(d.x, p.x) << p.drop;
        EXPECT_EQ(d.head, p.head) << p.drop;
        EXPECT_EQ(d.tail, p.tail) << p.drop;
    }
    int atBottom = 0;
    for (std::size_t i = 1; i <= 300; ++i) {
        const RainDrop& d = app.rainDrops[i];
        EXPECT_TRUE(d.x >= 0 && d.x < 320) << i;
        EXPECT_LE(d.head, 199) << i;
        EXPECT_TRUE(d.head - d.tail >= 0 && d.head - d.tail <= 7) << i;
        atBottom += d.head == 199;
    }
    EXPECT_GT(atBottom, 1);  // the clamp was exercised
    EXPECT_EQ(app.rainDrops[0].x, 0);
    EXPECT_EQ(app.rainDrops[0].head, 0);
    EXPECT_TRUE(std::all_of(app.backgroundBuffer.bytes.begin(), app.backgroundBuffer.bytes.end(),
                            [](auto v) { return v == 0; }));
}

// One drop under test in drop 1; the other 299 sit in a column of logo
// pixels, where they neither paint nor erase.
class RainStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int y = 0; y < kScreenHeight; ++y) bg().at(319, y) = 5;
        for (std::size_t i = 2; i <= 300; ++i) app.rainDrops[i] = {319, 0, -30000};
    }
    ScreenBuffer& bg() { return app.backgroundBuffer; }
    RainDrop& drop() { return app.rainDrops[1]; }

    test::Machine m;
    App& app = *m.app;
};

TEST_F(RainStepTest, HeadPaintsOnlyBlackAndTailErasesOnlyMarkers) {
    struct Case {
        const char* name;
        std::uint8_t headPixel, tailPixel;
        std::uint8_t headAfter, tailAfter;
    };
    const Case cases[] = {
        {"black and marker", 0, 25, 25, 0},
        {"logo under both", 6, 7, 6, 7},
        {"marker under the head", 25, 0, 25, 0},
        {"colour 9 is logo, not a marker", 9, 9, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop() = {10, 50, 46};
        bg().at(10, 51) = c.headPixel;
        bg().at(10, 46) = c.tailPixel;
        RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
        EXPECT_EQ(bg().at(10, 51), c.headAfter);
        EXPECT_EQ(bg().at(10, 46), c.tailAfter);
        EXPECT_EQ(drop().head, 51);
        EXPECT_EQ(drop().tail, 47);
        EXPECT_EQ(drop().x, 10);
    }
}

TEST_F(RainStepTest, HeadStopsAtTheBottomRow) {
    drop() = {20, 199, 196};
    RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
    EXPECT_EQ(drop().head, 199);
    EXPECT_EQ(drop().tail, 197);
    EXPECT_EQ(bg().at(20, 199), kRainMarker);
}

TEST_F(RainStepTest, TailAboveTheScreenTouchesNothing) {
    drop() = {30, -1, -5};
    RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
    EXPECT_EQ(drop().head, 0);
    EXPECT_EQ(drop().tail, -4);
    EXPECT_EQ(bg().at(30, 0), kRainMarker);
}

TEST_F(RainStepTest, EndedDropErasesItsMarkerAndRestarts) {
    int draws = 0;
    for (const std::uint8_t under : {kRainMarker, std::uint8_t{4}}) {
        drop() = {40, 199, 199};
        bg().at(40, 199) = under;
        RandomSequence mirror;
        for (int i = 0; i < draws; ++i) mirror.next();
        const int tail = -Below(mirror, 5) - 3;
        const int x = Below(mirror, 320);  // drawn after the tail
        draws += 2;
        RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
        EXPECT_EQ(bg().at(40, 199), under == kRainMarker ? 0 : under);
        EXPECT_EQ(drop().head, -1);
        EXPECT_EQ(drop().tail, tail);
        EXPECT_EQ(drop().x, x);
    }
}

TEST_F(RainStepTest, ClampedStartRestartsAtOnce) {
    // Head 205 with a gap of 3 became head 199, tail 199 at the start.
    drop() = {50, 199, 199};
    bg().at(50, 199) = 0;
    RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
    EXPECT_EQ(drop().head, -1);
    EXPECT_EQ(bg().at(50, 199), 0);
}

TEST_F(RainStepTest, StreakFallsAndLeavesNothingBehind) {
    drop() = {60, -1, -5};
    bg().at(60, 120) = 3;  // a logo pixel in the way
    for (int step = 1; step <= 200; ++step) {
        RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
        int lit = 0;
        for (int y = 0; y < kScreenHeight; ++y) lit += bg().at(60, y) == kRainMarker;
        if (step >= 5) {
            EXPECT_EQ(lit, 5 - (drop().head >= 120 && drop().tail <= 120)) << step;
        }
    }
    EXPECT_EQ(bg().at(60, 120), 3);
    for (int step = 0; step < 120 && drop().head != -1; ++step)
        RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
    EXPECT_EQ(drop().head, -1);
    for (int y = 0; y < kScreenHeight; ++y) EXPECT_EQ(bg().at(60, y), y == 120 ? 3 : 0) << y;
}

TEST_F(RainStepTest, OverlappingDropsShareMarkers) {
    drop() = {70, 20, 17};
    app.rainDrops[2] = {70, 18, 15};
    for (int y = 15; y <= 20; ++y) bg().at(70, y) = kRainMarker;
    RainStep(app.rainDrops, app.backgroundBuffer,
             app.platform);  // drop 1 paints 21 and erases 17, which drop 2 had painted
    EXPECT_EQ(bg().at(70, 21), kRainMarker);
    EXPECT_EQ(bg().at(70, 17), 0);
    EXPECT_EQ(bg().at(70, 15), 0);  // drop 2's own tail
    EXPECT_EQ(bg().at(70, 19), kRainMarker);
}

TEST(Rain, ChangesOnlyBlackAndMarkers) {
    test::Machine m;
    App& app = *m.app;
    for (int i = 0; i < kScreenBytes; i += 3)
        app.backgroundBuffer.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + i % 15);
    const ScreenBuffer logo = app.backgroundBuffer;
    StartRain(app.rainDrops, app.platform);
    for (int step = 0; step < 600; ++step) RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
    int markers = 0;
    for (int i = 0; i < kScreenBytes; ++i) {
        const auto before = logo.bytes[static_cast<std::size_t>(i)];
        const auto after = app.backgroundBuffer.bytes[static_cast<std::size_t>(i)];
        if (before != 0)
            ASSERT_EQ(after, before) << i;
        else
            ASSERT_TRUE(after == 0 || after == kRainMarker) << i;
        markers += after == kRainMarker;
    }
    EXPECT_GT(markers, 300);
}

// The whole program on the headless clock, seen through its raw screen
// captures: the low four bits of a screen byte are the background layer.
class ScrollInAndRain : public ::testing::Test {
protected:
    static constexpr int kFirstPassTick = 111;  // the intro ends here

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("velm_rain_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        HeadlessOptions options;
        std::string script = "wait " + std::to_string(kFirstPassTick);
        for (int pass = 1; pass <= kPasses + 1; ++pass) script += " shot p" + std::to_string(pass);
        script += " Esc";
        options.script = std::get<KeyScript>(ParseKeyScript(script));
        options.shotsDirectory = dir.string();
        HeadlessPlatform platform(std::move(options));
        auto app = std::make_unique<App>(platform);
        ASSERT_EQ(RunProgram(*app), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The shot taken at tick 111 + p shows what pass p composed (pass p
    // runs at tick 110 + p).
    ScreenBuffer Background(int pass) {
        // append: GCC 12 at -O2 takes "x" + string for an overlapping copy (-Wrestrict)
        std::ifstream f(dir / std::string("p").append(std::to_string(pass + 1)).append(".raw"),
                        std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(raw.size(), static_cast<std::size_t>(kScreenBytes + 768));
        ScreenBuffer b;
        for (std::size_t i = 0; i < kScreenBytes && i < raw.size(); ++i)
            b.bytes[i] = static_cast<std::uint8_t>(raw[i] & 0x0F);
        return b;
    }

    static constexpr int kPasses = 95;
    std::filesystem::path dir;
};

// The logo as start-up renders it, and the rain predicted on a machine of
// its own that takes the same random numbers.
struct Prediction {
    Prediction() {
        app.platform.setGraphicsMode();
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
        restore(app.store, kLogoRecord);
        RenderAnsi(app.store, app.assets.cellPatterns, app.backgroundBuffer);
        logo = app.backgroundBuffer;
        StartRain(app.rainDrops, app.platform);
        for (int i = 0; i < 80; ++i) ScrollDown(app.backgroundBuffer);
    }
    test::Machine m;
    App& app = *m.app;
    ScreenBuffer logo;
};

TEST_F(ScrollInAndRain, LogoSlidesEightyRowsThenRainFalls) {
    Prediction p;
    for (int pass = 0; pass <= 80; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const ScreenBuffer shown = Background(pass);
        const int down = std::max(pass - 1, 0);  // composed before the scroll
        int mismatches = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                mismatches += shown.at(x, y) != (y < down ? 0 : (p.logo.at(x, y - down) & 0x0F));
        ASSERT_EQ(mismatches, 0);
    }
    int lastRain = 0;
    for (int pass = 81; pass <= kPasses; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        RainStep(p.app.rainDrops, p.app.backgroundBuffer, p.app.platform);
        const ScreenBuffer shown = Background(pass);
        int rain = 0, mismatches = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const int logo = y < 80 ? 0 : p.logo.at(x, y - 80);
                const int v = shown.at(x, y);
                if (logo != 0)
                    mismatches += v != logo;
                else if (v != 0)
                    rain += v == (kRainMarker & 0x0F);
                mismatches += v != (p.app.backgroundBuffer.at(x, y) & 0x0F);
            }
        ASSERT_EQ(mismatches, 0);
        EXPECT_GT(rain, 0);
        if (pass <= 84) {
            EXPECT_GT(rain, lastRain);  // streaks still growing
        }
        lastRain = rain;
    }
    EXPECT_GT(lastRain, 900);
}

}  // namespace
}  // namespace velm

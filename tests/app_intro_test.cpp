// The two palettes, the fades and their pacing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/intro.h"
#include "app/loaders.h"
#include "gfx/palette.h"
#include "output/closing_sequence.h"
#include "platform/null/null_platform.h"
#include "state/app.h"
#include "state/platform.h"

namespace velm {
namespace {

struct PaletteWrite {
    int index, red, green, blue;
    std::int64_t tick;
};

// A machine that remembers every palette write and the tick it came at. With
// `slowDisplay` writing entry 255 takes a whole tick.
class PaletteRecorder final : public NullPlatform {
public:
    void setPaletteEntry(int index, int red, int green, int blue) override {
        writes.push_back({index, red, green, blue, tick});
        if (slowDisplay && index == 255) ++tick;
    }
    std::int64_t clock() override { return tick; }
    void waitForClockChange(std::int64_t stored) override {
        if (tick == stored) ++tick;
    }

    std::vector<PaletteWrite> writes;
    std::int64_t tick = 0;
    bool slowDisplay = false;
};

struct Recorded {
    PaletteRecorder platform;
    App app{platform};
};

TEST(LoadPalettes, FormAndLogoEntries) {
    Recorded r;
    LoadPalettes(r.app.store, r.app.assets.formPalette, r.app.assets.logoPalette);
    EXPECT_TRUE(r.platform.writes.empty()) << "loading does not touch the display";
    struct Case {
        const Palette& palette;
        int entry;
        std::array<std::int16_t, 3> rgb;
    };
    const Palette& form = r.app.assets.formPalette;
    const Palette& logo = r.app.assets.logoPalette;
    const Case cases[] = {
        {form, 0x10, {0, 0, 42}},   // form colour over black: full brightness
        {form, 0x01, {0, 0, 14}},   // no form pixel: 35 % of the background
        {form, 0x12, {0, 14, 27}},  // 65 % form over 35 % background
        {form, 0x7F, {49, 49, 49}}, {form, 0xF9, {48, 48, 63}}, {form, 0xF0, {63, 63, 63}},
        {form, 0x0F, {22, 22, 22}}, {form, 0x00, {0, 0, 0}},    {logo, 6, {42, 21, 0}},  // the base colours
        {logo, 9, {21, 21, 63}},    {logo, 16, {0, 0, 0}},  // the mode's default: greys,
        {logo, 23, {24, 24, 24}},   {logo, 31, {63, 63, 63}},   {logo, 32, {0, 0, 63}},  // hue runs,
        {logo, 37, {63, 0, 47}},    {logo, 44, {63, 63, 0}},    {logo, 55, {0, 16, 63}},
        {logo, 56, {31, 31, 63}},   {logo, 80, {45, 45, 63}},   {logo, 104, {0, 0, 28}},
        {logo, 129, {17, 14, 28}},  // 24 hues past 104: the second saturation
        {logo, 176, {0, 0, 16}},    {logo, 247, {11, 12, 16}},  {logo, 248, {0, 0, 0}},  // and eight blacks
        {logo, 255, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.palette.entries[static_cast<std::size_t>(c.entry)], c.rgb)
            << (&c.palette == &form ? "palette 1" : "palette 2") << " entry " << c.entry;
}

TEST(LoadPalettes, LastDimStepEqualsTheFormPaletteOverBlackForm) {
    // The switch to palette 1 after the dim must not show: its entries 0..15
    // are the logo colours at 35 %.
    Recorded r;
    LoadPalettes(r.app.store, r.app.assets.formPalette, r.app.assets.logoPalette);
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(r.app.assets.formPalette.entries[i][c],
                      r.app.assets.logoPalette.entries[i][c] * 35 / 100)
                << i;
}

// One entry per component value the worked examples name.
Palette Probe() {
    Palette p;
    p.entries[0] = {0, 42, 63};
    p.entries[1] = {21, 0, 0};
    p.entries[255] = {63, 63, 63};
    return p;
}

// The writes made while the clock read `tick`.
std::vector<PaletteWrite> WritesAt(const PaletteRecorder& platform, std::int64_t tick) {
    std::vector<PaletteWrite> out;
    for (const PaletteWrite& w : platform.writes)
        if (w.tick == tick) out.push_back(w);
    return out;
}

void ExpectWholeStep(const std::vector<PaletteWrite>& step, std::int64_t tick) {
    ASSERT_EQ(step.size(), 256u) << "tick " << tick;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(step[static_cast<std::size_t>(i)].index, i) << "tick " << tick;
}

TEST(FadeFromWhite, SixtyFiveStepsOneTickEach) {
    Recorded r;
    FadeFromWhite(r.app.platform, Probe());
    EXPECT_EQ(r.platform.tick, 65);
    EXPECT_EQ(r.platform.writes.size(), 65u * 256u);
    struct Case {
        int step;  // 64 first, at tick 0
        std::array<int, 3> entry0;
        int entry1red;
    };
    const Case cases[] = {
        {64, {63, 63, 63}, 63},  // all white
        {32, {31, 52, 63}, 42},
        {1, {0, 42, 63}, 21},  // the same as step 0
        {0, {0, 42, 63}, 21},  // the palette exactly
    };
    for (const Case& c : cases) {
        const std::int64_t tick = 64 - c.step;
        const auto step = WritesAt(r.platform, tick);
        ExpectWholeStep(step, tick);
        EXPECT_EQ((std::array<int, 3>{step[0].red, step[0].green, step[0].blue}), c.entry0)
            << "step " << c.step;
        EXPECT_EQ(step[1].red, c.entry1red) << "step " << c.step;
        EXPECT_EQ(step[255].blue, 63) << "step " << c.step;
    }
}

TEST(DimPalette, ThirteenStepsFrom95To35Percent) {
    Recorded r;
    DimPalette(r.app.platform, Probe());
    EXPECT_EQ(r.platform.tick, 13);
    EXPECT_EQ(r.platform.writes.size(), 13u * 256u);
    struct Case {
        int percent;
        int of63, of42, of21;
    };
    const Case cases[] = {{95, 59, 39, 19}, {50, 31, 21, 10}, {35, 22, 14, 7}};
    for (const Case& c : cases) {
        const std::int64_t tick = (95 - c.percent) / 5;
        const auto step = WritesAt(r.platform, tick);
        ExpectWholeStep(step, tick);
        EXPECT_EQ(step[0].blue, c.of63) << c.percent;
        EXPECT_EQ(step[0].green, c.of42) << c.percent;
        EXPECT_EQ(step[1].red, c.of21) << c.percent;
    }
}

TEST(FadeStep, StoresTheClockBeforeWriting) {
    // On a display slower than a tick every step ends at the tick that passed
    // while it wrote, instead of waiting for another one.
    Recorded r;
    r.platform.slowDisplay = true;
    FadeFromWhite(r.app.platform, Probe());
    EXPECT_EQ(r.platform.tick, 65);
    DimPalette(r.app.platform, Probe());
    EXPECT_EQ(r.platform.tick, 65 + 13);
}

TEST(IntroFade, FadePauseDimThenTheFormPalette) {
    Recorded r;
    LoadPalettes(r.app.store, r.app.assets.formPalette, r.app.assets.logoPalette);
    IntroFade(r.app.platform, r.app.assets.logoPalette, r.app.assets.formPalette);
    EXPECT_EQ(r.platform.tick, 65 + 18 + 13);
    EXPECT_EQ(r.platform.writes.size(), (65u + 13u + 1u) * 256u);
    for (std::int64_t tick = 65; tick < 65 + 18; ++tick)
        EXPECT_TRUE(WritesAt(r.platform, tick).empty()) << tick;
    // The dim starts from palette 2 after the pause; palette 1 follows the last
    // dim step without a wait.
    const auto firstDim = WritesAt(r.platform, 65 + 18);
    ExpectWholeStep(firstDim, 65 + 18);
    EXPECT_EQ(firstDim[15].red, 59);
    const auto last = WritesAt(r.platform, 96);
    ExpectWholeStep(last, 96);
    for (std::size_t i = 0; i < 256; ++i) {
        const auto& e = r.app.assets.formPalette.entries[i];
        ASSERT_EQ((std::array<int, 3>{last[i].red, last[i].green, last[i].blue}),
                  (std::array<int, 3>{e[0], e[1], e[2]}))
            << i;
    }
}

TEST(PaletteWithoutWait, BlackOutGreyRampAndSet) {
    Recorded r;
    BlackOutBaseColours(r.app.platform);
    ASSERT_EQ(r.platform.writes.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const PaletteWrite& w = r.platform.writes[static_cast<std::size_t>(i)];
        EXPECT_EQ(w.index, i);
        EXPECT_EQ(w.red + w.green + w.blue, 0) << i;
    }
    r.platform.writes.clear();
    SetGreyRamp(r.app.platform);
    ExpectWholeStep(r.platform.writes, 0);
    struct Case {
        int entry, level;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{128, 32}, Case{255, 63}}) {
        const PaletteWrite& w = r.platform.writes[static_cast<std::size_t>(c.entry)];
        EXPECT_EQ((std::array<int, 3>{w.red, w.green, w.blue}),
                  (std::array<int, 3>{c.level, c.level, c.level}))
            << c.entry;
    }
    r.platform.writes.clear();
    SetPalette(r.app.platform, Probe());
    ExpectWholeStep(r.platform.writes, 0);
    EXPECT_EQ(r.platform.writes[0].green, 42);
    EXPECT_EQ(r.platform.tick, 0);
}

}  // namespace
}  // namespace velm

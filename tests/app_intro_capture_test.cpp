// The intro as the headless driver captures it: black, white, the logo
// palette, the dim, the form palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "state/app.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using Rgb256 = std::array<std::array<int, 3>, 256>;

struct Capture {
    std::string screen;  // 64,000 indexes
    Rgb256 palette{};
};

Capture ReadCapture(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Capture c;
    if (raw.size() != kScreenBytes + 768u) return c;
    c.screen = raw.substr(0, kScreenBytes);
    for (std::size_t i = 0; i < 768; ++i)
        c.palette[i / 3][i % 3] = static_cast<std::uint8_t>(raw[kScreenBytes + i]);
    return c;
}

template <typename Component>
Rgb256 Applied(const Rgb256& p, Component component) {
    Rgb256 out{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t k = 0; k < 3; ++k) out[i][k] = component(p[i][k]);
    return out;
}

Rgb256 Of(const Palette& p) {
    Rgb256 out{};
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t k = 0; k < 3; ++k) out[i][k] = p.entries[i][k];
    return out;
}

class Intro : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory = fs::temp_directory_path() / ("velm_intro_" + std::to_string(::getpid()));
        fs::create_directories(directory);
        std::ostringstream script;
        std::int64_t tick = 0;
        for (const int shot : kShots) {
            if (shot > tick) script << "wait " << shot - tick << "\n";
            script << "shot t" << shot << "\n";
            tick = shot + 1;
        }
        script << "Esc\n";
        HeadlessOptions options;
        options.script = std::get<KeyScript>(ParseKeyScript(script.str()));
        options.shotsDirectory = directory.string();
        HeadlessPlatform platform(options);
        App app(platform);
        exitCode = RunProgram(app);
        formPalette = Of(app.assets.formPalette);
        logoPalette = Of(app.assets.logoPalette);
        for (const int shot : kShots)
            // append: GCC 12 at -O2 takes "x" + string for an overlapping copy (-Wrestrict)
            captures[shot] =
                ReadCapture(directory / std::string("t").append(std::to_string(shot)).append(".raw"));
    }
    static void TearDownTestSuite() { fs::remove_all(directory); }

    static constexpr int kShots[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12, 13,
                                     14, 15, 16, 17, 48, 79, 80, 97, 98, 99, 111, 112};
    static inline fs::path directory;
    static inline int exitCode = -1;
    static inline std::map<int, Capture> captures;
    static inline Rgb256 formPalette{}, logoPalette{};
};

TEST_F(Intro, BlackFromTheModeSwitchUntilTheFade) {
    EXPECT_EQ(exitCode, 0);
    for (int tick = 1; tick <= 15; ++tick) {
        const Capture& c = captures[tick];
        ASSERT_EQ(c.screen.size(), static_cast<std::size_t>(kScreenBytes)) << "tick " << tick;
        for (std::size_t i = 0; i < c.screen.size(); ++i) {
            const auto& rgb = c.palette[static_cast<std::uint8_t>(c.screen[i])];
            ASSERT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << "tick " << tick << ", pixel " << i;
        }
    }
}

TEST_F(Intro, WhiteThenTheLogoPaletteOneStepPerTick) {
    for (const auto& entry : captures[16].palette) ASSERT_EQ(entry, (std::array<int, 3>{63, 63, 63}));
    // Step i is shown from tick 80 - i on.
    const auto step = [](int i) { return [i](int v) { return v + (63 - v) * i / 64; }; };
    EXPECT_EQ(captures[17].palette, Applied(logoPalette, step(63)));
    EXPECT_EQ(captures[48].palette, Applied(logoPalette, step(32)));
    EXPECT_EQ(captures[79].palette, logoPalette);
    EXPECT_EQ(captures[80].palette, logoPalette);
    EXPECT_EQ(captures[97].palette, logoPalette) << "the pause";
    EXPECT_EQ(captures[98].palette, logoPalette) << "the pause";
}

TEST_F(Intro, DimThenTheFormPalette) {
    const auto dim = [](int percent) { return [percent](int v) { return v * percent / 100; }; };
    EXPECT_EQ(captures[99].palette, Applied(logoPalette, dim(95)));
    EXPECT_EQ(captures[111].palette, Applied(logoPalette, dim(35)));
    EXPECT_EQ(captures[112].palette, formPalette) << "in force when the first form is composed";
}

}  // namespace
}  // namespace velm

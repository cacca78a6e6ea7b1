// The two palettes and the paced fades of the intro.
#pragma once

#include <array>
#include <cstdint>

namespace velm {

struct App;

// 256 entries of red, green, blue, each 0..63.
struct Palette {
    std::array<std::array<std::int16_t, 3>, 256> entries{};
};

void BlackOutBaseColours(App& app);
void LoadPalettes(App& app);
void SetPalette(App& app, const Palette& palette);
void FadeFromWhite(App& app, const Palette& palette);
void DimPalette(App& app, const Palette& palette);
void IntroFade(App& app);
void SetGreyRamp(App& app);

}  // namespace velm

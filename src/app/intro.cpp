#include "app/intro.h"

#include "gfx/palette.h"
#include "state/platform.h"
#include "state/tick_wait.h"

namespace velm {

namespace {

constexpr int kIntroPauseTicks = 18;

// Writes every entry through `component`, then waits for the next tick.
template <typename Transform>
void FadeStep(Platform& platform, const Palette& palette, Transform component) {
    const std::int64_t stored = platform.clock();
    for (int i = 0; i < 256; ++i) {
        const auto& e = palette.entries[static_cast<std::size_t>(i)];
        platform.setPaletteEntry(i, component(e[0]), component(e[1]), component(e[2]));
    }
    WaitForTick(platform, stored);
}

}  // namespace

void BlackOutBaseColours(Platform& platform) {
    for (int i = 0; i < 16; ++i) platform.setPaletteEntry(i, 0, 0, 0);
}

void SetPalette(Platform& platform, const Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        const auto& e = palette.entries[static_cast<std::size_t>(i)];
        platform.setPaletteEntry(i, e[0], e[1], e[2]);
    }
}

void FadeFromWhite(Platform& platform, const Palette& palette) {
    for (int i = 64; i >= 0; --i) FadeStep(platform, palette, [i](int v) { return v + ((63 - v) * i) / 64; });
}

void DimPalette(Platform& platform, const Palette& palette) {
    for (int i = 95; i >= 35; i -= 5) FadeStep(platform, palette, [i](int v) { return (v * i) / 100; });
}

void IntroFade(Platform& platform, const Palette& logoPalette, const Palette& formPalette) {
    FadeFromWhite(platform, logoPalette);
    WaitTicks(platform, kIntroPauseTicks);
    DimPalette(platform, logoPalette);
    SetPalette(platform, formPalette);
}

}  // namespace velm

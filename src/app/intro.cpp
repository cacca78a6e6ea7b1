#include "app/intro.h"

#include "state/app.h"
#include "state/tick_wait.h"

namespace velm {

namespace {

constexpr int kIntroPauseTicks = 18;

// Writes every entry through `component`, then waits for the next tick.
template <typename Transform>
void FadeStep(App& app, const Palette& palette, Transform component) {
    const std::int64_t stored = app.platform.clock();
    for (int i = 0; i < 256; ++i) {
        const auto& e = palette.entries[static_cast<std::size_t>(i)];
        app.platform.setPaletteEntry(i, component(e[0]), component(e[1]), component(e[2]));
    }
    WaitForTick(app, stored);
}

}  // namespace

void BlackOutBaseColours(App& app) {
    for (int i = 0; i < 16; ++i) app.platform.setPaletteEntry(i, 0, 0, 0);
}

void SetPalette(App& app, const Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        const auto& e = palette.entries[static_cast<std::size_t>(i)];
        app.platform.setPaletteEntry(i, e[0], e[1], e[2]);
    }
}

void FadeFromWhite(App& app, const Palette& palette) {
    for (int i = 64; i >= 0; --i) FadeStep(app, palette, [i](int v) { return v + ((63 - v) * i) / 64; });
}

void DimPalette(App& app, const Palette& palette) {
    for (int i = 95; i >= 35; i -= 5) FadeStep(app, palette, [i](int v) { return (v * i) / 100; });
}

void IntroFade(App& app) {
    FadeFromWhite(app, app.logoPalette);
    WaitTicks(app, kIntroPauseTicks);
    DimPalette(app, app.logoPalette);
    SetPalette(app, app.formPalette);
}

}  // namespace velm

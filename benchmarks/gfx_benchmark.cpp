// The whole-buffer primitives and a full-screen redraw, against a plain copy
// of the same 64,000 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/loaders.h"
#include "gfx/button_images.h"
#include "gfx/screen_buffer.h"
#include "gfx/text_font.h"
#include "platform/null/null_platform.h"
#include "state/app.h"

namespace velm {
namespace {

// Buffers with something in them, so no pass sees only zeros.
struct Layers {
    Layers() {
        for (int i = 0; i < kScreenBytes; ++i) {
            background->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7) % 26);
            form->bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i / 320 + i) % 17);
        }
    }
    std::unique_ptr<ScreenBuffer> background = std::make_unique<ScreenBuffer>();
    std::unique_ptr<ScreenBuffer> form = std::make_unique<ScreenBuffer>();
    std::unique_ptr<ScreenBuffer> screen = std::make_unique<ScreenBuffer>();
};

void BM_Memcpy64000(benchmark::State& state) {
    Layers l;
    for (auto _ : state) {
        std::memcpy(l.screen->bytes.data(), l.background->bytes.data(), kScreenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_Memcpy64000);

void BM_Compose(benchmark::State& state) {
    Layers l;
    for (auto _ : state) {
        Compose(*l.background, *l.form, *l.screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_Compose);

void BM_ScrollDown(benchmark::State& state) {
    Layers l;
    for (auto _ : state) {
        ScrollDown(*l.background);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_ScrollDown);

void BM_BlurUp(benchmark::State& state) {
    Layers l;
    for (auto _ : state) {
        BlurUp(*l.screen);  // same work whatever the values
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BlurUp);

// A form layer painted full: 25 lines of 53 characters and the six buttons,
// then composed.
void BM_FullScreenRedraw(benchmark::State& state) {
    NullPlatform platform;
    auto app = std::make_unique<App>(platform);
    LoadImages((*app).store, (*app).assets.imageStore, (*app).assets.imageOffsets);
    LoadFont((*app).platform, (*app).store, (*app).assets.cellPatterns, (*app).assets.textFont);
    Layers l;
    std::string line;
    for (int i = 0; i < 53; ++i) line += "velmire.appgen: 0123456789 () [] the quick brown fox"[i % 52];
    for (auto _ : state) {
        ClearBuffer(*l.form);
        for (int row = 0; row < 25; ++row)
            DrawText(app->assets.textFont, *l.form, line, 0, static_cast<std::int16_t>(row * 8),
                     static_cast<ColourMode>(row % 4 - 1));
        for (int n = 1; n <= 6; ++n)
            DrawSprite(*l.form, app->assets.imageStore, app->assets.imageOffsets[static_cast<std::size_t>(n)],
                       static_cast<std::int16_t>(20 + (n - 1) % 3 * 100),
                       static_cast<std::int16_t>(n <= 3 ? 110 : 160));
        Compose(*l.background, *l.form, *l.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullScreenRedraw);

}  // namespace
}  // namespace velm

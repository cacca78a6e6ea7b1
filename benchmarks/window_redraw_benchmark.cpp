// What the window does with a tick of rain on form 1: the pass's rain and
// compose alone, then with the redraw as the window does it (the changed
// pixels found on the screen bytes, converted and scaled into a 1024 x 768
// picture), and with the whole screen converted and searched for changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/loaders.h"
#include "data/data_store.h"
#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "platform/graphics_mode.h"
#include "platform/null/null_platform.h"
#include "platform/picture_scaler.h"
#include "platform/random.h"
#include "platform/shown_display.h"
#include "state/app.h"
#include "ui/background_effects.h"
#include "ui/form_painter.h"

namespace velm {
namespace {

struct RainyPlatform : NullPlatform {
    double random() override { return sequence.next(); }
    RandomSequence sequence;
};

constexpr int kWidth = 1024, kHeight = 768;

// Form 1 over the logo, the rain long under way, a picture on show, through
// the display the window keeps.
struct Form1 {
    explicit Form1(int outputWidth = kWidth, int outputHeight = kHeight)
        : width(outputWidth), target(static_cast<std::size_t>(outputWidth * outputHeight)) {
        LoadImages((*app).store, (*app).assets.imageStore, (*app).assets.imageOffsets);
        FormScriptParser(app->forms, app->store, app->assets.imageOffsets);
        LoadFont((*app).platform, (*app).store, (*app).assets.cellPatterns, (*app).assets.textFont);
        restore(app->store, kLogoRecord);
        RenderAnsi((*app).store, (*app).assets.cellPatterns, app->backgroundBuffer);
        app->currentForm = 1;
        app->focusNumber = 1;
        PaintForm((*app).assets, (*app).forms, 1, app->formBuffer);
        StartRain((*app).rainDrops, (*app).platform);
        for (int i = 0; i < 300; ++i) RainStep((*app).rainDrops, (*app).backgroundBuffer, (*app).platform);
        SetGraphicsMode(display);
        pass();
        ResizeScaler(scaler, kScreenWidth, kScreenHeight, outputWidth, outputHeight);
        redraw();
    }
    void pass() {
        RainStep((*app).rainDrops, (*app).backgroundBuffer, (*app).platform);
        Compose(app->backgroundBuffer, app->formBuffer, display.screen);
    }
    void redraw() {
        UpdatePixels(display, 0);
        ScaleFrame(scaler, display.pixels, display.changesKnown ? &display.changedPixels : nullptr,
                   {target.data(), static_cast<std::size_t>(width)});
    }
    RainyPlatform platform;
    std::unique_ptr<App> app = std::make_unique<App>(platform);
    ShownDisplay display;
    PictureScaler scaler;
    int width;
    std::vector<std::uint32_t> target;
};

void BM_RainPass(benchmark::State& state) {
    Form1 f;
    for (auto _ : state) {
        f.pass();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RainPass);

// Arg 1: the changed pixels found and scaled alone, as the window does;
// arg 0: the whole picture made anew and searched by the scaler instead.
void BM_RainPassRedraw(benchmark::State& state) {
    Form1 f;
    const bool changesOnly = state.range(0) == 1;
    for (auto _ : state) {
        f.pass();
        if (!changesOnly) f.display.changed = true;
        f.redraw();
        benchmark::ClobberMemory();
    }
    if (changesOnly) state.counters["pixels"] = static_cast<double>(f.display.changedPixels.size());
}
BENCHMARK(BM_RainPassRedraw)->ArgName("changesOnly")->Arg(1)->Arg(0);

// A tick of rain as the window has it: a tick after the last, when other
// programs have long since filled the processor's caches with their own
// data (here: 64 MiB written between the ticks, untimed). Arg: the
// picture's width at 4:3 (640: a 640 x 480 window; 1440: full screen at
// 1920 x 1080).
void BM_RainTickColdCaches(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    Form1 f(width, width * 3 / 4);
    std::vector<std::uint64_t> others(std::size_t{8} << 20);
    std::uint64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (std::uint64_t& word : others) word += round;
        benchmark::DoNotOptimize(others.data());
        state.ResumeTiming();
        f.pass();
        f.redraw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RainTickColdCaches)->ArgName("width")->Arg(640)->Arg(1440)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velm

// The work of one event-loop pass on form 2 with the focus on a check box:
// a quiet pass (no key, no phase change), and the focus blink when it draws.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "platform/null/null_platform.h"
#include "state/app.h"
#include "ui/background_effects.h"
#include "ui/form_painter.h"

namespace velm {
namespace {

// Form 2 painted, check box 1 focused and drawn, the rain falling; the
// clock stands still, so no blink period passes by itself.
struct Form2 {
    Form2() {
        LoadImages((*app).store, (*app).assets.imageStore, (*app).assets.imageOffsets);
        FormScriptParser(app->forms, app->store, app->assets.imageOffsets);
        LoadFont((*app).platform, (*app).store, (*app).assets.cellPatterns, (*app).assets.textFont);
        app->currentForm = 2;
        app->focusNumber = 24;
        PaintForm((*app).assets, (*app).forms, 2, app->formBuffer);
        StartRain((*app).rainDrops, (*app).platform);
        BlinkFocus(*app);
    }
    NullPlatform platform;
    std::unique_ptr<App> app = std::make_unique<App>(platform);
};

void BM_QuietBlink(benchmark::State& state) {
    Form2 f;
    for (auto _ : state) {
        BlinkFocus(*f.app);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuietBlink);

// Rain, blink and compose: everything a pass without a key does but the wait.
void BM_QuietPass(benchmark::State& state) {
    Form2 f;
    App& app = *f.app;
    for (auto _ : state) {
        RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
        BlinkFocus(app);
        Compose(app.backgroundBuffer, app.formBuffer, app.platform.screen());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuietPass);

// A phase change in every call: the check box is cleared and drawn again.
void BM_BlinkFlip(benchmark::State& state) {
    Form2 f;
    for (auto _ : state) {
        f.app->blink.blinkTicks = f.app->blink.blinkPeriod;
        BlinkFocus(*f.app);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlinkFlip);

}  // namespace
}  // namespace velm

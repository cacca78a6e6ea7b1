#include "ui/event_loop.h"

#include "app/app.h"
#include "app/tick_wait.h"
#include "ui/background_effects.h"

namespace velm {

// The pass skeleton; navigation and dispatch land with the form painter.
void RunEventLoop(App& app) {
    for (;;) {
        if (app.scrollInCount == 80) RainStep(app);
        Compose(app.backgroundBuffer, app.formBuffer, app.platform.screen());
        const std::int64_t passStart = app.platform.clock();
        if (app.scrollInCount < 80) {
            ++app.scrollInCount;
            ScrollDown(app.backgroundBuffer);
        }
        const auto key = app.platform.pollKey();
        WaitForTick(app, passStart);
        if (key && key->text == "\x1b") return;
    }
}

}  // namespace velm

#include "state/tick_wait.h"

#include "state/app.h"

namespace velm {

void WaitForTick(App& app, std::int64_t stored) {
    if (!app.platform.closeRequested()) app.platform.waitForClockChange(stored);
    if (app.platform.closeRequested()) throw CloseRequest{};
}

void WaitTicks(App& app, int ticks) {
    for (int i = 0; i < ticks; ++i) WaitForTick(app, app.platform.clock());
}

}  // namespace velm

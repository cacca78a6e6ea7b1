#include "state/tick_wait.h"

#include "state/platform.h"

namespace velm {

void WaitForTick(Platform& platform, std::int64_t stored) {
    if (!platform.closeRequested()) platform.waitForClockChange(stored);
    if (platform.closeRequested()) throw CloseRequest{};
}

void WaitTicks(Platform& platform, int ticks) {
    for (int i = 0; i < ticks; ++i) WaitForTick(platform, platform.clock());
}

}  // namespace velm

#include "state/tick_wait.h"

#include "state/platform.h"

namespace velm {

bool WaitForTickUnlessClosed(Platform& platform, std::int64_t stored) {
    if (!platform.closeRequested()) platform.waitForClockChange(stored);
    return !platform.closeRequested();
}

void GiveWayToClose() {
    throw CloseRequest{};
}

void WaitForTick(Platform& platform, std::int64_t stored) {
    if (!WaitForTickUnlessClosed(platform, stored)) GiveWayToClose();
}

void LookOutside(Platform& platform) {
    platform.lookOutside();
    if (platform.closeRequested()) GiveWayToClose();
}

void WaitTicks(Platform& platform, int ticks) {
    for (int i = 0; i < ticks; ++i) WaitForTick(platform, platform.clock());
}

}  // namespace velm

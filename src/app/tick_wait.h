// Pacing by the platform clock.
#pragma once

#include <cstdint>

namespace velm {

struct App;

// Waits until the clock differs from `stored` (the next tick).
void WaitForTick(App& app, std::int64_t stored);
// N times: store the clock and wait for the next tick.
void WaitTicks(App& app, int ticks);

}  // namespace velm

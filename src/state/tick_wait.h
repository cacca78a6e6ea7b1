// Pacing by the platform clock.
#pragma once

#include <cstdint>

namespace velm {

class Platform;

// Thrown by the tick wait once a close is requested, so that every phase
// (intro, forms, closing animation) gives way within one tick.
struct CloseRequest {};

// Waits until the clock differs from `stored` (the next tick); throws
// CloseRequest instead when a close is requested.
void WaitForTick(Platform& platform, std::int64_t stored);
// The same, but false instead of the throw, for a caller with something to
// do before it gives way; GiveWayToClose then throws.
bool WaitForTickUnlessClosed(Platform& platform, std::int64_t stored);
[[noreturn]] void GiveWayToClose();
// For work that runs long between waits, once a tick: takes what happened
// outside the program, and throws CloseRequest once a close is requested.
void LookOutside(Platform& platform);
// N times: store the clock and wait for the next tick.
void WaitTicks(Platform& platform, int ticks);

}  // namespace velm

// The rain that falls through the black parts of the background.
#pragma once

#include <cstdint>

#include "state/app.h"

namespace velm {

inline constexpr std::uint8_t kRainMarker = 25;

// Every drop at a random column and height; the random numbers come from the machine.
void StartRain(RainDrops& drops, Platform& platform);
// Each drop falls one row through the black of `background`, or starts anew.
void RainStep(RainDrops& drops, ScreenBuffer& background, Platform& platform);

}  // namespace velm

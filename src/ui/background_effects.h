// The rain that falls through the black parts of the background.
#pragma once

#include <array>
#include <cstdint>

namespace velm {

struct App;

struct RainDrop {
    std::int16_t x = 0;
    std::int16_t head = 0;
    std::int16_t tail = 0;
};
using RainDrops = std::array<RainDrop, 301>;  // drops 1..300

inline constexpr std::uint8_t kRainMarker = 25;

void StartRain(App& app);
void RainStep(App& app);

}  // namespace velm

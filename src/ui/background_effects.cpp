#include "ui/background_effects.h"

#include <algorithm>

#include "state/app.h"

namespace velm {

namespace {

constexpr int kDrops = 300;
constexpr int kBottomRow = kScreenHeight - 1;

// The floor of r * n for the next uniform r in [0, 1).
std::int16_t RandomBelow(Platform& platform, int n) {
    const int value = static_cast<int>(platform.random() * n);
    return static_cast<std::int16_t>(std::clamp(value, 0, n - 1));
}

// Drops stay on the screen by construction; the guard keeps a damaged
// table from reaching outside the buffer.
std::uint8_t* PixelAt(ScreenBuffer& background, int x, int row) {
    if (x < 0 || x >= kScreenWidth || row < 0 || row >= kScreenHeight) return nullptr;
    return &background.at(x, row);
}

void SetIf(ScreenBuffer& background, int x, int row, std::uint8_t from, std::uint8_t to) {
    std::uint8_t* p = PixelAt(background, x, row);
    if (p && *p == from) *p = to;
}

}  // namespace

void StartRain(RainDrops& drops, Platform& platform) {
    for (int i = 1; i <= kDrops; ++i) {
        RainDrop& d = drops[static_cast<std::size_t>(i)];
        d.x = RandomBelow(platform, kScreenWidth);
        d.head = RandomBelow(platform, 208);
        d.tail = static_cast<std::int16_t>(d.head - RandomBelow(platform, 8));
        d.head = std::min<std::int16_t>(d.head, kBottomRow);
        d.tail = std::min<std::int16_t>(d.tail, kBottomRow);
    }
}

void RainStep(RainDrops& drops, ScreenBuffer& background, Platform& platform) {
    for (int i = 1; i <= kDrops; ++i) {
        RainDrop& d = drops[static_cast<std::size_t>(i)];
        if (d.head == d.tail) {
            SetIf(background, d.x, d.tail, kRainMarker, 0);
            d.head = -1;
            d.tail = static_cast<std::int16_t>(-RandomBelow(platform, 5) - 3);
            d.x = RandomBelow(platform, kScreenWidth);
        } else {
            d.head = static_cast<std::int16_t>(std::min(d.head + 1, kBottomRow));
            SetIf(background, d.x, d.head, 0, kRainMarker);
            if (d.tail >= 0) SetIf(background, d.x, d.tail, kRainMarker, 0);
            d.tail = static_cast<std::int16_t>(d.tail + 1);
        }
    }
}

}  // namespace velm

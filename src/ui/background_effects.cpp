#include "ui/background_effects.h"

#include <algorithm>

#include "state/app.h"

namespace velm {

namespace {

constexpr int kDrops = 300;
constexpr int kBottomRow = kScreenHeight - 1;

// The floor of r * n for the next uniform r in [0, 1).
std::int16_t RandomBelow(App& app, int n) {
    const int value = static_cast<int>(app.platform.random() * n);
    return static_cast<std::int16_t>(std::clamp(value, 0, n - 1));
}

// Drops stay on the screen by construction; the guard keeps a damaged
// table from reaching outside the buffer.
std::uint8_t* PixelAt(App& app, int x, int row) {
    if (x < 0 || x >= kScreenWidth || row < 0 || row >= kScreenHeight) return nullptr;
    return &app.backgroundBuffer.at(x, row);
}

void SetIf(App& app, int x, int row, std::uint8_t from, std::uint8_t to) {
    std::uint8_t* p = PixelAt(app, x, row);
    if (p && *p == from) *p = to;
}

}  // namespace

void StartRain(App& app) {
    for (int i = 1; i <= kDrops; ++i) {
        RainDrop& d = app.rainDrops[static_cast<std::size_t>(i)];
        d.x = RandomBelow(app, kScreenWidth);
        d.head = RandomBelow(app, 208);
        d.tail = static_cast<std::int16_t>(d.head - RandomBelow(app, 8));
        d.head = std::min<std::int16_t>(d.head, kBottomRow);
        d.tail = std::min<std::int16_t>(d.tail, kBottomRow);
    }
}

void RainStep(App& app) {
    for (int i = 1; i <= kDrops; ++i) {
        RainDrop& d = app.rainDrops[static_cast<std::size_t>(i)];
        if (d.head == d.tail) {
            SetIf(app, d.x, d.tail, kRainMarker, 0);
            d.head = -1;
            d.tail = static_cast<std::int16_t>(-RandomBelow(app, 5) - 3);
            d.x = RandomBelow(app, kScreenWidth);
        } else {
            d.head = static_cast<std::int16_t>(std::min(d.head + 1, kBottomRow));
            SetIf(app, d.x, d.head, 0, kRainMarker);
            if (d.tail >= 0) SetIf(app, d.x, d.tail, kRainMarker, 0);
            d.tail = static_cast<std::int16_t>(d.tail + 1);
        }
    }
}

}  // namespace velm

// Paints a whole form and keeps the focused control blinking.
#pragma once

#include <cstdint>

#include "gfx/screen_buffer.h"

namespace velm {

struct App;

struct BlinkState {
    std::int16_t blinkLastTick = 0;
    std::int16_t blinkTicks = 0;
    std::int16_t blinkControl = 0;
    std::int16_t blinkPeriod = 0;
    std::int16_t blinkPhase = 0;
};

void PaintForm(App& app, int form, ScreenBuffer& buffer);
void DrawCheckBox(App& app, ScreenBuffer& buffer, int check);
void DrawCheckBoxFocused(App& app, ScreenBuffer& buffer, int check, int phase);
void BlinkFocus(App& app);

}  // namespace velm

// Draws ANSI art from the data store as 80 x 25 cells of 4 x 8 pixels.
#pragma once

#include "gfx/screen_buffer.h"

namespace velm {

struct App;

// Reads texts from the current read position up to the first empty one.
void RenderAnsi(App& app, ScreenBuffer& target);

}  // namespace velm

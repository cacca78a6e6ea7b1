// The six button images and the two looks of a picture button.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/screen_buffer.h"

namespace velm {

struct App;

using ImageStore = std::array<std::uint8_t, 7588>;
using ImageOffsets = std::array<std::int16_t, 7>;  // images 0..6; entry 0 stays 0

void LoadImages(App& app);
void DrawPicture(App& app, ScreenBuffer& buffer, int picture);
void DrawPictureFocused(App& app, ScreenBuffer& buffer, int picture, int phase);

}  // namespace velm

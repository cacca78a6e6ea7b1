// The 320 x 200 x 256 mode as both platforms keep it: the picture and the
// palette behind it.
#pragma once

#include <cstdint>

#include "gfx/screen_buffer.h"
#include "platform/display_image.h"

namespace velm {

// The palette the mode switch leaves behind.
void SetModeDefaultPalette(DisplayPalette& palette);
// Components are kept to their 6 bits, as the adapter does.
void StorePaletteEntry(DisplayPalette& palette, int index, int red, int green, int blue);
// The character in the adapter's 8 x 8 font at text row 1, column 1: lit
// pixels 15, the rest of the cell 0; a control code leaves the cell as it was.
void PrintCharAtHome(ScreenBuffer& screen, std::uint8_t code);
// The colour index at (x, y); 0 off the screen.
std::uint8_t ReadPixel(const ScreenBuffer& screen, int x, int y);

}  // namespace velm

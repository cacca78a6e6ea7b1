#include "platform/graphics_mode.h"

#include "platform/vga_font.h"
#include "state/platform.h"

namespace velm {

void SetModeDefaultPalette(DisplayPalette& palette) {
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = {kModeDefaultPalette[i][0], kModeDefaultPalette[i][1], kModeDefaultPalette[i][2]};
}

void StorePaletteEntry(DisplayPalette& palette, int index, int red, int green, int blue) {
    palette[static_cast<std::size_t>(index & 0xFF)] = {static_cast<std::uint8_t>(red & 63),
                                                       static_cast<std::uint8_t>(green & 63),
                                                       static_cast<std::uint8_t>(blue & 63)};
}

void PrintCharAtHome(ScreenBuffer& screen, std::uint8_t code) {
    if (IsTextControlCode(code)) return;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) screen.at(x, y) = ((kVgaFont8x8[code][y] >> (7 - x)) & 1) ? 15 : 0;
}

std::uint8_t ReadPixel(const ScreenBuffer& screen, int x, int y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
    return screen.at(x, y);
}

}  // namespace velm

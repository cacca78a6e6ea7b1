#include "platform/display_image.h"

#include "platform/vga_font.h"

namespace velm {

const std::array<std::array<std::uint8_t, 3>, 16> kTextColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0},
    {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21},
    {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

RgbImage GraphicsImage(const ScreenBuffer& screen, const DisplayPalette& palette) {
    RgbImage image{kScreenWidth, kScreenHeight, {}};
    image.pixels.resize(static_cast<std::size_t>(kScreenBytes) * 3);
    for (int i = 0; i < kScreenBytes; ++i) {
        const auto& c = palette[screen.bytes[static_cast<std::size_t>(i)]];
        for (std::size_t k = 0; k < 3; ++k) image.pixels[static_cast<std::size_t>(i) * 3 + k] = Widen6To8(c[k]);
    }
    return image;
}

RgbImage TextImage(const TextScreen& text, bool cursorShown) {
    RgbImage image{kTextColumns * kTextCellWidth, kTextRows * kTextCellHeight, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height) * 3);
    auto put = [&](int x, int y, int colour) {
        const auto o = static_cast<std::size_t>(y * image.width + x) * 3;
        for (std::size_t k = 0; k < 3; ++k) image.pixels[o + k] = Widen6To8(kTextColours[static_cast<std::size_t>(colour)][k]);
    };
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const auto o = static_cast<std::size_t>((row * kTextColumns + column) * 2);
            const std::uint8_t ch = text.cells[o];
            const std::uint8_t attribute = text.cells[o + 1];
            const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
            const bool lineDrawing = ch >= 192 && ch <= 223;
            for (int y = 0; y < kTextCellHeight; ++y) {
                const std::uint8_t bits = kVgaFont8x16[ch][y];
                for (int x = 0; x < kTextCellWidth; ++x) {
                    const bool lit = x < 8 ? (bits >> (7 - x)) & 1 : lineDrawing && (bits & 1);
                    put(column * kTextCellWidth + x, row * kTextCellHeight + y, lit ? fg : bg);
                }
            }
        }
    }
    if (cursorShown) {
        const int x0 = (text.cursorColumn - 1) * kTextCellWidth;
        const int y0 = (text.cursorRow - 1) * kTextCellHeight;
        for (int y = 14; y < 16; ++y)
            for (int x = 0; x < 8; ++x) put(x0 + x, y0 + y, 7);
    }
    return image;
}

}  // namespace velm

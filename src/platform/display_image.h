// What the display shows, as 8-bit RGB pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/screen_buffer.h"
#include "platform/text_screen.h"

namespace velm {

using DisplayPalette = std::array<std::array<std::uint8_t, 3>, 256>;  // 6-bit components

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue per pixel, row by row
};

inline constexpr int kTextCellWidth = 9;
inline constexpr int kTextCellHeight = 16;
inline constexpr int kTextPixelWidth = kTextColumns * kTextCellWidth;  // 720
inline constexpr int kTextPixelHeight = kTextRows * kTextCellHeight;   // 400

// A 6-bit palette component widened to 8 bits by rounding (63 gives 255).
constexpr std::uint8_t Widen6To8(int v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// The 16 text colours of the adapter, as 6-bit components.
extern const std::array<std::array<std::uint8_t, 3>, 16> kTextColours;

// The same pictures as 0x00RRGGBB words, row by row, for a window's texture.
// `out` holds 320 x 200 words for graphics, 720 x 400 for text.
void GraphicsPixels(const ScreenBuffer& screen, const DisplayPalette& palette, std::span<std::uint32_t> out);
// The same with the palette's words already made.
void GraphicsPixels(const ScreenBuffer& screen, const std::array<std::uint32_t, 256>& colours,
                    std::span<std::uint32_t> out);
std::array<std::uint32_t, 256> PaletteWords(const DisplayPalette& palette);
// The indices of the pixels where `screen` differs from `shown`, ascending;
// `shown` is brought up to date. Rows alike are passed over at memcmp's speed.
void TakeChangedPixels(const ScreenBuffer& screen, ScreenBuffer& shown, std::vector<std::uint32_t>& changes);
void TextPixels(const TextScreen& text, bool cursorShown, std::span<std::uint32_t> out);
// One cell (row, column from 1) of the text picture; the cursor's underline
// over it, in the cell's own colour as the adapter drew it.
void TextCellPixels(const TextScreen& text, int row, int column, std::span<std::uint32_t> out);
void TextCursorPixels(const TextScreen& text, std::span<std::uint32_t> out);

// 720 x 400: 9 x 16 cells; the ninth column repeats the eighth for 192..223.
RgbImage TextImage(const TextScreen& text, bool cursorShown);

}  // namespace velm

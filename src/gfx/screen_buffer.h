// 320 x 200 one-byte-per-pixel pictures and the drawing primitives on them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velm {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000

// Pixel (x, y) is byte 320y + x. The four spare bytes after the picture stay
// 0; BlurUp reads the first of them.
struct ScreenBuffer {
    std::array<std::uint8_t, kScreenBytes + 4> bytes{};

    std::uint8_t& at(int x, int y) { return bytes[static_cast<std::size_t>(y * kScreenWidth + x)]; }
    std::uint8_t at(int x, int y) const { return bytes[static_cast<std::size_t>(y * kScreenWidth + x)]; }
};

// A sprite inside a byte store: 16-bit width, 16-bit height (low byte first),
// then width x height pixels row by row; pixel 0 is transparent.
struct SpriteSize {
    int width;
    int height;
};
SpriteSize SpriteSizeAt(std::span<const std::uint8_t> store, int offset);

void Compose(const ScreenBuffer& background, const ScreenBuffer& form, ScreenBuffer& destination);
void ClearBuffer(ScreenBuffer& buffer);
void CopyBuffer(const ScreenBuffer& source, ScreenBuffer& destination);
void BlurUp(ScreenBuffer& buffer);
void ScrollDown(ScreenBuffer& buffer);
void DrawSprite(ScreenBuffer& destination, std::span<const std::uint8_t> store, int offset, std::int16_t x,
                std::int16_t y);
void DrawFrame(ScreenBuffer& buffer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::int16_t colour);
void FillRect(ScreenBuffer& buffer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t colour);

}  // namespace velm

#include "gfx/screen_buffer.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velm {

SpriteSize SpriteSizeAt(std::span<const std::uint8_t> store, int offset) {
    const auto o = static_cast<std::size_t>(offset);
    if (offset < 0 || o + 4 > store.size()) return {0, 0};
    return {store[o] | (store[o + 1] << 8), store[o + 2] | (store[o + 3] << 8)};
}

void Compose(const ScreenBuffer& background, const ScreenBuffer& form, ScreenBuffer& destination) {
    const std::uint8_t* b = background.bytes.data();
    const std::uint8_t* f = form.bytes.data();
    std::uint8_t* d = destination.bytes.data();
    // No branch: the shift drops the form value's high four bits, so 16
    // composes like 0. It runs every tick over the whole screen: 64 bytes a
    // step where the processor has SSE2 (a 16-bit shift, its carries into the
    // next byte masked off), about half the instructions of what the
    // compiler makes of the loop below.
    int i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(0x0F), high = _mm_set1_epi8(static_cast<char>(0xF0));
    for (; i + 64 <= kScreenBytes; i += 64) {
        for (int k = i; k < i + 64; k += 16) {
            const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
            const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(d + k),
                _mm_or_si128(_mm_and_si128(back, low), _mm_and_si128(_mm_slli_epi16(front, 4), high)));
        }
    }
#endif
    for (; i < kScreenBytes; ++i) d[i] = static_cast<std::uint8_t>((b[i] & 0x0F) | ((f[i] << 4) & 0xFF));
}

void ClearBuffer(ScreenBuffer& buffer) {
    std::memset(buffer.bytes.data(), 0, kScreenBytes);
}

void CopyBuffer(const ScreenBuffer& source, ScreenBuffer& destination) {
    std::memcpy(destination.bytes.data(), source.bytes.data(), kScreenBytes);
}

// In place, down column 1, then column 2, ... and last down column 0: each
// step reads the left column's new values, so the order is part of the
// result. The last step of column 319 reads the spare byte after the picture.
void BlurUp(ScreenBuffer& buffer) {
    std::uint8_t* b = buffer.bytes.data();
    std::memset(b + 198 * kScreenWidth, 0, 2 * kScreenWidth);  // rows 198 and 199
    int o = 321;
    for (int step = 0; step < 63358; ++step) {
        const int s = 24 * b[o] + b[o - 1] + b[o + 1] + b[o - 321] + b[o - 320] + b[o - 319] + b[o + 319] +
                      b[o + 320] + b[o + 321];
        b[o - 320] = static_cast<std::uint8_t>(s / 33);
        o += 320;
        if (o >= 63680) o -= 63359;
    }
}

void ScrollDown(ScreenBuffer& buffer) {
    std::uint8_t* b = buffer.bytes.data();
    std::memmove(b + kScreenWidth, b, kScreenBytes - kScreenWidth);
    std::memset(b, 0, kScreenWidth);
}

void DrawSprite(ScreenBuffer& destination, std::span<const std::uint8_t> store, int offset, std::int16_t x,
                std::int16_t y) {
    const SpriteSize size = SpriteSizeAt(store, offset);
    const int w = size.width;
    const int h = size.height;
    if (w == 0 || h == 0) return;
    if (x >= kScreenWidth || x + w <= 0 || y >= kScreenHeight || y + h <= 0) return;
    // A sprite cut short by the end of its store draws only the rows it has.
    const auto pixels = static_cast<std::size_t>(offset) + 4;
    const std::size_t stored = store.size() - pixels;
    const int rowsStored = stored >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h)
                               ? h  // the whole sprite, without a division per glyph
                               : static_cast<int>(stored / static_cast<std::size_t>(w));
    const int x0 = std::max(0, static_cast<int>(x));
    const int x1 = std::min(kScreenWidth - 1, x + w - 1);
    const int y0 = std::max(0, static_cast<int>(y));
    const int y1 = std::min({kScreenHeight - 1, y + h - 1, y + rowsStored - 1});
    const int n = x1 - x0 + 1;
    for (int row = y0; row <= y1; ++row) {
        const std::uint8_t* src = store.data() + pixels + static_cast<std::size_t>((row - y) * w + (x0 - x));
        std::uint8_t* dst = destination.bytes.data() + row * kScreenWidth + x0;
        if (n < 16) {
            // A glyph's row: too short for the vector loop to pay for its set-up.
            for (int i = 0; i < n; ++i)
                if (src[i] != 0) dst[i] = src[i];
            continue;
        }
        // Pixel 0 keeps what is there: a select, not a branch, so the row vectorises.
        for (int i = 0; i < n; ++i) dst[i] = src[i] ? src[i] : dst[i];
    }
}

namespace {

// Rows and columns outside the buffer are left out, so a faulty rectangle
// can never write past the picture.
void HorizontalLine(ScreenBuffer& buffer, int xmin, int xmax, int row, std::uint8_t colour) {
    if (row < 0 || row >= kScreenHeight) return;
    xmin = std::max(xmin, 0);
    xmax = std::min(xmax, kScreenWidth - 1);
    if (xmin > xmax) return;
    std::memset(buffer.bytes.data() + row * kScreenWidth + xmin, colour,
                static_cast<std::size_t>(xmax - xmin + 1));
}

void Plot(ScreenBuffer& buffer, int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) buffer.at(x, y) = colour;
}

}  // namespace

void DrawFrame(ScreenBuffer& buffer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::int16_t colour) {
    const int xmin = std::min(x1, x2), xmax = std::max(x1, x2);
    const int ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    const auto c = static_cast<std::uint8_t>(colour);
    // The side step always sets row ymin + 1, even for a frame of one row, and
    // the bottom edge goes where the side step stopped.
    const int bottom = std::max(ymax, ymin + 1);
    HorizontalLine(buffer, xmin, xmax, ymin, c);
    for (int row = std::max(ymin + 1, 0); row <= std::min(bottom, kScreenHeight - 1); ++row) {
        Plot(buffer, xmin, row, c);
        Plot(buffer, xmax, row, c);
    }
    HorizontalLine(buffer, xmin, xmax, bottom, c);
}

void FillRect(ScreenBuffer& buffer, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t colour) {
    const int xmin = std::min(x1, x2), xmax = std::max(x1, x2);
    const int ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    const auto c = static_cast<std::uint8_t>(colour);
    // Row ymax is left out unless it is the only row.
    const int last = std::max(ymin, ymax - 1);
    for (int row = std::max(ymin, 0); row <= std::min(last, kScreenHeight - 1); ++row)
        HorizontalLine(buffer, xmin, xmax, row, c);
}

}  // namespace velm

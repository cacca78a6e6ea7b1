#include "platform/display_image.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/vga_font.h"

namespace velm {

// clang-format off
const std::array<std::array<std::uint8_t, 3>, 16> kTextColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0},
    {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21},
    {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

namespace {

std::uint32_t Word(const std::array<std::uint8_t, 3>& c) {
    return std::uint32_t{Widen6To8(c[0])} << 16 | std::uint32_t{Widen6To8(c[1])} << 8 | Widen6To8(c[2]);
}

RgbImage Unpack(int width, int height, const std::vector<std::uint32_t>& words) {
    RgbImage image{width, height, {}};
    image.pixels.resize(words.size() * 3);
    for (std::size_t i = 0; i < words.size(); ++i) {
        image.pixels[i * 3] = static_cast<std::uint8_t>(words[i] >> 16);
        image.pixels[i * 3 + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        image.pixels[i * 3 + 2] = static_cast<std::uint8_t>(words[i]);
    }
    return image;
}

}  // namespace

std::array<std::uint32_t, 256> PaletteWords(const DisplayPalette& palette) {
    std::array<std::uint32_t, 256> words;
    for (std::size_t i = 0; i < 256; ++i) words[i] = Word(palette[i]);
    return words;
}

void GraphicsPixels(const ScreenBuffer& screen, const DisplayPalette& palette, std::span<std::uint32_t> out) {
    GraphicsPixels(screen, PaletteWords(palette), out);
}

void GraphicsPixels(const ScreenBuffer& screen, const std::array<std::uint32_t, 256>& colours,
                    std::span<std::uint32_t> out) {
    for (std::size_t i = 0; i < kScreenBytes; ++i) out[i] = colours[screen.bytes[i]];
}

void TakeChangedPixels(const ScreenBuffer& screen, ScreenBuffer& shown, std::vector<std::uint32_t>& changes) {
    changes.clear();
    for (std::size_t row = 0; row < kScreenBytes; row += kScreenWidth) {
        const std::uint8_t* now = screen.bytes.data() + row;
        std::uint8_t* before = shown.bytes.data() + row;
        if (std::memcmp(now, before, kScreenWidth) == 0) continue;
#if defined(__SSE2__)
        // Thirty-two pixels at a time (a row holds ten such): a mask of those
        // that differ, each taken from its lowest set bit.
        static_assert(kScreenWidth % 32 == 0);
        for (std::size_t i = 0; i < kScreenWidth; i += 32) {
            const auto* from = reinterpret_cast<const __m128i*>(now + i);
            auto* to = reinterpret_cast<__m128i*>(before + i);
            const __m128i a0 = _mm_loadu_si128(from), a1 = _mm_loadu_si128(from + 1);
            const auto same = [](__m128i x, __m128i y) {
                return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
            };
            std::uint32_t differing =
                ~(same(a0, _mm_loadu_si128(to)) | same(a1, _mm_loadu_si128(to + 1)) << 16);
            if (differing == 0) continue;
            _mm_storeu_si128(to, a0);
            _mm_storeu_si128(to + 1, a1);
            for (; differing != 0; differing &= differing - 1)
                changes.push_back(static_cast<std::uint32_t>(row + i) +
                                  static_cast<std::uint32_t>(std::countr_zero(differing)));
        }
#else
        // Eight pixels at a time, and in a word that differs, each differing
        // byte found from the lowest set bit of the difference.
        constexpr std::size_t kStep = sizeof(std::uint64_t);
        for (std::size_t i = 0; i < kScreenWidth; i += kStep) {
            std::uint64_t a, b;
            std::memcpy(&a, now + i, kStep);
            std::memcpy(&b, before + i, kStep);
            std::uint64_t difference = a ^ b;
            if (difference == 0) continue;
            if constexpr (std::endian::native == std::endian::little) {
                while (difference != 0) {
                    const int bit = std::countr_zero(difference) & ~7;
                    changes.push_back(
                        static_cast<std::uint32_t>(row + i + static_cast<std::size_t>(bit / 8)));
                    difference &= ~(std::uint64_t{0xFF} << bit);
                }
            } else {
                for (std::size_t j = i; j < i + kStep; ++j)
                    if (now[j] != before[j]) changes.push_back(static_cast<std::uint32_t>(row + j));
            }
            std::memcpy(before + i, &a, kStep);
        }
#endif
    }
}

namespace {

const std::array<std::uint32_t, 16>& TextWords() {
    static const std::array<std::uint32_t, 16> words = [] {
        std::array<std::uint32_t, 16> w{};
        for (std::size_t i = 0; i < 16; ++i) w[i] = Word(kTextColours[i]);
        return w;
    }();
    return words;
}

std::uint8_t AttributeAt(const TextScreen& text, int row, int column) {
    return text.cells[static_cast<std::size_t>(((row - 1) * kTextColumns + column - 1) * 2 + 1)];
}

}  // namespace

void TextCellPixels(const TextScreen& text, int row, int column, std::span<std::uint32_t> out) {
    const auto& colours = TextWords();
    const std::uint8_t ch = text.cells[static_cast<std::size_t>(((row - 1) * kTextColumns + column - 1) * 2)];
    const std::uint8_t attribute = AttributeAt(text, row, column);
    const std::uint32_t fg = colours[attribute & 0x0F], bg = colours[(attribute >> 4) & 0x07];
    const bool lineDrawing = ch >= 192 && ch <= 223;
    for (int y = 0; y < kTextCellHeight; ++y) {
        const std::uint8_t bits = kVgaFont8x16[ch][y];
        std::uint32_t* p = &out[static_cast<std::size_t>(((row - 1) * kTextCellHeight + y) * kTextPixelWidth +
                                                         (column - 1) * kTextCellWidth)];
        for (int x = 0; x < 8; ++x) p[x] = (bits >> (7 - x)) & 1 ? fg : bg;
        p[8] = lineDrawing && (bits & 1) ? fg : bg;
    }
}

void TextCursorPixels(const TextScreen& text, std::span<std::uint32_t> out) {
    const std::uint32_t colour = TextWords()[AttributeAt(text, text.cursorRow, text.cursorColumn) & 0x0F];
    const int x0 = (text.cursorColumn - 1) * kTextCellWidth;
    const int y0 = (text.cursorRow - 1) * kTextCellHeight;
    for (int y = 14; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            out[static_cast<std::size_t>((y0 + y) * kTextPixelWidth + x0 + x)] = colour;
}

void TextPixels(const TextScreen& text, bool cursorShown, std::span<std::uint32_t> out) {
    for (int row = 1; row <= kTextRows; ++row)
        for (int column = 1; column <= kTextColumns; ++column) TextCellPixels(text, row, column, out);
    if (cursorShown) TextCursorPixels(text, out);
}

RgbImage TextImage(const TextScreen& text, bool cursorShown) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kTextPixelWidth * kTextPixelHeight));
    TextPixels(text, cursorShown, words);
    return Unpack(kTextPixelWidth, kTextPixelHeight, words);
}

}  // namespace velm

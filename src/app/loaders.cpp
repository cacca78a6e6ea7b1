#include "app/loaders.h"

#include <algorithm>
#include <string>

#include "data/record_ids.h"
#include "gfx/ansi_renderer.h"

namespace velm {

namespace {

constexpr int kLit = 15;

void CaptureCell(Platform& platform, CellPatternTable& patterns, int code) {
    for (int k = 0; k < 4; ++k) {
        std::uint16_t bits = 0;
        for (int r = 0; r < 8; ++r)
            if (platform.readPixel(2 * k, r) == kLit) bits |= static_cast<std::uint16_t>(0x8000u >> r);
        patterns.at(code, k) = static_cast<std::int16_t>(bits);
    }
}

void LoadCellPatterns(Platform& platform, DataStore& store, CellPatternTable& patterns) {
    restore(store, kFontRecord);
    int remaining = readInt(store);
    int patternCode = remaining > 0 ? readInt(store) : -1;
    ScreenBuffer& screen = platform.screen();
    for (int code = 0; code < 256; ++code) {
        if (remaining > 0 && code == patternCode) {
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 4; ++k) {
                    const auto v = static_cast<std::uint8_t>(kLit * readInt(store));
                    screen.at(2 * k, r) = v;
                    screen.at(2 * k + 1, r) = v;
                }
            if (--remaining > 0) patternCode = readInt(store);
        } else if (!IsTextControlCode(code)) {
            platform.printCharGraphics(static_cast<std::uint8_t>(code));
        }
        CaptureCell(platform, patterns, code);
    }
}

void LoadGlyphs(DataStore& store, TextFont& font) {
    const std::string first = readText(store);
    const std::string second = readText(store);
    font.alphabet = first + ":," + second + '"';

    ColourTable& colours = font.colours;
    colours[-1] = 9;
    colours[0] = 11;
    colours[1] = 15;
    colours[2] = 15;

    const int glyphs = std::min<int>(static_cast<int>(font.alphabet.size()), 61);
    for (int n = 1; n <= glyphs; ++n) {
        const auto slot = static_cast<std::size_t>(kGlyphSlotBytes * (n - 1));
        for (GlyphSet& set : font.glyphSets) {
            set[slot] = 5;
            set[slot + 1] = 0;
            set[slot + 2] = 7;
            set[slot + 3] = 0;
        }
        for (std::size_t p = 0; p < 35; ++p) {
            const bool ink = readInt(store) != 0;
            GlyphSetOf(font, -1)[slot + 4 + p] = ink ? 9 : 0;
            GlyphSetOf(font, 0)[slot + 4 + p] = ink ? 11 : 0;
            GlyphSetOf(font, 1)[slot + 4 + p] = ink ? 15 : 0;
            GlyphSetOf(font, 2)[slot + 4 + p] = ink ? 16 : 15;
        }
    }
}

void ReadPalette(DataStore& store, Palette& palette) {
    for (auto& entry : palette.entries)
        for (auto& component : entry) component = readInt(store);
}

}  // namespace

void LoadImages(DataStore& data, ImageStore& store, ImageOffsets& offsets) {
    restore(data, kButtonImagesRecord);
    std::size_t position = 0;
    // Bytes that would fall past the store are read and dropped: images that do
    // not fit are cut short rather than written over other memory.
    auto put = [&store](std::size_t at, int value) {
        if (at < store.size()) store[at] = static_cast<std::uint8_t>(value);
    };
    for (std::size_t n = 1; n <= 6; ++n) {
        if (position % 2) ++position;  // images start at even offsets
        offsets[n] = static_cast<std::int16_t>(position);
        const int width = readInt(data);
        const int height = readInt(data);
        put(position, width);  // the high bytes stay 0: sizes up to 255
        put(position + 2, height);
        position += 4;
        for (int i = 0; i < width * height; ++i) put(position++, readInt(data));
    }
}

void LoadFont(Platform& platform, DataStore& store, CellPatternTable& patterns, TextFont& font) {
    LoadCellPatterns(platform, store, patterns);
    LoadGlyphs(store, font);
}

void LoadPalettes(DataStore& store, Palette& formPalette, Palette& logoPalette) {
    restore(store, kPalettesRecord);
    ReadPalette(store, formPalette);
    ReadPalette(store, logoPalette);
}

void RenderAnsi(DataStore& store, const CellPatternTable& patterns, ScreenBuffer& target) {
    AnsiState state;
    for (std::string text = readText(store); !text.empty(); text = readText(store)) {
        FeedAnsi(state, patterns, target, text);
        FeedAnsi(state, patterns, target, "\r\n");
    }
}

}  // namespace velm

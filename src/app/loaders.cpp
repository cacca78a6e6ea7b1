#include "app/loaders.h"

#include <algorithm>
#include <string>

#include "data/record_ids.h"
#include "gfx/ansi_renderer.h"
#include "state/app.h"

namespace velm {

namespace {

constexpr int kLit = 15;

void CaptureCell(App& app, int code) {
    for (int k = 0; k < 4; ++k) {
        std::uint16_t bits = 0;
        for (int r = 0; r < 8; ++r)
            if (app.platform.readPixel(2 * k, r) == kLit) bits |= static_cast<std::uint16_t>(0x8000u >> r);
        app.cellPatterns.at(code, k) = static_cast<std::int16_t>(bits);
    }
}

void LoadCellPatterns(App& app) {
    restore(app.store, kFontRecord);
    int remaining = readInt(app.store);
    int patternCode = remaining > 0 ? readInt(app.store) : -1;
    ScreenBuffer& screen = app.platform.screen();
    for (int code = 0; code < 256; ++code) {
        if (remaining > 0 && code == patternCode) {
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 4; ++k) {
                    const auto v = static_cast<std::uint8_t>(kLit * readInt(app.store));
                    screen.at(2 * k, r) = v;
                    screen.at(2 * k + 1, r) = v;
                }
            if (--remaining > 0) patternCode = readInt(app.store);
        } else if (!IsTextControlCode(code)) {
            app.platform.printCharGraphics(static_cast<std::uint8_t>(code));
        }
        CaptureCell(app, code);
    }
}

void LoadGlyphs(App& app) {
    const std::string first = readText(app.store);
    const std::string second = readText(app.store);
    app.textFont.alphabet = first + ":," + second + '"';

    ColourTable& colours = app.textFont.colours;
    colours[-1] = 9;
    colours[0] = 11;
    colours[1] = 15;
    colours[2] = 15;

    const int glyphs = std::min<int>(static_cast<int>(app.textFont.alphabet.size()), 61);
    for (int n = 1; n <= glyphs; ++n) {
        const auto slot = static_cast<std::size_t>(kGlyphSlotBytes * (n - 1));
        for (GlyphSet& set : app.textFont.glyphSets) {
            set[slot] = 5;
            set[slot + 1] = 0;
            set[slot + 2] = 7;
            set[slot + 3] = 0;
        }
        for (std::size_t p = 0; p < 35; ++p) {
            const bool ink = readInt(app.store) != 0;
            GlyphSetOf(app.textFont, -1)[slot + 4 + p] = ink ? 9 : 0;
            GlyphSetOf(app.textFont, 0)[slot + 4 + p] = ink ? 11 : 0;
            GlyphSetOf(app.textFont, 1)[slot + 4 + p] = ink ? 15 : 0;
            GlyphSetOf(app.textFont, 2)[slot + 4 + p] = ink ? 16 : 15;
        }
    }
}

void ReadPalette(App& app, Palette& palette) {
    for (auto& entry : palette.entries)
        for (auto& component : entry) component = readInt(app.store);
}

}  // namespace

void LoadImages(App& app) {
    restore(app.store, kButtonImagesRecord);
    std::size_t position = 0;
    ImageStore& store = app.imageStore;
    // Bytes that would fall past the store are read and dropped: images that do
    // not fit are cut short rather than written over other memory.
    auto put = [&store](std::size_t at, int value) {
        if (at < store.size()) store[at] = static_cast<std::uint8_t>(value);
    };
    for (std::size_t n = 1; n <= 6; ++n) {
        if (position % 2) ++position;  // images start at even offsets
        app.imageOffsets[n] = static_cast<std::int16_t>(position);
        const int width = readInt(app.store);
        const int height = readInt(app.store);
        put(position, width);  // the high bytes stay 0: sizes up to 255
        put(position + 2, height);
        position += 4;
        for (int i = 0; i < width * height; ++i) put(position++, readInt(app.store));
    }
}

void LoadFont(App& app) {
    LoadCellPatterns(app);
    LoadGlyphs(app);
}

void LoadPalettes(App& app) {
    restore(app.store, kPalettesRecord);
    ReadPalette(app, app.formPalette);
    ReadPalette(app, app.logoPalette);
}

void RenderAnsi(App& app, ScreenBuffer& target) {
    AnsiState state;
    for (std::string text = readText(app.store); !text.empty(); text = readText(app.store)) {
        FeedAnsi(state, app.cellPatterns, target, text);
        FeedAnsi(state, app.cellPatterns, target, "\r\n");
    }
}

}  // namespace velm

#include "platform/shown_display.h"

#include <algorithm>

#include "platform/graphics_mode.h"
#include "platform/tick_clock.h"

namespace velm {

void StartDisplay(ShownDisplay& display) {
    display.text.clear();
    SetModeDefaultPalette(display.palette);
    display.changed = true;
}

void SetGraphicsMode(ShownDisplay& display) {
    display.graphics = true;
    display.screen = ScreenBuffer{};
    SetModeDefaultPalette(display.palette);
    display.changed = true;
}

void SetTextMode(ShownDisplay& display) {
    display.graphics = false;
    display.text.clear();
    display.changed = true;
}

void ShowPaletteEntry(ShownDisplay& display, int index, int red, int green, int blue) {
    StorePaletteEntry(display.palette, index, red, green, blue);
    display.changed = true;
}

void WriteTextCell(ShownDisplay& display, int row, int column, std::uint8_t character,
                   std::uint8_t attribute) {
    display.text.write(row, column, character, attribute);
    display.changed = true;
}

void MoveCursor(ShownDisplay& display, int row, int column) {
    display.text.moveCursor(row, column);
    display.changed = true;
}

void PrintAtCursor(ShownDisplay& display, std::string_view cp437, bool lineBreak) {
    display.text.print(cp437, lineBreak);
    display.changed = true;
}

bool CursorShown(const ShownDisplay& display, std::int64_t micros) {
    return !display.graphics && (micros / kCursorPhaseMicros) % 2 == 0;
}

std::int64_t NextCursorChange(std::int64_t micros) {
    return (micros / kCursorPhaseMicros + 1) * kCursorPhaseMicros;
}

std::optional<std::int64_t> NextWake(const ShownDisplay& display, std::int64_t micros, std::int64_t stored) {
    const std::int64_t tick = TicksAt(micros);
    if (tick != stored) return std::nullopt;
    const std::int64_t nextTick = MicrosAtTick(tick + 1);
    return display.graphics ? nextTick : std::min(nextTick, NextCursorChange(micros));
}

bool UpdatePixels(ShownDisplay& d, std::int64_t micros) {
    const bool cursor = CursorShown(d, micros);
    d.changesKnown = false;
    if (d.graphics && !d.changed && d.pixels.size() == kScreenBytes) {
        // A tick of rain changes a few hundred of 64,000 pixels: just those.
        TakeChangedPixels(d.screen, d.shownScreen, d.changedPixels);
        if (d.changedPixels.empty()) return false;
        for (const std::uint32_t i : d.changedPixels) d.pixels[i] = d.paletteWords[d.screen.bytes[i]];
        d.changesKnown = true;
        return true;
    }
    if (d.graphics) {
        d.shownScreen = d.screen;
        d.pixels.resize(kScreenBytes);
        d.paletteWords = PaletteWords(d.palette);
        GraphicsPixels(d.screen, d.paletteWords, d.pixels);
    } else if (d.changed) {
        d.pixels.resize(static_cast<std::size_t>(kTextPixelWidth * kTextPixelHeight));
        TextPixels(d.text, cursor, d.pixels);
    } else if (cursor != d.shownCursor) {  // a blink: just the cursor's cell
        TextCellPixels(d.text, d.text.cursorRow, d.text.cursorColumn, d.pixels);
        if (cursor) TextCursorPixels(d.text, d.pixels);
        d.changedPixels.clear();
        const int x0 = (d.text.cursorColumn - 1) * kTextCellWidth,
                  y0 = (d.text.cursorRow - 1) * kTextCellHeight;
        for (int y = y0; y < y0 + kTextCellHeight; ++y)
            for (int x = x0; x < x0 + kTextCellWidth; ++x)
                d.changedPixels.push_back(static_cast<std::uint32_t>(y * kTextPixelWidth + x));
        d.changesKnown = true;
    } else {
        return false;
    }
    d.shownCursor = cursor;
    d.changed = false;
    return true;
}

}  // namespace velm

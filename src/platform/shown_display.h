// The display as the window and the browser keep it: the mode, the picture
// and its palette or the text screen, and the pixels that show it, made anew
// only where something changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display_image.h"
#include "platform/text_screen.h"

namespace velm {

struct ShownDisplay {
    bool graphics = false;
    ScreenBuffer screen;
    DisplayPalette palette{};
    TextScreen text;
    bool changed = true;       // mode, palette or text changed since the pixels were made
    ScreenBuffer shownScreen;  // the screen the pixels show
    bool shownCursor = false;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
    // The palette's words as the pixels were last made whole, which a change
    // of the palette always brings; until then the changed pixels use them.
    std::array<std::uint32_t, 256> paletteWords{};
    // When only some pixels changed (a tick of rain, the cursor's blink; not
    // the palette or the mode): which ones, so that only they are scaled again.
    bool changesKnown = false;
    std::vector<std::uint32_t> changedPixels;
};

inline int PixelWidth(const ShownDisplay& d) {
    return d.graphics ? kScreenWidth : kTextPixelWidth;
}
inline int PixelHeight(const ShownDisplay& d) {
    return d.graphics ? kScreenHeight : kTextPixelHeight;
}

// Text mode, cleared, as the machine starts.
void StartDisplay(ShownDisplay& display);
void SetGraphicsMode(ShownDisplay& display);
void SetTextMode(ShownDisplay& display);

// What the machine's operations change; each marks the pixels out of date.
void ShowPaletteEntry(ShownDisplay& display, int index, int red, int green, int blue);
void WriteTextCell(ShownDisplay& display, int row, int column, std::uint8_t character,
                   std::uint8_t attribute);
void MoveCursor(ShownDisplay& display, int row, int column);
void PrintAtCursor(ShownDisplay& display, std::string_view cp437, bool lineBreak);

// Whether the text cursor shows `micros` into the run, and when that changes next.
bool CursorShown(const ShownDisplay& display, std::int64_t micros);
std::int64_t NextCursorChange(std::int64_t micros);

// A wait for the clock to leave tick `stored`: when to wake next to show the
// picture (the next tick, or sooner for the cursor's blink), or nothing once
// the tick has changed.
std::optional<std::int64_t> NextWake(const ShownDisplay& display, std::int64_t micros, std::int64_t stored);

// Brings the pixels up to date for the moment `micros`; false when they
// already showed all of it.
bool UpdatePixels(ShownDisplay& display, std::int64_t micros);

}  // namespace velm

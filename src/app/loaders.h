// Start-up's readers of the embedded records: each fills its part of the
// program's state from its block of records.
#pragma once

#include "data/data_store.h"
#include "gfx/button_images.h"
#include "gfx/palette.h"
#include "gfx/screen_buffer.h"
#include "gfx/text_font.h"
#include "state/platform.h"

namespace velm {

// The button images into the image store, and where each one starts.
void LoadImages(DataStore& store, ImageStore& images, ImageOffsets& offsets);
// The cell patterns (drawn on the machine's screen to capture them), then
// the form font's alphabet, colour table and four glyph sets.
void LoadFont(Platform& platform, DataStore& store, CellPatternTable& patterns, TextFont& font);
// The form palette, then the logo palette.
void LoadPalettes(DataStore& store, Palette& formPalette, Palette& logoPalette);
// Reads texts from the current read position up to the first empty one,
// each followed by CR LF. The target is not cleared first.
void RenderAnsi(DataStore& store, const CellPatternTable& patterns, ScreenBuffer& target);

}  // namespace velm

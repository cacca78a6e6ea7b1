// The multi-line text box: its rows, where the caret stands in them, and its
// drawing with and without the focus.
#pragma once

#include <string_view>
#include <vector>

#include "gfx/screen_buffer.h"
#include "ui/text_wrap.h"

namespace velm {

struct TextBox;
struct TextFont;

// Positions are 16-bit in the records, so an essay never grows past this.
inline constexpr int kLongTextLimit = 32000;

// Characters per row: the whole width when the rows are locked, else one
// cell less for the scroll bar.
int RowLimit(const TextBox& box);

// The thumb of the scroll bar, in pixel rows from the top of the trough
// (top inclusive, bottom exclusive, as FillRect takes them).
struct ThumbSpan {
    bool shown = false;
    int top = 0;
    int bottom = 0;
};
ThumbSpan ScrollThumb(int rowCount, int topLine, int height);

// Records the layout values a focused drawing records, without drawing.
void LayOutMultiLineTextBox(TextBox& box, std::string_view text);

// Draws the box; with the focus it also draws the caret or the selection at
// the given phase and records the layout values for the keys and the loop.
void DrawMultiLineTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& box, std::string_view text,
                          bool focused, int phase);

}  // namespace velm

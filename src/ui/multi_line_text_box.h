// The multi-line text box: its rows, where the caret stands in them, and its
// drawing with and without the focus.
#pragma once

#include <string_view>
#include <vector>

#include "gfx/screen_buffer.h"

namespace velm {

struct TextBox;
struct TextFont;

// Positions are 16-bit in the records, so an essay never grows past this.
inline constexpr int kLongTextLimit = 32000;

// A piece of the text shown on one row. A row that ended at a blank it does
// not show (a row break blank) says so: that blank still belongs to it.
struct Row {
    int start = 0;
    int length = 0;
    bool breakBlank = false;
    bool operator==(const Row&) const = default;
};

// Row (from 1) and column (from 0) of a text position.
struct RowPlace {
    int row = 1;
    int column = 0;
};

// Word-wraps `text` into rows of at most `limit` characters; paragraph
// breaks (character 13) belong to no row. Never returns an empty list.
std::vector<Row> WrapRows(std::string_view text, int limit);

// The first row that can hold position p: a position right after a row break
// blank stays at the end of the row above.
RowPlace PlaceInRows(const std::vector<Row>& rows, int p);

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

// Draws the box; with the focus it also draws the caret or the selection at
// the given phase and records the layout values for the keys and the loop.
void DrawMultiLineTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& box, std::string_view text,
                          bool focused, int phase);

}  // namespace velm

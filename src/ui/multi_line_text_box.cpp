#include "ui/multi_line_text_box.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "forms/controls.h"
#include "gfx/text_font.h"
#include "ui/text_box_text.h"

namespace velm {

namespace {

constexpr std::int16_t kTroughColour = 8;
constexpr std::int16_t kThumbColour = 7;

// The text of window row r (1..height) starts at this pixel row.
int RowTop(const TextBox& b, int r) {
    return b.y + 8 * r - 6;
}

void DrawRow(const TextFont& font, ScreenBuffer& buffer, std::string_view chars, int x, int y,
             ColourMode mode) {
    if (!chars.empty()) DrawText(font, buffer, chars, I16(x), I16(y), mode);
}

// One window row of a focused box with a selection: a fill only where the
// selection starts, inverse glyphs on the rows after it.
void DrawSelectedRow(const TextFont& font, ScreenBuffer& buffer, const TextBox& b, std::string_view chars,
                     int n, int r, RowPlace caret, RowPlace end) {
    const int left = b.x + 2;
    const int ty = RowTop(b, r);
    const int cs = caret.column;
    const int ce = end.column;
    const int cx = left + 6 * cs;
    const std::int16_t highlight = font.colours[2];
    if (n < caret.row || n > end.row) {
        DrawRow(font, buffer, chars, left, ty, b.colour);
    } else if (n == caret.row && n == end.row) {
        const int l = b.sellength;
        DrawRow(font, buffer, Slice(chars, 0, cs), left, ty, b.colour);
        FillSelection(buffer, b, cx - 1, ty, b.x + 1 + 6 * (cs + l), b.y + 8 * r, highlight);
        DrawRow(font, buffer, Slice(chars, cs, l), cx, ty, 2);
        DrawRow(font, buffer, Slice(chars, cs + l), left + 6 * (cs + l), ty, b.colour);
    } else if (n == caret.row) {
        DrawRow(font, buffer, Slice(chars, 0, cs), left, ty, b.colour);
        FillSelection(buffer, b, cx - 1, ty, b.x + 6 * b.width - 4, b.y + 8 * r, highlight);
        DrawRow(font, buffer, Slice(chars, cs), cx, ty, 2);
    } else if (n < end.row) {
        DrawRow(font, buffer, chars, left, ty, 2);
    } else {
        DrawRow(font, buffer, Slice(chars, 0, ce), left, ty, 2);
        DrawRow(font, buffer, Slice(chars, ce), left + 6 * ce, ty, b.colour);
    }
}

void DrawScrollBar(const TextFont& font, ScreenBuffer& buffer, const TextBox& b, int rowCount) {
    const int right = b.x + 6 * b.width;
    DrawFrame(buffer, I16(right - 4), b.y, I16(right + 2), I16(b.y + 8 * b.height + 2),
              font.colours[b.colour]);
    FillRect(buffer, I16(right - 2), I16(b.y + 2), I16(right), I16(b.y + 8 * b.height), kTroughColour);
    const ThumbSpan thumb = ScrollThumb(rowCount, b.topLine, b.height);
    if (thumb.shown)
        FillRect(buffer, I16(right - 2), I16(b.y + 2 + thumb.top), I16(right), I16(b.y + 2 + thumb.bottom),
                 kThumbColour);
}

// The values Up, typing, Enter and the event loop read back.
void RecordLayout(TextBox& b, const std::vector<Row>& rows, RowPlace caret, RowPlace end) {
    auto previous = [&](int row) { return row > 1 ? rows[static_cast<std::size_t>(row - 2)] : Row{}; };
    const Row caretPrev = previous(caret.row);
    const Row endPrev = previous(end.row);
    b.layout.caretRow = I16(caret.row - b.topLine);
    b.layout.caretColumn = I16(caret.column);
    b.layout.caretLineStart = I16(rows[static_cast<std::size_t>(caret.row - 1)].start);
    b.layout.caretPrevLineStart = I16(caretPrev.start);
    b.layout.caretPrevLineLength = I16(caretPrev.length);
    b.layout.endRow = I16(end.row - b.topLine);
    b.layout.endColumn = I16(end.column);
    b.layout.endLineStart = I16(rows[static_cast<std::size_t>(end.row - 1)].start);
    b.layout.endPrevLineStart = I16(endPrev.start);
    b.layout.endPrevLineLength = I16(endPrev.length);
}

}  // namespace

int RowLimit(const TextBox& box) {
    return box.numlineslocked ? box.width : box.width - 1;
}

// The unscrolled thumb takes h of (rows + 2) parts of the trough. Scrolled,
// the window shows rows topLine + 1 .. topLine + h of at least as many, so
// the thumb keeps its length, moves down with the window and never leaves
// the trough, even when rows were deleted below a scrolled window.
ThumbSpan ScrollThumb(int rowCount, int topLine, int height) {
    const std::int64_t n = 8 * height - 1;
    std::int64_t parts = rowCount + 2;
    if (topLine <= 0) {
        if (parts < height) return {};
        return {true, 0, static_cast<int>(height * n / parts)};
    }
    parts = std::max<std::int64_t>(parts, topLine + height);
    return {true, static_cast<int>(topLine * n / parts), static_cast<int>((topLine + height) * n / parts)};
}

void LayOutMultiLineTextBox(TextBox& b, std::string_view text) {
    const std::vector<Row>& rows = LayOutRows(b.wrapped, text, RowLimit(b));
    RecordLayout(b, rows, PlaceInRows(rows, b.selstart), PlaceInRows(rows, b.selstart + b.sellength));
}

void DrawMultiLineTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& b, std::string_view text,
                          bool focused, int phase) {
    const auto right = I16(b.x + 6 * b.width + 2);
    const auto bottom = I16(b.y + 8 * b.height + 2);
    FillRect(buffer, b.x, b.y, right, bottom, 0);
    // A caret after a row break blank of a full locked row stands one cell
    // right of the frame; clear that strip too, or it would stay behind.
    if (b.numlineslocked) FillRect(buffer, I16(right + 1), b.y, I16(right + 5), bottom, 0);
    DrawFrame(buffer, b.x, b.y, right, bottom, font.colours[b.colour]);

    const std::vector<Row>& rows = LayOutRows(b.wrapped, text, RowLimit(b));
    const RowPlace caret = PlaceInRows(rows, b.selstart);
    const RowPlace end = PlaceInRows(rows, b.selstart + b.sellength);
    const int first = std::max(1, b.topLine + 1);
    const int last = std::min(static_cast<int>(rows.size()), b.topLine + b.height);
    for (int n = first; n <= last; ++n) {
        const Row& row = rows[static_cast<std::size_t>(n - 1)];
        const std::string_view chars = Slice(text, row.start, row.length);
        const int r = n - b.topLine;
        if (focused && b.sellength != 0) {
            DrawSelectedRow(font, buffer, b, chars, n, r, caret, end);
            continue;
        }
        DrawRow(font, buffer, chars, b.x + 2, RowTop(b, r), b.colour);
        if (focused && n == caret.row) {
            const auto cx = I16(b.x + 2 + 6 * caret.column);
            DrawFrame(buffer, I16(cx - 1), I16(RowTop(b, r)), I16(cx - 1), I16(b.y + 8 * r),
                      I16(font.colours[2] * phase));
        }
    }
    if (!b.numlineslocked) DrawScrollBar(font, buffer, b, static_cast<int>(rows.size()));
    if (focused) RecordLayout(b, rows, caret, end);
}

}  // namespace velm

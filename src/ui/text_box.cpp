#include "ui/text_box.h"

#include "gfx/text_font.h"
#include "ui/multi_line_text_box.h"
#include "ui/text_box_text.h"

namespace velm {

namespace {

// The cleared field and its frame.
void DrawEmptyBox(const TextFont& font, ScreenBuffer& buffer, const TextBox& b) {
    const auto right = I16(FrameRight(b));
    const auto bottom = I16(b.y + 10);
    FillRect(buffer, b.x, b.y, right, bottom, 0);
    DrawFrame(buffer, b.x, b.y, right, bottom, font.colours[b.colour]);
}

}  // namespace

int FrameRight(const TextBox& b) {
    return b.x + 6 * b.width + 2;
}

void NoteInkRight(TextBox& b, bool caretShown) {
    const int s = b.selstart;
    // The last cell's ink ends a column before its gap; the caret stands in
    // the gap before cell s.
    int ink = b.x + 6 * TrimmedLength(b.text.view());
    if (caretShown) ink = std::max(ink, b.x + 1 + 6 * s);
    ink = std::min(ink, kScreenWidth - 1);
    b.inkRight = I16(ink > FrameRight(b) ? ink : 0);
}

void DrawTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& b, std::string_view longText) {
    if (b.height != 0) {
        DrawMultiLineTextBox(font, buffer, b, longText, false, 0);
        return;
    }
    DrawEmptyBox(font, buffer, b);
    DrawText(font, buffer, b.text.view(), I16(b.x + 2), I16(b.y + 2), b.colour);
    NoteInkRight(b, false);
}

void LayOutFocusedTextBox(TextBox& b, std::string_view longText) {
    if (b.height != 0) LayOutMultiLineTextBox(b, longText);
}

void DrawFocusedTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& b, std::string_view longText,
                        int phase) {
    if (b.height != 0) {
        DrawMultiLineTextBox(font, buffer, b, longText, true, phase);
        return;
    }
    DrawEmptyBox(font, buffer, b);
    NoteInkRight(b, b.sellength == 0);
    const std::string_view text = b.text.view();
    const int s = b.selstart;
    const int l = b.sellength;
    const auto left = I16(b.x + 2);
    const auto top = I16(b.y + 2);
    const auto cx = I16(left + 6 * s);
    const std::int16_t highlight = font.colours[2];
    if (l == 0) {
        DrawText(font, buffer, text, left, top, b.colour);
        DrawFrame(buffer, I16(cx - 1), top, I16(cx - 1), I16(b.y + 8), I16(highlight * phase));
        return;
    }
    DrawText(font, buffer, Slice(text, 0, s), left, top, b.colour);
    FillSelection(buffer, b, cx - 1, b.y + 1, b.x + 1 + 6 * (s + l), b.y + 10, highlight);
    DrawText(font, buffer, Slice(text, s, l), cx, top, 2);
    const int textEnd = TrimmedLength(text);
    if (s + l < textEnd)
        DrawText(font, buffer, Slice(text, s + l, textEnd - s - l), I16(left + 6 * (s + l)), top, b.colour);
}

}  // namespace velm

// Editing and drawing of text boxes. A box whose height is 0 is a one-row
// field holding its 64-character text; any other height makes a multi-line
// box that edits its long text (ui/multi_line_text_box.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/screen_buffer.h"
#include "state/platform.h"

namespace velm {

struct Editing;
struct FormTables;
struct TextBox;
struct TextFont;

// Why a typed key left the box as it was, or what a paste had to leave out,
// by the first rule of the box that stood in the way: for the help.
enum class Refusal : std::uint8_t {
    None,
    NotInCharset,   // a character the box's charset lacks
    NotANumber,     // a number box takes digits, - and . only
    MinusNotFirst,  // and a minus sign only at the start
    Full,           // a one-row box at its width
    RowsFull,       // the last row of a box whose rows are locked
    TextFull,       // a long text at kLongTextLimit
    NoParagraphs,   // Enter in a box of one paragraph
    PasteCut,       // a paste kept only part of itself, or of the text after it
};
struct KeyOutcome {
    Refusal refusal = Refusal::None;
    // A cut paste: the clipboard's characters kept and offered, and the
    // characters (trailing blanks aside) of the text after it that went.
    int pasted = 0, offered = 0, cutAfter = 0;
};

// Applies one key to the focused box (its long text when it has rows), with
// the Shift and Ctrl state it was typed with. Tab only normalises a numeric
// box: the event loop moves the focus. What it returns only tells; the key
// has the same effect whether anyone reads it.
KeyOutcome TextBoxKey(TextBox& box, std::string& longText, Editing& editing, const Key& key);
// Rewrites the number of a numeric box in its plain decimal form, rounded
// and held within the box's bounds; the caret and the selection are kept
// inside the new text. Boxes that are not numeric stay as they are.
void CommitNumber(TextBox& box);
// Every numeric box that holds anything as Tab would leave it: what the
// application file holds. Empty boxes stay empty.
void CommitAllNumbers(FormTables& forms);
// A box with rows draws `longText`; a one-row box its own text.
void DrawTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& box, std::string_view longText);
// Records the layout a focused drawing of the box would, without drawing:
// the rows of a multi-line box, where its caret and text end stand.
void LayOutFocusedTextBox(TextBox& box, std::string_view longText);
// Phase 1 shows the caret, phase 0 hides it; a selection shows in both.
void DrawFocusedTextBox(const TextFont& font, ScreenBuffer& buffer, TextBox& box, std::string_view longText,
                        int phase);
// The column of a one-row box's frame on the right.
int FrameRight(const TextBox& box);
// Records in `inkRight` how far right of its frame a drawing of the one-row
// box inks, its caret included when `caretShown`.
void NoteInkRight(TextBox& box, bool caretShown);

}  // namespace velm

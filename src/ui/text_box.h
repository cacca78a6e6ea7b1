// Editing and drawing of text boxes. A box whose height is 0 is a one-row
// field holding its 64-character text; any other height makes a multi-line
// box that edits its long text (ui/multi_line_text_box.h).
#pragma once

#include "gfx/screen_buffer.h"
#include "state/platform.h"

namespace velm {

struct App;

// Applies one key to the focused box, with the Shift and Ctrl state it was
// typed with. Tab only normalises a numeric box: the event loop moves the focus.
void TextBoxKey(App& app, int box, const Key& key);
// Rewrites the number of a numeric box in its plain decimal form, rounded
// and held within the box's bounds; the caret and the selection are kept
// inside the new text. Boxes that are not numeric stay as they are.
void CommitNumber(App& app, int box);
// Every numeric box that holds anything as Tab would leave it: what the
// application file holds. Empty boxes stay empty.
void CommitAllNumbers(App& app);
void DrawTextBox(App& app, ScreenBuffer& buffer, int box);
// Phase 1 shows the caret, phase 0 hides it; a selection shows in both.
void DrawFocusedTextBox(App& app, ScreenBuffer& buffer, int box, int phase);

}  // namespace velm

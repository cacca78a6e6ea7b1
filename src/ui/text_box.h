// Editing and drawing of text boxes.
#pragma once

#include "gfx/screen_buffer.h"
#include "platform/platform.h"

namespace velm {

struct App;

void TextBoxKey(App& app, int box, const Key& key);
void CommitNumber(App& app, int box);
void DrawTextBox(App& app, ScreenBuffer& buffer, int box);
void DrawFocusedTextBox(App& app, ScreenBuffer& buffer, int box, int phase);

}  // namespace velm

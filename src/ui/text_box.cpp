#include "ui/text_box.h"

#include "app/app.h"

namespace velm {

// Placeholders until the text boxes land.
void TextBoxKey(App& /*app*/, int /*box*/, const Key& /*key*/) {}
void CommitNumber(App& /*app*/, int /*box*/) {}
void DrawTextBox(App& /*app*/, ScreenBuffer& /*buffer*/, int /*box*/) {}
void DrawFocusedTextBox(App& /*app*/, ScreenBuffer& /*buffer*/, int /*box*/, int /*phase*/) {}

}  // namespace velm

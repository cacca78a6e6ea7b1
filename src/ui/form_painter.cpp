#include "ui/form_painter.h"

#include "app/app.h"

namespace velm {

// Placeholders until the painter lands.
void PaintForm(App& /*app*/, int /*form*/, ScreenBuffer& /*buffer*/) {}
void DrawCheckBox(App& /*app*/, ScreenBuffer& /*buffer*/, int /*check*/) {}
void DrawCheckBoxFocused(App& /*app*/, ScreenBuffer& /*buffer*/, int /*check*/, int /*phase*/) {}
void BlinkFocus(App& /*app*/) {}

}  // namespace velm

// Paints a whole form and keeps the focused control blinking.
#pragma once

#include <vector>

#include "forms/controls.h"
#include "gfx/button_images.h"
#include "gfx/screen_buffer.h"

namespace velm {

struct App;
struct Assets;
struct CheckBox;
struct FormTables;
struct Picture;
struct TextFont;

// Where a control lies on the picture: the rectangle that holds all the
// painter draws of it, focused or not (a text box's frame, a check box's
// caption with its cleared row, a button's larger image).
struct ControlPlace {
    ControlNumber number = 0;
    ControlKind kind = kNoKind;
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool numeric = false;  // a text box that holds a number
};

// The controls of `form`, in the order of their numbers (the Tab order).
std::vector<ControlPlace> FormControlPlaces(const FormTables& forms, const ImageStore& images, int form);

// The labels, boxes, buttons and check boxes of `form`, none focused.
void PaintForm(const Assets& assets, FormTables& forms, int form, ScreenBuffer& buffer);
// The picture button's unfocused look; the focused one in phase 1.
void DrawPicture(const ImageStore& images, ScreenBuffer& buffer, const Picture& picture);
void DrawPictureFocused(const ImageStore& images, ScreenBuffer& buffer, const Picture& picture, int phase);
void DrawCheckBox(const TextFont& font, ScreenBuffer& buffer, const CheckBox& check);
void DrawCheckBoxFocused(const TextFont& font, ScreenBuffer& buffer, const CheckBox& check, int phase);
// Repaints the control that lost the focus, and the focused one when its
// blink phase or its contents changed.
void BlinkFocus(App& app);

}  // namespace velm

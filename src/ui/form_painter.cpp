#include "ui/form_painter.h"

#include <algorithm>

#include "gfx/button_images.h"
#include "state/app.h"
#include "ui/text_box.h"

namespace velm {

namespace {

constexpr std::int16_t kTextBoxPeriodTicks = 4;
constexpr std::int16_t kPicturePeriodTicks = 12;
constexpr std::int16_t kCheckBoxPeriodTicks = 8;

template <typename Table>
auto& Entry(Table& table, int index) {
    return table[static_cast<std::size_t>(index)];
}

ColourMode StateColour(const CheckBox& c) {
    return c.value != 0 ? c.pickedcolor : c.normalcolor;
}

// The kind of a number that names a real control; 0 and below name none, so
// a form left without a focus entry never draws the unused entry 0.
ControlKind KindOfControl(const FormTables& forms, ControlNumber n) {
    return n >= 1 ? KindOf(forms, n) : kNoKind;
}

// The redraw flag of control n, which must be of a real kind.
std::int16_t& RedrawFlag(FormTables& forms, ControlNumber n, ControlKind kind) {
    const int i = IndexInKind(forms, n);
    switch (kind) {
        case kTextBoxKind: return Entry(forms.textBoxes, i).redraw;
        case kPictureKind: return Entry(forms.pictures, i).redraw;
        default: return Entry(forms.checks, i).redraw;
    }
}

TextBox& BoxAt(FormTables& forms, int i) {
    return Entry(forms.textBoxes, i);
}
const std::string& LongTextOf(const FormTables& forms, int i) {
    return Entry(forms.longTexts, i);
}

// What a longer text inked right of a one-row box's frame goes before the
// box is drawn again, and the labels there come back, as a repaint of the
// form would leave the strip.
void ClearPastFrame(App& app, TextBox& b) {
    if (b.height != 0 || b.inkRight == 0) return;
    const int left = FrameRight(b) + 1;
    const auto bottom = static_cast<std::int16_t>(b.y + 10);
    FillRect(app.formBuffer, static_cast<std::int16_t>(left), b.y, b.inkRight, bottom, 0);
    const FormTables& f = app.forms;
    for (int i = 1; i <= f.labelCount; ++i) {
        const Label& l = Entry(f.labels, i);
        const int width = 6 * static_cast<int>(l.caption.trimmed().size());
        if (l.form == b.form && l.y + 7 > b.y && l.y < bottom && l.x + width > left && l.x <= b.inkRight)
            DrawText(app.assets.textFont, app.formBuffer, l.caption.view(), l.x, l.y, l.colour);
    }
    b.inkRight = 0;
}

void DrawFocused(App& app, ControlNumber n, ControlKind kind, int phase) {
    const int i = IndexInKind(app.forms, n);
    const Assets& a = app.assets;
    switch (kind) {
        case kTextBoxKind:
            ClearPastFrame(app, BoxAt(app.forms, i));
            DrawFocusedTextBox(a.textFont, app.formBuffer, BoxAt(app.forms, i), LongTextOf(app.forms, i),
                               phase);
            break;
        case kPictureKind:
            DrawPictureFocused(a.imageStore, app.formBuffer, Entry(app.forms.pictures, i), phase);
            break;
        case kCheckBoxKind:
            DrawCheckBoxFocused(a.textFont, app.formBuffer, Entry(app.forms.checks, i), phase);
            break;
        default: break;
    }
}

void DrawUnfocused(App& app, ControlNumber n) {
    const int i = IndexInKind(app.forms, n);
    const Assets& a = app.assets;
    switch (KindOfControl(app.forms, n)) {
        case kTextBoxKind:
            ClearPastFrame(app, BoxAt(app.forms, i));
            DrawTextBox(a.textFont, app.formBuffer, BoxAt(app.forms, i), LongTextOf(app.forms, i));
            break;
        case kPictureKind: DrawPicture(a.imageStore, app.formBuffer, Entry(app.forms.pictures, i)); break;
        case kCheckBoxKind: DrawCheckBox(a.textFont, app.formBuffer, Entry(app.forms.checks, i)); break;
        default: break;
    }
}

std::int16_t PeriodOf(ControlKind kind, std::int16_t unchanged) {
    switch (kind) {
        case kTextBoxKind: return kTextBoxPeriodTicks;
        case kPictureKind: return kPicturePeriodTicks;
        case kCheckBoxKind: return kCheckBoxPeriodTicks;
        default: return unchanged;
    }
}

}  // namespace

void PaintForm(const Assets& assets, FormTables& f, int form, ScreenBuffer& buffer) {
    const TextFont& font = assets.textFont;
    for (int i = 1; i <= f.labelCount; ++i) {
        const Label& l = Entry(f.labels, i);
        if (l.form == form) DrawText(font, buffer, l.caption.view(), l.x, l.y, l.colour);
    }
    for (int i = 1; i <= f.textBoxCount; ++i) {
        TextBox& t = Entry(f.textBoxes, i);
        if (t.form != form) continue;
        if (t.height != 0) {
            DrawTextBox(font, buffer, BoxAt(f, i), LongTextOf(f, i));
            continue;
        }
        // The buffer was just cleared: a single-line box needs no clearing fill.
        DrawFrame(buffer, t.x, t.y, static_cast<std::int16_t>(t.x + 6 * t.width + 2),
                  static_cast<std::int16_t>(t.y + 10), font.colours[t.colour]);
        DrawText(font, buffer, t.text.view(), static_cast<std::int16_t>(t.x + 2),
                 static_cast<std::int16_t>(t.y + 2), t.colour);
        NoteInkRight(t, false);
    }
    for (int i = 1; i <= f.pictureCount; ++i) {
        const Picture& p = Entry(f.pictures, i);
        if (p.form == form) DrawSprite(buffer, assets.imageStore, p.imageOff, p.x, p.y);
    }
    for (int i = 1; i <= f.checkCount; ++i) {
        const CheckBox& c = Entry(f.checks, i);
        if (c.form == form) DrawText(font, buffer, c.caption.view(), c.x, c.y, StateColour(c));
    }
}

void DrawPicture(const ImageStore& images, ScreenBuffer& buffer, const Picture& p) {
    DrawButtonImage(buffer, images, p.x, p.y, p.imageOn, p.imageOff, p.imageOff);
}

void DrawPictureFocused(const ImageStore& images, ScreenBuffer& buffer, const Picture& p, int phase) {
    if (phase == 0) return DrawPicture(images, buffer, p);
    DrawButtonImage(buffer, images, p.x, p.y, p.imageOff, p.imageOff, p.imageOn);
}

// Drawn over itself without clearing: every ink pixel takes the new colour.
void DrawCheckBox(const TextFont& font, ScreenBuffer& buffer, const CheckBox& c) {
    DrawText(font, buffer, c.caption.view(), c.x, c.y, StateColour(c));
}

void DrawCheckBoxFocused(const TextFont& font, ScreenBuffer& buffer, const CheckBox& c, int phase) {
    const auto length = static_cast<int>(c.caption.trimmed().size());
    // Rows y..y+5 only; the glyphs' last row is drawn over again in the same shape.
    FillRect(buffer, c.x, c.y, static_cast<std::int16_t>(c.x + 6 * length),
             static_cast<std::int16_t>(c.y + 6), 0);
    const ColourMode mode = phase != 0 ? c.selectedcolor : StateColour(c);
    DrawText(font, buffer, c.caption.view(), c.x, c.y, mode);
}

std::vector<ControlPlace> FormControlPlaces(const FormTables& forms, const ImageStore& images, int form) {
    std::vector<ControlPlace> places;
    const std::int16_t total = ControlTotal(forms);
    for (ControlNumber n = 1; n <= total; ++n) {
        if (FormOf(forms, n) != form) continue;
        ControlPlace place{n, KindOf(forms, n)};
        const int i = IndexInKind(forms, n);
        switch (place.kind) {
            case kTextBoxKind: {
                const TextBox& t = Entry(forms.textBoxes, i);
                place.x = t.x, place.y = t.y;
                place.width = 6 * t.width + 3;
                place.height = t.height != 0 ? 8 * t.height + 3 : 11;
                place.numeric = t.isnumber != 0;
                break;
            }
            case kPictureKind: {
                const Picture& p = Entry(forms.pictures, i);
                const SpriteSize on = SpriteSizeAt(images, p.imageOn), off = SpriteSizeAt(images, p.imageOff);
                place.x = p.x, place.y = p.y;
                place.width = std::max(on.width, off.width);
                place.height = std::max(on.height, off.height);
                break;
            }
            default: {
                const CheckBox& c = Entry(forms.checks, i);
                place.x = c.x, place.y = c.y;
                // Its glyphs and the clearing one column past them, seven rows.
                place.width = 6 * static_cast<int>(c.caption.trimmed().size()) + 1;
                place.height = 7;
                break;
            }
        }
        places.push_back(place);
    }
    return places;
}

void BlinkFocus(App& app) {
    BlinkState& b = app.blink;
    const std::int16_t t = app.platform.tickByte();
    // Ticks, not calls, pace the blink; the byte wraps from 255 to 0.
    if (b.blinkLastTick > t) b.blinkLastTick = static_cast<std::int16_t>(b.blinkLastTick - 256);
    b.blinkTicks = static_cast<std::int16_t>(b.blinkTicks + (t - b.blinkLastTick));

    const ControlNumber focus = app.focusNumber;
    const ControlKind kind = KindOfControl(app.forms, focus);
    if (b.blinkControl != focus) {
        // After a form change the old control belongs to another form and stays unpainted.
        if (FormOf(app.forms, b.blinkControl) == app.currentForm) DrawUnfocused(app, b.blinkControl);
        b.blinkPhase = 1;
        b.blinkPeriod = PeriodOf(kind, b.blinkPeriod);
        DrawFocused(app, focus, kind, 1);
        b.blinkTicks = 0;
        b.blinkControl = focus;
    }

    if (b.blinkTicks >= b.blinkPeriod) {
        b.blinkPhase = b.blinkPhase != 0 ? 0 : 1;
        if (kind != kNoKind) RedrawFlag(app.forms, focus, kind) = -1;
        // One flip per call; a surplus carries over to the next.
        b.blinkTicks = static_cast<std::int16_t>(b.blinkTicks - b.blinkPeriod);
    }

    if (kind != kNoKind) {
        std::int16_t& redraw = RedrawFlag(app.forms, focus, kind);
        if (redraw != 0) {
            DrawFocused(app, focus, kind, b.blinkPhase);
            redraw = 0;
        }
    }

    b.blinkLastTick = t;
}

}  // namespace velm

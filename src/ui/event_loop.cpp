#include "ui/event_loop.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/focus_order.h"
#include "state/app.h"
#include "state/keys.h"
#include "state/tick_wait.h"
#include "ui/background_effects.h"
#include "ui/form_painter.h"
#include "ui/help.h"
#include "ui/text_box.h"

namespace velm {

namespace {

using namespace keys;

constexpr std::int16_t kScrollInPasses = 80;

TextBox& Box(App& app, int index) {
    return app.forms.textBoxes[static_cast<std::size_t>(index)];
}

KeyOutcome EditBox(App& app, int index, const Key& key) {
    return TextBoxKey(Box(app, index), app.forms.longTexts[static_cast<std::size_t>(index)], app.editing,
                      key);
}

// The box just arrived at keeps its selection; the caret stands at its end.
void AnchorIfTextBox(App& app) {
    if (app.focusNumber >= 1 && KindOf(app.forms, app.focusNumber) == kTextBoxKind) {
        const TextBox& t = Box(app, app.focusNumber);
        app.editing.selectionAnchor = static_cast<std::int16_t>(t.selstart + t.sellength);
    }
}

// Tab (+1) or Shift+Tab (-1).
void MoveFocus(App& app, int step) {
    if (ControlTotal(app.forms) < 1) return;
    app.focusNumber = StepFocus(app.forms, app.currentForm, app.focusNumber, step);
    AnchorIfTextBox(app);
}

// True when the key pressed the quit button. A text box's refusal goes to `outcome`.
bool DispatchKey(App& app, const Key& key, KeyOutcome& outcome) {
    const ControlNumber focus = app.focusNumber;
    if (focus > ControlTotal(app.forms)) return false;  // no such control: no key applies
    // A focus of 0 (a form without a focus entry) names no box to edit, but
    // Tab and Shift+Tab still find the form's controls.
    const ControlKind kind = focus >= 1 ? KindOf(app.forms, focus) : kNoKind;
    const std::int16_t index = IndexInKind(app.forms, focus);
    const std::string_view text = key.text;
    if (text == kTab) {
        if (kind == kTextBoxKind) EditBox(app, index, key);  // a number is committed
        MoveFocus(app, +1);
    } else if (text == kShiftTab) {
        MoveFocus(app, -1);  // leaves a number as typed
    } else if (kind == kTextBoxKind) {
        outcome = EditBox(app, index, key);
    } else if (text == kEnter && kind == kPictureKind) {
        return PressButton(app.forms, app.currentForm, focus,
                           app.forms.pictures[static_cast<std::size_t>(index)]);
    } else if (text == kEnter && kind == kCheckBoxKind) {
        CheckBox& c = app.forms.checks[static_cast<std::size_t>(index)];
        c.value = static_cast<std::int16_t>(~c.value);  // shown by the next blink phase
    }
    return false;
}

void ChangeForm(App& app) {
    ClearBuffer(app.formBuffer);
    PaintForm(app.assets, app.forms, app.currentForm, app.formBuffer);
    app.focusNumber = ArrivalFocus(app.forms, app.currentForm);
    AnchorIfTextBox(app);
}

// Moves a box's view up to `rows` rows towards the caret of its last layout;
// true when it had to move.
bool StepTowardsCaret(TextBox& box, std::int32_t rows) {
    const std::int32_t caretRow = box.layout.caretRow;
    std::int32_t step = 0;
    bool moved = false;
    if (caretRow > box.height) {
        step = std::min(rows, caretRow - box.height);
        moved = true;
    }
    if (caretRow - step < 1) {
        step -= std::min(rows, 1 - (caretRow - step));
        moved = true;
    }
    if (moved) {
        box.topLine = static_cast<std::int16_t>(box.topLine + step);
        box.redraw = -1;
    }
    return moved;
}

// What a pass does to the forms before it reads a key, `viewRows` passes at
// once for the focused box's view, which moves one row a pass towards the
// caret. A box about to be drawn is laid out first, so that a view that moves
// is drawn once, where it stops. True when the view moved.
bool MoveViewAndBlink(App& app, std::int32_t viewRows = 1) {
    const ControlNumber n = app.focusNumber;
    bool moved = false;
    if (n >= 1 && KindOf(app.forms, n) == kTextBoxKind && Box(app, n).height != 0) {
        TextBox& box = Box(app, n);
        if (box.redraw != 0 || app.blink.blinkControl != n)
            LayOutFocusedTextBox(box, app.forms.longTexts[static_cast<std::size_t>(n)]);
        moved = StepTowardsCaret(box, viewRows);
    }
    BlinkFocus(app);
    return moved;
}

// True when the key pressed the quit button; `outcome`, when given, says
// what a text box refused.
bool Dispatch(App& app, const Key& key, KeyOutcome* outcome = nullptr) {
    const std::int16_t oldForm = app.currentForm;
    KeyOutcome unread;
    if (DispatchKey(app, key, outcome != nullptr ? *outcome : unread)) return true;
    if (app.currentForm != oldForm) ChangeForm(app);
    return false;
}

// The keys of an unfinished application, each in a pass of its own as they
// came, without the picture and the tick's wait. A view stands still once it
// reaches the caret, and the passes a key waited for after its first only
// move the view, so they are taken at once. A close acts within a tick: the
// keys not yet dispatched are still in the journal.
std::optional<LoopEnd> Resume(App& app) {
    std::int64_t tick = app.platform.clock();
    for (const ResumedKey& resumed : app.platform.takeResumedKeys()) {
        if (const std::int64_t now = app.platform.clock(); now != tick) {
            tick = now;
            LookOutside(app.platform);
        }
        bool moved = MoveViewAndBlink(app);
        if (moved && resumed.viewPasses > 1) MoveViewAndBlink(app, resumed.viewPasses - 1);
        if (Dispatch(app, resumed.key)) return LoopEnd::Quit;
        if (resumed.key.text == kEscape) return LoopEnd::Escape;
    }
    return std::nullopt;
}

// A pass's key, if one waits: dispatched, and journaled unless it pressed
// quit or is Escape; the end it brings, if any. `outcome`, when given, says
// what a text box refused.
std::optional<LoopEnd> TakeOneKey(App& app, int& viewPasses, KeyOutcome* outcome = nullptr) {
    const std::optional<Key> key = app.platform.pollKey();
    if (!key) return std::nullopt;
    // The key that pressed quit is not kept: a resume stands on the button.
    if (Dispatch(app, *key, outcome)) return LoopEnd::Quit;
    const bool escape = key->text == kEscape;
    if (!escape) app.platform.journalKey(*key, viewPasses);
    viewPasses = 0;
    return escape ? std::optional(LoopEnd::Escape) : std::nullopt;
}

// A close ends the forms: the keys still waiting get the passes the loop
// would have given them, rushed, so that the journal holds them as it
// would have; none after a quit or an Escape, which a close overrules.
void KeepWaitingKeys(App& app, int viewPasses) {
    while (app.platform.keyWaiting()) {
        if (MoveViewAndBlink(app)) ++viewPasses;
        if (TakeOneKey(app, viewPasses)) break;
    }
    while (app.platform.pollKey()) {
    }
}

}  // namespace

void JournalKeysTypedAhead(App& app) {
    while (const std::optional<Key> key = app.platform.pollKey()) {
        if (key->text == kEscape) break;
        app.platform.journalKey(*key, 0);
    }
    while (app.platform.pollKey()) {
    }
}

LoopEnd RunEventLoop(App& app) {
    if (const auto end = Resume(app)) return *end;
    app.onForms = true;
    int viewPasses = 0;  // since the last key
    for (;;) {
        // A key ahead of an Escape gets its pass, but no picture and no wait.
        const bool rush = app.platform.rushKeys();
        if (!rush && app.scrollInCount == kScrollInPasses)
            RainStep(app.rainDrops, app.backgroundBuffer, app.platform);
        if (MoveViewAndBlink(app)) ++viewPasses;
        std::int64_t passStart = 0;
        if (!rush) {
            Compose(app.backgroundBuffer, app.formBuffer, app.platform.screen());
            passStart = app.platform.clock();
            if (app.scrollInCount < kScrollInPasses) {
                ++app.scrollInCount;
                ScrollDown(app.backgroundBuffer);
            }
        }

        KeyOutcome outcome;
        const std::optional<LoopEnd> end = TakeOneKey(app, viewPasses, &outcome);
        if (end == LoopEnd::Quit) {
            app.onForms = false;
            ShowHelp(app, "");
            return LoopEnd::Quit;
        }

        if (end)
            ShowHelp(app, "");
        else
            TellFormHelp(app, outcome);
        if (!rush && !WaitForTickUnlessClosed(app.platform, passStart)) {
            if (!end) KeepWaitingKeys(app, viewPasses);  // after an Escape none counts
            GiveWayToClose();
        }
        if (end) {
            app.onForms = false;
            return LoopEnd::Escape;
        }
    }
}

}  // namespace velm

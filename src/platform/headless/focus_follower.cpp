#include "platform/headless/focus_follower.h"

#include "data/data_store.h"
#include "forms/focus_order.h"
#include "forms/form_script_parser.h"

namespace velm {

namespace {

// The embedded records; the pictures' image offsets play no part in the focus.
FormTables EmbeddedForms() {
    FormTables forms;
    DataStore store;
    FormScriptParser(forms, store, ImageOffsets{});
    return forms;
}

}  // namespace

FocusFollower StartFollowing() {
    FocusFollower f;
    f.forms = EmbeddedForms();
    f.focus = StartFocus(f.forms);
    return f;
}

// The keys that move the focus as the event loop's DispatchKey takes them.
void FollowKey(FocusFollower& f, const Key& key) {
    if (!f.onForms || f.focus > ControlTotal(f.forms)) return;
    if (key.text == keys::kEscape) {
        f.onForms = false;
    } else if (key.text == keys::kTab || key.text == keys::kShiftTab) {
        f.focus = StepFocus(f.forms, f.form, f.focus, key.text == keys::kTab ? +1 : -1);
    } else if (key.text == keys::kEnter && f.focus >= 1 && KindOf(f.forms, f.focus) == kPictureKind) {
        const std::int16_t old = f.form;
        const Picture& button = f.forms.pictures[static_cast<std::size_t>(IndexInKind(f.forms, f.focus))];
        if (PressButton(f.forms, f.form, f.focus, button)) f.onForms = false;
        if (f.form != old) f.focus = ArrivalFocus(f.forms, f.form);
    }
}

Presses PressesTo(const FocusFollower& f, std::string_view name, bool back) {
    const std::string to = "to " + std::string(name);
    const std::optional<ControlNumber> target = ControlNamed(f.forms, name);
    if (!target) return {0, to + ": no control has that name"};
    if (!f.onForms) return {0, to + ": the forms are over"};
    if (FormOf(f.forms, *target) != f.form)
        return {0, to + ": not on form " + std::to_string(f.form) + ", where the focus is"};
    Presses presses;
    for (ControlNumber at = f.focus; at != *target; ++presses.count) {
        const ControlNumber next = StepFocus(f.forms, f.form, at, back ? -1 : +1);
        if (next == at) return {0, to + ": Tab never gets there"};
        at = next;
    }
    return presses;
}

std::optional<ScriptError> UnknownControl(const KeyScript& script) {
    std::optional<FormTables> forms;
    for (const ScriptEvent& event : script.events) {
        if (event.moveTo.empty()) continue;
        if (!forms) forms = EmbeddedForms();
        if (!ControlNamed(*forms, event.moveTo))
            return ScriptError{event.line, event.moveTo, "no control has that name"};
    }
    return std::nullopt;
}

}  // namespace velm

/*
 * Turns a script's moves to named controls into plain Tab or Shift+Tab presses before the run
 * starts. A follower holds its own copy of the forms, the current form and the focus, and each key
 * is played into it in the order the program will read them. For a move, the steps to the target
 * are counted from where the follower stands, and the presses are then played into it too, so that
 * the next move starts from the right control. Leaving out a key that moves the focus would make
 * every later count wrong.
 */
#include "platform/headless/focus_follower.h"

#include <algorithm>
#include <optional>

#include "data/data_store.h"
#include "forms/focus_order.h"
#include "forms/form_script_parser.h"

namespace velm {

namespace {

// The embedded records; the pictures' image offsets play no part in the focus.
FormTables EmbeddedForms() {
    // Only the form tables are handed back; the data store is needed for the parse alone and goes
    // when this returns.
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
        // The old form is kept because pressing a button can change f.form. The focus is placed
        // afresh only when the form did change.
        const std::int16_t old = f.form;
        const Picture& button = f.forms.pictures[static_cast<std::size_t>(IndexInKind(f.forms, f.focus))];
        if (PressButton(f.forms, f.form, f.focus, button)) f.onForms = false;
        if (f.form != old) f.focus = ArrivalFocus(f.forms, f.form);
    }
}

// Walks a local copy of the focus, so the follower itself does not move. A target that already has
// the focus gives a count of 0 and no problem.
Presses PressesTo(const FocusFollower& f, std::string_view name, bool back) {
    const std::optional<ControlNumber> target = ControlNamed(f.forms, name);
    if (!target) return {0, "no control has that name"};
    if (!f.onForms) return {0, "the forms are over"};
    if (FormOf(f.forms, *target) != f.form)
        return {0, "not on form " + std::to_string(f.form) + ", where the focus is"};
    Presses presses;
    for (ControlNumber at = f.focus; at != *target; ++presses.count) {
        const ControlNumber next = StepFocus(f.forms, f.form, at, back ? -1 : +1);
        // A step that stays on the same control can lead nowhere else, and without this test the
        // loop would not end.
        if (next == at) return {0, "Tab never gets there"};
        at = next;
    }
    return presses;
}

std::variant<KeyScript, ScriptError> SpellOutMoves(const KeyScript& script,
                                                   const std::vector<ResumedKey>& resumed) {
    const auto& events = script.events;
    // A script without moves is returned as it is, and the forms are not parsed.
    if (std::none_of(events.begin(), events.end(), [](const ScriptEvent& e) { return !e.moveTo.empty(); }))
        return script;
    FocusFollower follower = StartFollowing();
    for (const ResumedKey& k : resumed) FollowKey(follower, k.key);
    KeyScript spelt;
    // The ticks added by the moves so far. A move at tick 10 that needs 3 presses puts them at
    // ticks 10, 11 and 12, and an event written for tick 15 then comes at 18.
    std::int64_t movedTicks = 0;
    for (const ScriptEvent& event : events) {
        if (event.moveTo.empty()) {
            for (const Key& key : event.keys) FollowKey(follower, key);
            spelt.events.push_back(event);
            spelt.events.back().tick += movedTicks;
            continue;
        }
        const Presses presses = PressesTo(follower, event.moveTo, event.moveBack);
        if (!presses.problem.empty()) return ScriptError{event.line, event.moveTo, presses.problem};
        Key press = CharKey(code::kTab);
        if (event.moveBack) {
            press = ExtendedKey(scan::kShiftTab);
            press.shift = true;
        }
        for (int i = 0; i < presses.count; ++i) {
            // The press must be one that FollowKey knows, or the follower would stay behind the
            // program.
            FollowKey(follower, press);
            ScriptEvent& pressed = spelt.events.emplace_back();
            pressed.tick = event.tick + movedTicks + i;
            pressed.keys = {press};
        }
        movedTicks += presses.count;
    }
    return spelt;
}

}  // namespace velm

// The headless driver's `to NAME`: the focus followed through every key the
// script gives the program, by the event loop's own rules (forms/focus_order.h)
// over the form script's records, so that each move's Tabs are known before
// the program reads them, even when keys typed ahead still wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/controls.h"
#include "platform/key_script.h"
#include "state/platform.h"

namespace velm {

struct FocusFollower {
    FormTables forms;  // the embedded script's, its formFocus moved as the program's
    std::int16_t form = 1;
    ControlNumber focus = 0;
    bool onForms = true;  // false once quit or Escape ended the forms
};

// Stands where the program starts its forms.
FocusFollower StartFollowing();

// A key the program will read next, in the order it reads them.
void FollowKey(FocusFollower& follower, const Key& key);

// How many Tabs (Shift+Tabs when `back`) take the focus to the control of
// that name; or why none do (no such control, another form, the forms over).
struct Presses {
    int count = 0;
    std::string problem;
};
Presses PressesTo(const FocusFollower& follower, std::string_view name, bool back);

// The script with every `to NAME` replaced by its presses, one a tick from
// the move's tick, and the events after it that many ticks later: the same
// run. `resumed`: the keys of a journal the program reads first. The first
// move that cannot go there is the error, with its line and name.
std::variant<KeyScript, ScriptError> SpellOutMoves(const KeyScript& script,
                                                   const std::vector<ResumedKey>& resumed = {});

}  // namespace velm

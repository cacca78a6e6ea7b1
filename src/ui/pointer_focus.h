// A click or a tap on the form, as the keys a keyboard user would press for
// it: the focus moves by Tab or Shift+Tab, so everything Tab does on the way
// (a number committed, the blink moved) happens as it would from the keys.
#pragma once

#include <vector>

#include "state/keys.h"
#include "ui/form_painter.h"

namespace velm {

struct App;

// The control `controls` (in Tab order) has at picture point (x, y), or
// within `reachPixels` of it, the nearest; the keys that take the focus
// there from `focus`: the shorter way round, though never back out of a
// number box, which only Tab commits. A point on the focused check box or
// button presses Enter; on the focused text box, or on no control, nothing.
std::vector<Key> PointerKeys(const std::vector<ControlPlace>& controls, ControlNumber focus, int x, int y,
                             int reachPixels);

// The same on the form the program shows; nothing off the forms (the intro,
// the closing).
std::vector<Key> PointerKeys(const App& app, int x, int y, int reachPixels);

}  // namespace velm

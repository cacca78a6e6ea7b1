#include "ui/pointer_focus.h"

#include <algorithm>
#include <cmath>

#include "state/app.h"

namespace velm {

namespace {

// The control nearest to (x, y) within `reachPixels`; on a tie the last, as
// the page has it.
const ControlPlace* ControlAt(const std::vector<ControlPlace>& controls, int x, int y, int reachPixels) {
    const ControlPlace* best = nullptr;
    double bestDistance = reachPixels;
    for (const ControlPlace& c : controls) {
        // Pixels x .. x + width - 1 are the control's.
        const int dx = std::max({c.x - x, 0, x - (c.x + c.width - 1)});
        const int dy = std::max({c.y - y, 0, y - (c.y + c.height - 1)});
        const double distance = std::hypot(dx, dy);
        if (distance <= bestDistance) {
            best = &c;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::vector<Key> PointerKeys(const std::vector<ControlPlace>& controls, ControlNumber focus, int x, int y,
                             int reachPixels) {
    const ControlPlace* target = ControlAt(controls, x, y, reachPixels);
    if (!target) return {};
    if (target->number == focus) {
        if (target->kind == kTextBoxKind) return {};
        return {CharKey(code::kEnter)};
    }
    // Tab's order from the focus on: the controls after it, then round.
    std::vector<const ControlPlace*> order;
    for (const ControlPlace& c : controls)
        if (c.number > focus) order.push_back(&c);
    for (const ControlPlace& c : controls)
        if (c.number < focus) order.push_back(&c);
    const auto forward = static_cast<int>(std::find(order.begin(), order.end(), target) - order.begin()) + 1;
    const int backward = static_cast<int>(order.size()) + 1 - forward;
    const auto focused = std::find_if(controls.begin(), controls.end(),
                                      [&](const ControlPlace& c) { return c.number == focus; });
    const bool back = backward < forward && !(focused != controls.end() && focused->numeric);
    Key step = CharKey(code::kTab);
    if (back) {
        step = ExtendedKey(scan::kShiftTab);
        step.shift = true;
    }
    return std::vector<Key>(static_cast<std::size_t>(back ? backward : forward), step);
}

std::vector<Key> PointerKeys(const App& app, int x, int y, int reachPixels) {
    if (!app.onForms) return {};
    return PointerKeys(FormControlPlaces(app.forms, app.assets.imageStore, app.currentForm), app.focusNumber,
                       x, y, reachPixels);
}

}  // namespace velm

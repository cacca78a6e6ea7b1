// The help beside the picture, in words read from the records: the focused
// control and what it takes, and why a key was just refused. Every machine
// gets the same texts (Platform::showHelp); the picture shows none of it.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control_description.h"
#include "ui/text_box.h"

namespace velm {

struct App;

// A refusal's reason stands this long from the pass that refused it (about
// 3 s), unless the focus moves to another control sooner.
inline constexpr std::int64_t kRefusalShownTicks = 55;

// The focused control in one sentence, as the page's help line says it:
// "age: a number from 10 to 40, rounded by Tab."; "" for no control.
std::string HelpLine(const ControlDescription& d);
// Why the box `d` refused the key, or cut the paste, as "age takes only
// digits, - or ."; "" when nothing was refused.
std::string RefusalText(const ControlDescription& d, const KeyOutcome& outcome);
// Once a pass on the forms, after its key (if any) with `outcome`: a new
// refusal's reason, one that still stands, or the focused control's line.
void TellFormHelp(App& app, const KeyOutcome& outcome);

}  // namespace velm

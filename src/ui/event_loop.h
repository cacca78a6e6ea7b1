// The interactive phase: one pass per clock tick until Escape or quit.
#pragma once

namespace velm {

struct App;

// Returns when Escape ends the loop; the quit button never returns here.
void RunEventLoop(App& app);

}  // namespace velm

// The interactive phase: one pass per clock tick until Escape or quit.
#pragma once

namespace velm {

struct App;

enum class LoopEnd { Escape, Quit };

// Dispatches the keys of an unfinished application first (the platform's
// journal), then one key a pass. Returns at once when the quit button is
// pressed, and after the pass's wait when Escape is.
LoopEnd RunEventLoop(App& app);

}  // namespace velm

// The interactive phase: one pass per clock tick until Escape or quit.
#pragma once

namespace velm {

struct App;

enum class LoopEnd { Escape, Quit };

// Dispatches the keys of an unfinished application first (the platform's
// journal), then one key a pass. Returns at once when the quit button is
// pressed, and after the pass's wait when Escape is.
// Once a close ends the forms, the keys still waiting are journaled as the
// passes would have journaled them, so that a resume has them all.
LoopEnd RunEventLoop(App& app);

// A close ends the program before the forms took keys (the intro, a resume):
// the keys typed ahead go to the journal as they came, a pass apart, up to
// the first Escape; the next start dispatches them after the resumed ones.
void JournalKeysTypedAhead(App& app);

}  // namespace velm

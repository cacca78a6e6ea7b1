// Finishing the application: closing animation, the file, the last screen.
#pragma once

namespace velm {

struct App;

// Never returns: every path ends the program.
[[noreturn]] void FinishApplication(App& app);

}  // namespace velm

// The program from entry to exit.
#pragma once

namespace velm {

struct App;

// Runs start-up, the forms and one of the two exits; returns the exit code.
int RunProgram(App& app);

// The abort exit: text screen, closing picture and the abort message.
void AbortProgram(App& app);

}  // namespace velm

// The closing animation and the closing text screen.
#pragma once

namespace velm {

struct App;

void PlayClosingAnimation(App& app);
// Fills text rows 5 to 16 with the closing picture; cursor to row 18.
void ShowClosingTextScreen(App& app);

}  // namespace velm

#include "app/app.h"

namespace velm {

GlyphSet& GlyphSetOf(App& app, ColourMode mode) {
    return app.glyphSets[static_cast<std::size_t>(mode + 1)];
}

std::int16_t ShiftHeld(const App& app) {
    return app.keyBeingHandled.shift ? -1 : 0;
}
std::int16_t CtrlHeld(const App& app) {
    return app.keyBeingHandled.ctrl ? -1 : 0;
}

void EndProgram(int code) {
    throw ProgramExit{code};
}

}  // namespace velm

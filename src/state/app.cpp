#include "state/app.h"

namespace velm {

void ShowHelp(App& app, std::string_view utf8) {
    if (utf8 == app.help.shown) return;
    app.help.shown = utf8;
    app.platform.showHelp(utf8);
}

void EndProgram(int code) {
    throw ProgramExit{code};
}

}  // namespace velm

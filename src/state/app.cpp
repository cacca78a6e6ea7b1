#include "state/app.h"

namespace velm {

void EndProgram(int code) {
    throw ProgramExit{code};
}

}  // namespace velm

// The window's command line, the same on every system: what it asks for,
// checked before anything opens.
#pragma once

#include <optional>
#include <string>

#include "platform/window_shape.h"

namespace velm {

// How a system names the places the options speak of.
struct WindowPlaceWords {
    std::string currentPlace;  // where the file goes by default: "the current directory"
    std::string homeName;      // where --home puts it: "home directory"
};

struct WindowOptions {
    WindowShape shape;
    bool mute = false;
    bool fresh = false;
    std::string directory;  // full path; "" for the current one
    std::string journal;    // full path; "" for the default place
};

// Reads and checks the arguments into `options`. The exit code when the
// program ends here: 0 after --help or --version, 2 after a mistake (told
// in one line, then the usage, on standard error).
std::optional<int> ReadWindowCommandLine(int argc, char** argv, const WindowPlaceWords& words,
                                         WindowOptions& options);

}  // namespace velm

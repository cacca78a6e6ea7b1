// Writing a whole file in the current directory, safely.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace velm {

// Writes into a temporary file beside the target, flushes it to the disk and
// renames it over the target, so a failure never leaves a partial file nor
// damages an existing one. `name` must be a plain entry of the current
// directory; a directory of that name, or a name the system refuses, is
// BadName. A symbolic link at the target is replaced, not followed.
FileResult WriteFileAtomically(const std::string& name, std::string_view contents);

}  // namespace velm

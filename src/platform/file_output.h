// Writing a whole file in the current directory, safely.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace velm {

// Writes into a temporary file beside the target, flushes it and renames it
// over the target, so a failure never leaves a partial or damaged file.
FileResult WriteFileAtomically(const std::string& name, std::string_view contents);

}  // namespace velm

#include "platform/file_output.h"

namespace velm {

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string UnsavedFileLine(const std::string& path, const std::string& reason, bool resumable) {
    std::string line = path + " could not be written";
    if (!reason.empty()) line += ": " + reason;
    line += "; the answers are on standard output: keep them in a file";
    if (resumable) line += ", or mend that and start again (the next start stands on the quit button)";
    return line;
}

}  // namespace velm

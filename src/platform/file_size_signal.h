// Past a file-size limit a POSIX system sends SIGXFSZ, which would end the
// program in the middle of a write; ignored while this lives, the write
// fails with EFBIG instead. For the POSIX files only.
#pragma once

#include <csignal>

namespace velm {

class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace velm

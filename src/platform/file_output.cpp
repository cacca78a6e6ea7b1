#include "platform/file_output.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace velm {

namespace {

bool IsBadName(int error) {
    return error == ENAMETOOLONG || error == EINVAL || error == EISDIR || error == ENOTDIR ||
           error == EILSEQ;
}

}  // namespace

FileResult WriteFileAtomically(const std::string& name, std::string_view contents) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return FileResult::BadName;
    const std::string temporary = "." + name + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return IsBadName(errno) ? FileResult::BadName : FileResult::OpenFailed;

    bool ok = true;
    for (std::size_t done = 0; ok && done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), name.c_str()) == 0) return FileResult::Ok;
    const int error = errno;
    ::unlink(temporary.c_str());
    if (ok && IsBadName(error)) return FileResult::BadName;  // rename refused the name
    return FileResult::WriteFailed;
}

}  // namespace velm

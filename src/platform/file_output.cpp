#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velm {

namespace {

constexpr int kTemporaryAttempts = 100;

// Errors by which the system turns the name itself down, or says it names
// something that is not a file.
bool IsBadName(int error) {
    return error == ENAMETOOLONG || error == EINVAL || error == EISDIR || error == ENOTDIR || error == EILSEQ;
}

// One entry of the current directory: no path, no "." or "..", and no NUL
// that would cut the name short on its way to the system.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool WriteAll(int fd, std::string_view contents) {
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target that nothing else has: O_EXCL never opens an
// existing file or follows a link someone left under that name.
int CreateTemporary(std::string& path) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        path = ".velmapp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself last; the file is complete either way.
void SyncCurrentDirectory() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileResult WriteFileAtomically(const std::string& name, std::string_view contents) {
    if (!IsPlainName(name)) return FileResult::BadName;
    struct stat target {};
    if (::lstat(name.c_str(), &target) == 0 ? S_ISDIR(target.st_mode) : IsBadName(errno))
        return FileResult::BadName;

    std::string temporary;
    const int fd = CreateTemporary(temporary);
    if (fd < 0) return FileResult::OpenFailed;

    bool ok = WriteAll(fd, contents);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return FileResult::WriteFailed;
    }
    // rename replaces whatever entry has the name, a symbolic link included,
    // and never writes through it.
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return IsBadName(error) ? FileResult::BadName : FileResult::WriteFailed;
    }
    SyncCurrentDirectory();
    return FileResult::Ok;
}

}  // namespace velm

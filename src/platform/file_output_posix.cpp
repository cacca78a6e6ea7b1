#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/file_output.h"
#include "platform/file_size_signal.h"

namespace velm {

namespace {

constexpr int kTemporaryAttempts = 100;

// Errors by which the system turns the name itself down, or says it names
// something that is not a file.
bool IsBadName(int error) {
    return error == ENAMETOOLONG || error == EINVAL || error == EISDIR || error == ENOTDIR || error == EILSEQ;
}

// `name` in `directory`; in the current directory for "".
std::string InDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

const char* DirectoryToOpen(const std::string& directory) {
    return directory.empty() ? "." : directory.c_str();
}

std::string TemporaryPath(const std::string& directory, int attempt) {
    return InDirectory(directory,
                       ".velmapp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
}

// What an existing file at the name hands on to the one replacing it. Its
// writability is asked as an open for writing would ask it: renaming over a
// file needs only the directory, so a protected file would be replaced.
FileResult InspectTarget(const std::string& path, std::optional<struct stat>& replaced, int& error) {
    struct stat target {};
    if (::lstat(path.c_str(), &target) != 0) {
        error = errno;
        return IsBadName(error) ? FileResult::BadName : FileResult::Ok;
    }
    if (S_ISDIR(target.st_mode)) {
        error = EISDIR;
        return FileResult::BadName;
    }
    // A symbolic link or any other entry is replaced, never written through.
    if (!S_ISREG(target.st_mode)) return FileResult::Ok;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == ENOENT) return FileResult::Ok;  // gone meanwhile: a new file
        error = errno;
        return IsBadName(error) ? FileResult::BadName : FileResult::OpenFailed;
    }
    replaced = target;
    return FileResult::Ok;
}

// The owner and group where the process may set them, then the permission
// bits; a set-id bit goes when its owner or group could not be kept.
void KeepAttributes(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only privilege gives a file away; a group needs membership alone.
        if (old.st_uid != ::geteuid()) mode &= ~static_cast<mode_t>(S_ISUID);
        if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    }
    ::fchmod(fd, mode);
}

bool WriteAll(int fd, std::string_view contents, int& error) {
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;  // a write of nothing: no room
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The whole contents on the disk, with what the old file hands on; the bits
// after the write, which clears the set-id bits of an unprivileged writer.
bool FillFile(int fd, std::string_view contents, const std::optional<struct stat>& replaced, int& error) {
    if (!WriteAll(fd, contents, error)) return false;
    if (replaced) KeepAttributes(fd, *replaced);
    if (::fsync(fd) == 0) return true;
    error = errno;
    return false;
}

// Makes the rename itself last; the file is complete either way.
void SyncDirectory(const std::string& directory) {
    const int fd = ::open(DirectoryToOpen(directory), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// rename replaces whatever entry has the name, a symbolic link included, and
// never writes through it.
FileResult ReplaceWith(const std::string& directory, const std::string& temporary, const std::string& path,
                       int& error) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return IsBadName(error) ? FileResult::BadName : FileResult::WriteFailed;
    }
    SyncDirectory(directory);
    return FileResult::Ok;
}

#ifdef O_TMPFILE
// Gives the unnamed file `fd` the name `to`; 0 or the error. Through /proc
// anyone may; by the descriptor itself only a privileged process.
int LinkUnnamed(int fd, const std::string& to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    return ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}
#endif

// The file is written without a name and named only once it is complete, so
// an interrupted write leaves nothing. A new file takes its name at once; an
// existing one is replaced through a temporary name, the only moment at which
// a copy can remain. None where the system has no unnamed files.
std::optional<FileResult> WriteUnnamed(const std::string& directory, const std::string& path,
                                       std::string_view contents, const std::optional<struct stat>& replaced,
                                       int& failure) {
#ifdef O_TMPFILE
    const int fd = ::open(DirectoryToOpen(directory), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    if (!FillFile(fd, contents, replaced, failure)) {
        ::close(fd);
        return FileResult::WriteFailed;
    }
    int error = LinkUnnamed(fd, path);
    std::string temporary;
    for (int attempt = 0; error == EEXIST && attempt < kTemporaryAttempts; ++attempt) {
        temporary = TemporaryPath(directory, attempt);
        error = LinkUnnamed(fd, temporary);
    }
    ::close(fd);
    if (error != 0) return std::nullopt;
    if (temporary.empty()) {
        SyncDirectory(directory);
        return FileResult::Ok;
    }
    return ReplaceWith(directory, temporary, path, failure);
#else
    (void)directory;
    (void)path;
    (void)contents;
    (void)replaced;
    (void)failure;
    return std::nullopt;
#endif
}

// A new named file beside the target that nothing else has: O_EXCL never
// opens an existing file or follows a link someone left under that name.
int CreateTemporary(const std::string& directory, std::string& path, int& error) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        path = TemporaryPath(directory, attempt);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) error = errno;
            return fd;
        }
    }
    error = EEXIST;
    return -1;
}

FileResult WriteNamed(const std::string& directory, const std::string& path, std::string_view contents,
                      const std::optional<struct stat>& replaced, int& error) {
    std::string temporary;
    const int fd = CreateTemporary(directory, temporary, error);
    if (fd < 0) return FileResult::OpenFailed;
    bool ok = FillFile(fd, contents, replaced, error);
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return FileResult::WriteFailed;
    }
    return ReplaceWith(directory, temporary, path, error);
}

}  // namespace

FileSizeSignalIgnored::FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
    ::sigaction(SIGXFSZ, &previous_, nullptr);
}

FileResult WriteFileAtomically(const std::string& directory, const std::string& name,
                               std::string_view contents, FileWay way, int* systemError) {
    int unused = 0;
    int& error = systemError != nullptr ? *systemError : unused;
    error = 0;
    if (!IsPlainFileName(name)) {
        error = EINVAL;
        return FileResult::BadName;
    }
    const std::string path = InDirectory(directory, name);
    std::optional<struct stat> replaced;
    const FileResult target = InspectTarget(path, replaced, error);
    if (target != FileResult::Ok) return target;
    error = 0;  // no file at the name is no failure

    const FileSizeSignalIgnored ignored;
    if (way == FileWay::UnnamedFirst)
        if (const auto unnamed = WriteUnnamed(directory, path, contents, replaced, error)) return *unnamed;
    return WriteNamed(directory, path, contents, replaced, error);
}

std::string FullFilePath(const std::string& directory, const std::string& name) {
    if (!directory.empty()) return InDirectory(directory, name);
    char current[PATH_MAX];
    return ::getcwd(current, sizeof current) != nullptr ? InDirectory(current, name) : name;
}

std::string FileProblem(int systemError) {
    return systemError != 0 ? std::strerror(systemError) : "";
}

}  // namespace velm

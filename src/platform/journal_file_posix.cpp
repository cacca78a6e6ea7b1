#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_size_signal.h"
#include "platform/journal_file.h"

namespace velm {

namespace fs = std::filesystem;

const int kErrorExists = EEXIST;
const int kErrorMissing = ENOENT;
const int kErrorLockedOut = EWOULDBLOCK;

namespace {

int Fd(FileHandle file) {
    return static_cast<int>(file);
}

FileHandle Handle(int fd, int& error) {
    if (fd < 0) error = errno;
    return fd < 0 ? kNoFile : fd;
}

// Another user's, or one others may read or write, as ssh asks of a key.
void Describe(const struct stat& entry, EntryInfo& info) {
    info.sizeBytes = entry.st_size;
    info.ownerWritable = (entry.st_mode & S_IWUSR) != 0;
    if (S_ISLNK(entry.st_mode)) {
        info.notOwn = "is a symbolic link";
    } else if (S_ISDIR(entry.st_mode)) {
        info.notOwn = "is a directory";
    } else if (!S_ISREG(entry.st_mode)) {
        info.notOwn = "is not a plain file";
    } else if (entry.st_uid != ::geteuid()) {
        info.notOwn = "belongs to another user";
    } else if ((entry.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(entry.st_mode & 07777));
        info.notOwn = std::string("may be read or written by others (mode ") + mode + ")";
    }
}

}  // namespace

std::string SystemErrorText(int error) {
    return std::strerror(error);
}

int ProcessId() {
    return static_cast<int>(::getpid());
}

std::string DefaultJournalFilePath() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || home[0] == '\0') return "";
        state = std::string(home) + "/.local/state";
    }
    return state + "/velmapp/unfinished.keys";
}

int MakePrivateDirectories(const std::string& dir) {
    fs::path at;
    int failed = 0;
    for (const fs::path& part : fs::path(dir)) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0) {
            ::chmod(at.c_str(), 0700);  // whatever the umask
        } else if (errno != EEXIST && failed == 0) {
            failed = errno;
        }
    }
    return failed;
}

std::string JournalFolderProblem(const std::string& dir, int madeError) {
    struct stat info {};
    // What kept the directory from being made says more than its absence.
    if (::stat(dir.c_str(), &info) != 0)
        return dir + ": " + SystemErrorText(madeError != 0 ? madeError : errno);
    if (!S_ISDIR(info.st_mode)) return dir + ": not a directory";
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return dir + ": " + SystemErrorText(errno);
    return "";
}

int LookAt(const std::string& path, EntryInfo& info) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) return errno;
    Describe(entry, info);
    return 0;
}

int LookAtOpen(FileHandle file, EntryInfo& info) {
    struct stat entry {};
    if (::fstat(Fd(file), &entry) != 0) return errno;
    Describe(entry, info);
    return 0;
}

FileHandle OpenJournalFile(const std::string& path, bool& writable, int& error) {
    // Non-blocking: a pipe or a device in its place must not hold up the start.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | kFlags);
    if (fd < 0 && errno == EACCES) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0 && errno == ENOENT) {
        writable = true;
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kFlags, 0600);
        if (fd >= 0) ::fchmod(fd, 0600);  // whatever the umask
    }
    return Handle(fd, error);
}

FileHandle OpenToRead(const std::string& path, int& error) {
    return Handle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), error);
}

FileHandle CreatePrivate(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::fchmod(fd, 0600);  // whatever the umask
    return Handle(fd, error);
}

int LockFile(FileHandle file) {
    return ::flock(Fd(file), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

bool StillAt(FileHandle file, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(Fd(file), &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

long ReadSome(FileHandle file, char* into, std::size_t size, int& error) {
    for (;;) {
        const ssize_t got = ::read(Fd(file), into, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        error = errno;
        return -1;
    }
}

bool WriteAll(FileHandle file, std::string& bytes, int& error) {
    const FileSizeSignalIgnored ignored;
    while (!bytes.empty()) {
        const ssize_t n = ::write(Fd(file), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

int SyncFile(FileHandle file) {
    return ::fdatasync(Fd(file)) == 0 ? 0 : errno;
}

int TruncateFile(FileHandle file) {
    return ::ftruncate(Fd(file), 0) == 0 ? 0 : errno;
}

void CloseFile(FileHandle file) {
    ::close(Fd(file));
}

void MakePrivate(FileHandle file) {
    ::fchmod(Fd(file), 0600);
}

int RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RenameOver(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinkFile(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace velm

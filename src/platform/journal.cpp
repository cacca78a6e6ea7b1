#include "platform/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/key_script.h"

namespace velm {

namespace {

namespace fs = std::filesystem;

constexpr auto kFlushInterval = std::chrono::seconds(1);

void Tell(const Journal& j, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", j.program.c_str(), line.c_str());
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Creates the missing directories of `dir`, each mode 0700.
void MakeDirectories(const fs::path& dir) {
    fs::path at;
    for (const fs::path& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0) ::chmod(at.c_str(), 0700);  // whatever the umask
    }
}

fs::path DirectoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The file at `path` is still the one open as `fd`.
bool StillAt(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool WriteAll(int fd, std::string& bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

// Moves what stands at the journal's path aside, under the first free name
// of PATH.bad, PATH.bad.2 ..; the name, or "" when it could not be moved.
std::string MoveAside(const Journal& j, int& error) {
    for (int n = 1; n < 100; ++n) {
        std::string aside = j.path + ".bad";
        if (n > 1) {  // appended, not "." + ...: GCC 12 warns falsely at -O3
            aside += '.';
            aside += std::to_string(n);
        }
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (::rename(j.path.c_str(), aside.c_str()) == 0) return aside;
        error = errno;
        return "";
    }
    error = EEXIST;
    return "";
}

// A new journal at the path, holding `start`; false when none can be made.
bool CreateJournal(Journal& j, std::string start) {
    const int fd =
        ::open(j.path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else {
        ::fchmod(fd, 0600);  // whatever the umask
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (!start.empty() && !(WriteAll(fd, start, error) && ::fdatasync(fd) == 0)) {
            if (error == 0) error = errno;
            ::unlink(j.path.c_str());
            ::close(fd);
        } else {
            j.fd = fd;
            return true;
        }
    }
    Tell(j, "cannot keep a journal in " + j.path + ": " + ErrorText(error));
    return false;
}

// The journal at the path could not be used for `why`: moved aside, and a
// new one started.
void StartAnew(Journal& j, const std::string& why) {
    int error = 0;
    const std::string aside = MoveAside(j, error);
    if (aside.empty()) {
        Tell(j, "the journal " + j.path + " " + why + ", and cannot be moved aside (" + ErrorText(error) +
                    "): this run keeps no journal");
        return;
    }
    Tell(j, "the journal " + j.path + " " + why + ": a new application starts; the old journal is " + aside);
    CreateJournal(j, "");
}

// The whole file, or why not.
std::string ReadJournalFile(int fd, std::string& text) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return "cannot be examined (" + ErrorText(errno) + ")";
    if (!S_ISREG(info.st_mode)) return "is not a plain file";
    if (static_cast<std::size_t>(info.st_size) > kJournalLimitBytes) return "is larger than 2 MiB";
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return "";
        if (got < 0) {
            if (errno == EINTR) continue;
            return "cannot be read (" + ErrorText(errno) + ")";
        }
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > kJournalLimitBytes) return "is larger than 2 MiB";
    }
}

}  // namespace

std::string DefaultJournalPath() {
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

std::string JournalDirectoryProblem(const std::string& path) {
    const fs::path dir = DirectoryOf(path);
    MakeDirectories(dir);
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return dir.string() + ": " + ErrorText(errno);
    if (!S_ISDIR(info.st_mode)) return dir.string() + ": not a directory";
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return dir.string() + ": " + ErrorText(errno);
    return "";
}

std::vector<ResumedKey> OpenJournal(Journal& j, const std::string& path, bool fresh,
                                    const std::string& program) {
    j = Journal{};
    j.path = path;
    j.program = program;
    // Non-blocking: a pipe or a device in its place must not hold up the start.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0) {
        const int error = errno;
        if (::lstat(path.c_str(), &info) != 0) {  // nothing there, and none can be made
            Tell(j, "cannot keep a journal in " + path + ": " + ErrorText(error));
            return {};
        }
        StartAnew(j, S_ISLNK(info.st_mode)   ? "is a symbolic link"
                     : S_ISDIR(info.st_mode) ? "is a directory"
                                             : "cannot be opened (" + ErrorText(error) + ")");
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        Tell(j, "the journal " + path + " is kept by another run of the program: this run keeps none");
        return {};
    }
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(fd, 0600);  // it holds the answers
        if (fresh && ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            StartAnew(j, "cannot be emptied (" + ErrorText(error) + ")");
            return {};
        }
    }
    std::string text;
    if (const std::string why = ReadJournalFile(fd, text); !why.empty()) {
        ::close(fd);
        StartAnew(j, why);
        return {};
    }
    JournalScript journal = ParseJournal(text);
    if (!journal.error) {
        j.fd = fd;
        j.holdsKeys = !text.empty();  // a person's notes without keys stay too
        if (!journal.keys.empty()) Tell(j, "resumed an unfinished application from " + path);
        return std::move(journal.keys);
    }
    const ScriptError& e = *journal.error;
    const std::string where = "line " + std::to_string(e.line) + ": " + e.message + ": " + e.token;
    if (journal.keys.empty()) {
        ::close(fd);
        StartAnew(j, "cannot be read (" + where + ")");
        return {};
    }
    // A tail that cannot be read, as a cut write leaves it: the keys before it
    // go on in a new journal; the whole one is kept.
    int error = 0;
    const std::string aside = MoveAside(j, error);
    ::close(fd);
    if (aside.empty()) {
        Tell(j, "the journal " + path + " ends in what cannot be read (" + where +
                    "), and cannot be moved aside (" + ErrorText(error) + "): this run keeps no journal");
        return {};
    }
    std::string good = text.substr(0, journal.goodBytes);
    while (!good.empty() && std::isspace(static_cast<unsigned char>(good.back()))) good.pop_back();
    Tell(j, "the journal " + path + " ends in what cannot be read (" + where +
                "): resumed the application before it; the whole journal is " + aside);
    if (CreateJournal(j, good + "\n")) j.holdsKeys = true;
    return std::move(journal.keys);
}

void AddToJournal(Journal& j, const Key& key, int viewPasses) {
    if (j.fd < 0) return;
    const bool first = !JournalTextWaits(j.keys) && j.pending.empty();
    if (!AddJournalKey(j.keys, key, viewPasses)) return;
    if (first) j.firstPending = std::chrono::steady_clock::now();
    j.holdsKeys = true;
}

void FlushJournal(Journal& j) {
    if (j.fd < 0) return;
    j.pending += TakeJournalText(j.keys);
    if (j.pending.empty()) return;
    int error = 0;
    // What a failed write left unwritten stays, and goes with the next flush.
    if (!WriteAll(j.fd, j.pending, error) || ::fdatasync(j.fd) != 0) {
        if (error == 0) error = errno;
        if (!j.failing) Tell(j, "cannot write the journal " + j.path + ": " + ErrorText(error));
        j.failing = true;
        return;
    }
    j.failing = false;
}

void KeepJournal(Journal& j) {
    if (j.fd < 0 || (j.pending.empty() && !JournalTextWaits(j.keys))) return;
    if (std::chrono::steady_clock::now() - j.firstPending < kFlushInterval) return;
    FlushJournal(j);
    j.firstPending = std::chrono::steady_clock::now();  // for what a failed write left
}

void RemoveJournal(Journal& j) {
    if (j.fd < 0) return;
    if (StillAt(j.fd, j.path)) ::unlink(j.path.c_str());
    ::close(j.fd);
    j.fd = -1;
    j.pending.clear();
    j.keys = JournalText{};
}

void CloseJournal(Journal& j) {
    if (j.fd < 0) return;
    if (!j.holdsKeys) return RemoveJournal(j);
    FlushJournal(j);
    ::close(j.fd);
    j.fd = -1;
}

}  // namespace velm

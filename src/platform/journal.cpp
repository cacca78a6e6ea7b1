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

#include "platform/file_output.h"
#include "platform/key_script.h"

namespace velm {

namespace {

namespace fs = std::filesystem;

constexpr auto kFlushInterval = std::chrono::seconds(1);
// A path that changes under every look is given up after so many.
constexpr int kOpenAttempts = 20;
constexpr std::size_t kHeaderBytes = sizeof kJournalHeader - 1;

void Tell(const Journal& j, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", j.program.c_str(), line.c_str());
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Creates the missing directories of `dir`, each mode 0700; the first error
// that kept one from being made, or 0.
int MakeDirectories(const fs::path& dir) {
    fs::path at;
    int failed = 0;
    for (const fs::path& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) == 0) {
            ::chmod(at.c_str(), 0700);  // whatever the umask
        } else if (errno != EEXIST && failed == 0) {
            failed = errno;
        }
    }
    return failed;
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
    const FileSizeSignalIgnored ignored;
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

bool WriteAndSync(int fd, std::string bytes, int& error) {
    if (!WriteAll(fd, bytes, error)) return false;
    if (::fdatasync(fd) == 0) return true;
    error = errno;
    return false;
}

// What keeps the entry `info` from being this user's own journal: another
// user's, or one others may read or write, as ssh asks of a key; "" if none.
std::string NotOwnProblem(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return "is a symbolic link";
    if (S_ISDIR(info.st_mode)) return "is a directory";
    if (!S_ISREG(info.st_mode)) return "is not a plain file";
    if (info.st_uid != ::geteuid()) return "belongs to another user";
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return std::string("may be read or written by others (mode ") + mode + ")";
    }
    return "";
}

bool StartsWithHeader(const std::string& text) {
    return text.compare(0, kHeaderBytes, kJournalHeader) == 0;
}

constexpr char kGivenUpName[] = "given-up.keys";

constexpr char kNotAJournal[] = "is not a journal: its first line is not \"# velmapp journal 1\"";

// Gives the whole journal at the path another name, the first free one of
// PATH.bad, PATH.bad.2 ..; the name, or "" when it could not. A link never
// replaces what has a name already, so nothing aside is ever overwritten;
// the path keeps the journal until a new one replaces it.
std::string LinkAside(const Journal& j, int& error) {
    for (int n = 1; n < 100; ++n) {
        std::string aside = j.path + ".bad";
        if (n > 1) {  // appended, not "." + ...: GCC 12 warns falsely at -O3
            aside += '.';
            aside += std::to_string(n);
        }
        if (::link(j.path.c_str(), aside.c_str()) == 0) return aside;
        if (errno != EEXIST) {
            error = errno;
            return "";
        }
    }
    error = EEXIST;
    return "";
}

// A new journal holding `contents` (its header first) takes the path: written
// whole and locked under a temporary name, then renamed over the path, while
// the caller holds the lock of the file there. A run that waited for that
// lock then finds another file at the path, and looks again.
bool ReplaceJournal(Journal& j, const std::string& contents, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary =
            j.path + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".new";
        const int fd =
            ::open(temporary.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = errno;
            return false;
        }
        ::fchmod(fd, 0600);  // whatever the umask
        ::flock(fd, LOCK_EX | LOCK_NB);
        bool done = WriteAndSync(fd, contents, error);
        if (done && ::rename(temporary.c_str(), j.path.c_str()) != 0) {
            error = errno;
            done = false;
        }
        if (!done) {
            ::unlink(temporary.c_str());
            ::close(fd);
            return false;
        }
        j.fd = fd;
        return true;
    }
    error = EEXIST;
    return false;
}

// The journal open as `fd` (locked, at the path) cannot be used for `why`:
// it is kept aside whole, and a new journal holding `goOn` takes its place.
// False, the run keeping none, when either cannot be done.
bool SetAside(Journal& j, int fd, const std::string& why, const std::string& goOn) {
    int error = 0;
    const std::string aside = LinkAside(j, error);
    bool replaced = false;
    if (!aside.empty()) {
        replaced = ReplaceJournal(j, kJournalHeader + goOn, error);
        if (!replaced) ::unlink(aside.c_str());  // the path keeps it, as it was
    }
    ::close(fd);
    if (!replaced) {
        KeepNoJournal(j,
                      "the journal " + j.path + " " + why + ", and cannot be moved aside (" +
                          ErrorText(error) + "): this run keeps no journal",
                      j.path + " cannot be moved aside: " + ErrorText(error));
        return false;
    }
    if (goOn.empty()) {
        Tell(j,
             "the journal " + j.path + " " + why + ": a new application starts; the old journal is " + aside);
    } else {
        Tell(j, "the journal " + j.path + " " + why +
                    ": resumed the application before it; the whole journal is " + aside);
        j.holdsKeys = true;
    }
    return true;
}

// What stands at the path is not this user's journal, for `why`.
void LeaveAsItIs(Journal& j, const std::string& why) {
    KeepNoJournal(j, "the journal " + j.path + " " + why + ": it is left as it is; this run keeps none",
                  "the journal " + j.path + " " + why);
}

// The whole file, or why not.
std::string ReadJournalFile(int fd, const struct stat& info, std::string& text) {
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

// The given-up journal at `path` open and locked, for it to be replaced or
// removed; -1 when there is none, or with `why` when it is not this user's
// journal or another run keeps it.
int LockGivenUp(const std::string& path, std::string& why) {
    why = ChosenJournalProblem(path);
    if (!why.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) why = path + " cannot be opened (" + ErrorText(errno) + ")";
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? path + " is kept by another run of the program"
                                   : path + " cannot be locked (" + ErrorText(errno) + ")";
        ::close(fd);
        return -1;
    }
    return fd;
}

// --fresh: the given-up application beside the journal goes too.
void RemoveGivenUp(const Journal& j) {
    const std::string path = GivenUpPath(j.path);
    if (path == j.path) return;
    std::string why;
    const int fd = LockGivenUp(path, why);
    if (fd >= 0) {
        if (StillAt(fd, path)) ::unlink(path.c_str());
        ::close(fd);
    } else if (!why.empty()) {
        Tell(j, why + ": it is left as it is");
    }
}

// What the journal open as `fd` holds, decided under its lock: it is this
// user's own, at the path. `writable`: open for writing, and its mode lets
// the owner write (else it is replaced by a copy that does).
std::vector<ResumedKey> TakeJournal(Journal& j, int fd, const struct stat& info, bool writable, bool fresh,
                                    JournalPlace place) {
    int error = 0;
    if (fresh) {  // the old application goes with the file it was in
        const bool replaced = ReplaceJournal(j, kJournalHeader, error);
        ::close(fd);
        if (!replaced)
            KeepNoJournal(j, "cannot keep a journal in " + j.path + ": " + ErrorText(error),
                          j.path + ": " + ErrorText(error));
        RemoveGivenUp(j);
        return {};
    }
    std::string text;
    if (const std::string why = ReadJournalFile(fd, info, text); !why.empty()) {
        SetAside(j, fd, why, "");
        return {};
    }
    const bool header = StartsWithHeader(text);
    if (!header && !text.empty() && place == JournalPlace::Chosen) {
        ::close(fd);
        LeaveAsItIs(j, kNotAJournal);
        return {};
    }
    JournalScript journal = ParseJournal(text);
    if (journal.error) {
        const ScriptError& e = *journal.error;
        const std::string where = "line " + std::to_string(e.line) + ": " + e.message + ": " + e.token;
        if (journal.keys.empty()) {
            SetAside(j, fd, "cannot be read (" + where + ")", "");
            return {};
        }
        // A tail that cannot be read, as a cut write leaves it: the keys before
        // it go on in a new journal; the whole one is kept.
        std::string good =
            text.substr(header ? kHeaderBytes : 0, journal.goodBytes - (header ? kHeaderBytes : 0));
        while (!good.empty() && std::isspace(static_cast<unsigned char>(good.back()))) good.pop_back();
        if (!SetAside(j, fd, "ends in what cannot be read (" + where + ")", good + "\n")) return {};
        return std::move(journal.keys);
    }
    const std::string body = header ? text.substr(kHeaderBytes) : text;
    if (header && writable) {
        j.fd = fd;
    } else if (!text.empty() || !writable) {
        // An older version's journal, one only its owner may read, or a new
        // journal in a file that cannot be written: the same keys under a
        // header, in a file the run can write.
        const bool replaced = ReplaceJournal(j, kJournalHeader + body, error);
        ::close(fd);
        if (!replaced) {
            KeepNoJournal(j, "cannot keep a journal in " + j.path + ": " + ErrorText(error),
                          j.path + ": " + ErrorText(error));
            return {};
        }
    } else if (WriteAndSync(fd, kJournalHeader, error)) {  // an empty file: a new journal
        j.fd = fd;
    } else {
        // Empty again, not a header cut short that the next run would refuse;
        // the write's error is the one to tell.
        if (::ftruncate(fd, 0) != 0) {
        }
        ::close(fd);
        KeepNoJournal(j, "cannot keep a journal in " + j.path + ": " + ErrorText(error),
                      j.path + ": " + ErrorText(error));
        return {};
    }
    j.holdsKeys = !body.empty();  // a person's notes without keys stay too
    if (!journal.keys.empty()) Tell(j, "resumed an unfinished application from " + j.path);
    return std::move(journal.keys);
}

// The file at `path` open for the journal, or -1 with errno; `writable` says
// how it was opened. A file only its owner may read opens read-only.
int OpenExisting(const std::string& path, bool& writable) {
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
    return fd;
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
    const int made = MakeDirectories(dir);
    struct stat info {};
    // What kept the directory from being made says more than its absence.
    if (::stat(dir.c_str(), &info) != 0) return dir.string() + ": " + ErrorText(made != 0 ? made : errno);
    if (!S_ISDIR(info.st_mode)) return dir.string() + ": not a directory";
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return dir.string() + ": " + ErrorText(errno);
    return "";
}

std::string ChosenJournalProblem(const std::string& path) {
    if (std::string problem = JournalDirectoryProblem(path); !problem.empty()) return problem;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : path + ": " + ErrorText(errno);
    if (const std::string problem = NotOwnProblem(info); !problem.empty()) return path + " " + problem;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return path + " cannot be read (" + ErrorText(errno) + ")";
    char start[kHeaderBytes];
    std::size_t got = 0;
    while (got < kHeaderBytes) {
        const ssize_t n = ::read(fd, start + got, kHeaderBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == 0) return "";
    if (std::string(start, got) != kJournalHeader) return path + " " + kNotAJournal;
    return "";
}

void KeepNoJournal(Journal& j, const std::string& line, const std::string& problem) {
    Tell(j, line);
    j.problem = problem;
}

std::vector<ResumedKey> OpenJournal(Journal& j, const std::string& path, bool fresh,
                                    const std::string& program, JournalPlace place) {
    j = Journal{};
    j.path = path;
    j.program = program;
    j.chosen = place == JournalPlace::Chosen;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        bool writable = true;
        const int fd = OpenExisting(path, writable);
        struct stat info {};
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST) continue;  // made meanwhile by another run: look again
            // What cannot be opened cannot be locked either: it stays as it is.
            std::string why = "cannot be opened (" + ErrorText(error) + ")";
            if (::lstat(path.c_str(), &info) != 0) {  // nothing there, and none can be made
                KeepNoJournal(j, "cannot keep a journal in " + path + ": " + ErrorText(error),
                              path + ": " + ErrorText(error));
                return {};
            }
            if (const std::string other = NotOwnProblem(info); !other.empty()) why = other;
            LeaveAsItIs(j, why);
            return {};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                KeepNoJournal(
                    j, "the journal " + path + " is kept by another run of the program: this run keeps none",
                    "another run of the program keeps the journal");
            else
                KeepNoJournal(j,
                              "the journal " + path + " cannot be locked (" + ErrorText(error) +
                                  "): this run keeps none",
                              "the journal cannot be locked: " + ErrorText(error));
            return {};
        }
        // The lock is on the file that was at the path when it opened: another
        // run may have put a new journal there since.
        if (!StillAt(fd, path) || ::fstat(fd, &info) != 0) {
            ::close(fd);
            continue;
        }
        if (const std::string other = NotOwnProblem(info); !other.empty()) {
            ::close(fd);
            LeaveAsItIs(j, other);
            return {};
        }
        return TakeJournal(j, fd, info, writable && (info.st_mode & S_IWUSR) != 0, fresh, place);
    }
    KeepNoJournal(j, "cannot keep a journal in " + path + ": it changes under every look",
                  path + " changes under every look");
    return {};
}

void AddToJournal(Journal& j, const Key& key, int viewPasses) {
    j.keysCame = true;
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
        if (j.problem.empty()) Tell(j, "cannot write the journal " + j.path + ": " + ErrorText(error));
        j.problem = ErrorText(error);
        return;
    }
    j.problem.clear();
}

void KeepJournal(Journal& j) {
    if (j.fd < 0 || (j.pending.empty() && !JournalTextWaits(j.keys))) return;
    if (std::chrono::steady_clock::now() - j.firstPending < kFlushInterval) return;
    FlushJournal(j);
    j.firstPending = std::chrono::steady_clock::now();  // for what a failed write left
}

std::string GivenUpPath(const std::string& path) {
    return fs::path(path).replace_filename(kGivenUpName).string();
}

void RemoveJournal(Journal& j) {
    j.problem.clear();  // nothing is left to keep
    j.keysCame = false;
    if (j.fd < 0) return;
    if (StillAt(j.fd, j.path)) ::unlink(j.path.c_str());
    ::close(j.fd);
    j.fd = -1;
    j.pending.clear();
    j.keys = JournalText{};
}

void GiveUpJournal(Journal& j) {
    if (j.fd < 0 || !j.holdsKeys || !StillAt(j.fd, j.path)) return RemoveJournal(j);
    FlushJournal(j);
    // A journal taken up from given-up.keys is given up where it is.
    const std::string givenUp = GivenUpPath(j.path);
    std::string why;
    if (givenUp != j.path) {
        const int old = LockGivenUp(givenUp, why);  // held while the rename replaces it
        if (why.empty() && ::rename(j.path.c_str(), givenUp.c_str()) != 0) {
            const int error = errno;
            why = j.path + " cannot be renamed to " + givenUp + " (" + ErrorText(error) + ")";
        }
        if (old >= 0) ::close(old);
    }
    if (why.empty()) {
        ::fchmod(j.fd, 0600);
        const std::string lost = j.problem.empty() ? "" : ", but not the last ones (" + j.problem + ")";
        Tell(j, "gave up; the answers are kept in " + givenUp + lost + " (" + j.program + " --journal " +
                    givenUp + " takes them up)");
    } else {
        Tell(j, "gave up, but " + why + ": the answers stay in " + j.path + ", for the next start");
    }
    ::close(j.fd);
    j.fd = -1;
    j.problem.clear();
    j.keysCame = false;
    j.pending.clear();
    j.keys = JournalText{};
}

void CloseJournal(Journal& j) {
    if (j.fd >= 0 && !j.holdsKeys) return RemoveJournal(j);
    if (j.fd >= 0) {
        FlushJournal(j);
        ::close(j.fd);
        j.fd = -1;
    }
    if (!j.problem.empty() && j.keysCame)
        Tell(j, "the journal could not keep the answers (" + j.problem + "): a new start cannot resume them");
    j.keysCame = false;
}

bool JournalKeepsAnswers(const Journal& j) {
    return j.fd >= 0 && j.holdsKeys && j.problem.empty();
}

void CloseJournalAfterClose(Journal& j) {
    FlushJournal(j);
    const bool keeps = JournalKeepsAnswers(j);
    CloseJournal(j);  // which warns when they could not be kept
    if (!keeps) return;
    if (j.chosen)
        Tell(j, "the answers are kept in " + j.path + "; the next start with --journal " + j.path +
                    " continues them");
    else
        Tell(j, "the answers are kept; the next start continues them");
}

}  // namespace velm

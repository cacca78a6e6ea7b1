#include "platform/journal.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/journal_file.h"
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
    return SystemErrorText(error);
}

// Paths are UTF-8 on every system: as such, not in Windows' code page.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string DirectoryOf(const std::string& path) {
    const fs::path parent = PathOf(path).parent_path();
    return parent.empty() ? "." : TextOf(parent);
}

bool WriteAndSync(FileHandle fd, std::string bytes, int& error) {
    if (!WriteAll(fd, bytes, error)) return false;
    error = SyncFile(fd);
    return error == 0;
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
        const int linked = LinkFile(j.path, aside);
        if (linked == 0) return aside;
        if (linked != kErrorExists) {
            error = linked;
            return "";
        }
    }
    error = kErrorExists;
    return "";
}

// A new journal holding `contents` (its header first) takes the path: written
// whole and locked under a temporary name, then renamed over the path, while
// the caller holds the lock of the file there. A run that waited for that
// lock then finds another file at the path, and looks again.
bool ReplaceJournal(Journal& j, const std::string& contents, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary =
            j.path + "." + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".new";
        const FileHandle fd = CreatePrivate(temporary, error);
        if (fd == kNoFile && error == kErrorExists) continue;
        if (fd == kNoFile) return false;
        LockFile(fd);
        bool done = WriteAndSync(fd, contents, error);
        if (done && (error = RenameOver(temporary, j.path)) != 0) done = false;
        if (!done) {
            RemoveFile(temporary);
            CloseFile(fd);
            return false;
        }
        j.fd = fd;
        return true;
    }
    error = kErrorExists;
    return false;
}

// The journal open as `fd` (locked, at the path) cannot be used for `why`:
// it is kept aside whole, and a new journal holding `goOn` takes its place.
// False, the run keeping none, when either cannot be done.
bool SetAside(Journal& j, FileHandle fd, const std::string& why, const std::string& goOn) {
    int error = 0;
    const std::string aside = LinkAside(j, error);
    bool replaced = false;
    if (!aside.empty()) {
        replaced = ReplaceJournal(j, kJournalHeader + goOn, error);
        if (!replaced) RemoveFile(aside);  // the path keeps it, as it was
    }
    CloseFile(fd);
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
std::string ReadJournalFile(FileHandle fd, const EntryInfo& info, std::string& text) {
    if (static_cast<std::size_t>(info.sizeBytes) > kJournalLimitBytes) return "is larger than 2 MiB";
    char chunk[65536];
    for (;;) {
        int error = 0;
        const long got = ReadSome(fd, chunk, sizeof chunk, error);
        if (got == 0) return "";
        if (got < 0) return "cannot be read (" + ErrorText(error) + ")";
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > kJournalLimitBytes) return "is larger than 2 MiB";
    }
}

// The given-up journal at `path` open and locked, for it to be replaced or
// removed; -1 when there is none, or with `why` when it is not this user's
// journal or another run keeps it.
FileHandle LockGivenUp(const std::string& path, std::string& why) {
    why = ChosenJournalProblem(path);
    if (!why.empty()) return kNoFile;
    int error = 0;
    const FileHandle fd = OpenToRead(path, error);
    if (fd == kNoFile) {
        if (error != kErrorMissing) why = path + " cannot be opened (" + ErrorText(error) + ")";
        return kNoFile;
    }
    if (const int locked = LockFile(fd); locked != 0) {
        why = locked == kErrorLockedOut ? path + " is kept by another run of the program"
                                        : path + " cannot be locked (" + ErrorText(locked) + ")";
        CloseFile(fd);
        return kNoFile;
    }
    return fd;
}

// --fresh: the given-up application beside the journal goes too.
void RemoveGivenUp(const Journal& j) {
    const std::string path = GivenUpPath(j.path);
    if (path == j.path) return;
    std::string why;
    const FileHandle fd = LockGivenUp(path, why);
    if (fd != kNoFile) {
        if (StillAt(fd, path)) RemoveFile(path);
        CloseFile(fd);
    } else if (!why.empty()) {
        Tell(j, why + ": it is left as it is");
    }
}

// What the journal open as `fd` holds, decided under its lock: it is this
// user's own, at the path. `writable`: open for writing, and its mode lets
// the owner write (else it is replaced by a copy that does).
std::vector<ResumedKey> TakeJournal(Journal& j, FileHandle fd, const EntryInfo& info, bool writable,
                                    bool fresh, JournalPlace place) {
    int error = 0;
    if (fresh) {  // the old application goes with the file it was in
        const bool replaced = ReplaceJournal(j, kJournalHeader, error);
        CloseFile(fd);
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
        CloseFile(fd);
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
        CloseFile(fd);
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
        TruncateFile(fd);
        CloseFile(fd);
        KeepNoJournal(j, "cannot keep a journal in " + j.path + ": " + ErrorText(error),
                      j.path + ": " + ErrorText(error));
        return {};
    }
    j.holdsKeys = !body.empty();  // a person's notes without keys stay too
    if (!journal.keys.empty()) Tell(j, "resumed an unfinished application from " + j.path);
    return std::move(journal.keys);
}

}  // namespace

std::string DefaultJournalPath() {
    return DefaultJournalFilePath();
}

std::string JournalDirectoryProblem(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    return JournalFolderProblem(dir, MakePrivateDirectories(dir));
}

std::string ChosenJournalProblem(const std::string& path) {
    if (std::string problem = JournalDirectoryProblem(path); !problem.empty()) return problem;
    EntryInfo info;
    if (const int error = LookAt(path, info); error != 0)
        return error == kErrorMissing ? "" : path + ": " + ErrorText(error);
    if (!info.notOwn.empty()) return path + " " + info.notOwn;
    int error = 0;
    const FileHandle fd = OpenToRead(path, error);
    if (fd == kNoFile) return path + " cannot be read (" + ErrorText(error) + ")";
    char start[kHeaderBytes];
    std::size_t got = 0;
    while (got < kHeaderBytes) {
        const long n = ReadSome(fd, start + got, kHeaderBytes - got, error);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    CloseFile(fd);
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
        int error = 0;
        const FileHandle fd = OpenJournalFile(path, writable, error);
        EntryInfo info;
        if (fd == kNoFile) {
            if (error == kErrorExists) continue;  // made meanwhile by another run: look again
            // What cannot be opened cannot be locked either: it stays as it is.
            std::string why = "cannot be opened (" + ErrorText(error) + ")";
            if (LookAt(path, info) != 0) {  // nothing there, and none can be made
                KeepNoJournal(j, "cannot keep a journal in " + path + ": " + ErrorText(error),
                              path + ": " + ErrorText(error));
                return {};
            }
            if (!info.notOwn.empty()) why = info.notOwn;
            LeaveAsItIs(j, why);
            return {};
        }
        if ((error = LockFile(fd)) != 0) {
            CloseFile(fd);
            if (error == kErrorLockedOut)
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
        if (!StillAt(fd, path) || LookAtOpen(fd, info) != 0) {
            CloseFile(fd);
            continue;
        }
        if (!info.notOwn.empty()) {
            CloseFile(fd);
            LeaveAsItIs(j, info.notOwn);
            return {};
        }
        return TakeJournal(j, fd, info, writable && info.ownerWritable, fresh, place);
    }
    KeepNoJournal(j, "cannot keep a journal in " + path + ": it changes under every look",
                  path + " changes under every look");
    return {};
}

void AddToJournal(Journal& j, const Key& key, int viewPasses) {
    j.keysCame = true;
    if (j.fd == kNoFile) return;
    const bool first = !JournalTextWaits(j.keys) && j.pending.empty();
    if (!AddJournalKey(j.keys, key, viewPasses)) return;
    if (first) j.firstPending = std::chrono::steady_clock::now();
    j.holdsKeys = true;
}

void FlushJournal(Journal& j) {
    if (j.fd == kNoFile) return;
    j.pending += TakeJournalText(j.keys);
    if (j.pending.empty()) return;
    int error = 0;
    // What a failed write left unwritten stays, and goes with the next flush.
    if (!WriteAll(j.fd, j.pending, error) || (error = SyncFile(j.fd)) != 0) {
        if (j.problem.empty()) Tell(j, "cannot write the journal " + j.path + ": " + ErrorText(error));
        j.problem = ErrorText(error);
        return;
    }
    j.problem.clear();
}

void KeepJournal(Journal& j) {
    if (j.fd == kNoFile || (j.pending.empty() && !JournalTextWaits(j.keys))) return;
    if (std::chrono::steady_clock::now() - j.firstPending < kFlushInterval) return;
    FlushJournal(j);
    j.firstPending = std::chrono::steady_clock::now();  // for what a failed write left
}

std::string GivenUpPath(const std::string& path) {
    return TextOf(PathOf(path).replace_filename(kGivenUpName));
}

void RemoveJournal(Journal& j) {
    j.problem.clear();  // nothing is left to keep
    j.keysCame = false;
    if (j.fd == kNoFile) return;
    if (StillAt(j.fd, j.path)) RemoveFile(j.path);
    CloseFile(j.fd);
    j.fd = kNoFile;
    j.pending.clear();
    j.keys = JournalText{};
}

void GiveUpJournal(Journal& j) {
    if (j.fd == kNoFile || !j.holdsKeys || !StillAt(j.fd, j.path)) return RemoveJournal(j);
    FlushJournal(j);
    // A journal taken up from given-up.keys is given up where it is.
    const std::string givenUp = GivenUpPath(j.path);
    std::string why;
    if (givenUp != j.path) {
        const FileHandle old = LockGivenUp(givenUp, why);  // held while the rename replaces it
        if (const int error = why.empty() ? RenameOver(j.path, givenUp) : 0; error != 0)
            why = j.path + " cannot be renamed to " + givenUp + " (" + ErrorText(error) + ")";
        if (old != kNoFile) CloseFile(old);
    }
    if (why.empty()) {
        MakePrivate(j.fd);
        const std::string lost = j.problem.empty() ? "" : ", but not the last ones (" + j.problem + ")";
        Tell(j, "gave up; the answers are kept in " + givenUp + lost + " (" + j.program + " --journal " +
                    givenUp + " takes them up)");
    } else {
        Tell(j, "gave up, but " + why + ": the answers stay in " + j.path + ", for the next start");
    }
    CloseFile(j.fd);
    j.fd = kNoFile;
    j.problem.clear();
    j.keysCame = false;
    j.pending.clear();
    j.keys = JournalText{};
}

void CloseJournal(Journal& j) {
    if (j.fd != kNoFile && !j.holdsKeys) return RemoveJournal(j);
    if (j.fd != kNoFile) {
        FlushJournal(j);
        CloseFile(j.fd);
        j.fd = kNoFile;
    }
    if (!j.problem.empty() && j.keysCame)
        Tell(j, "the journal could not keep the answers (" + j.problem + "): a new start cannot resume them");
    j.keysCame = false;
}

bool JournalKeepsAnswers(const Journal& j) {
    return j.fd != kNoFile && j.holdsKeys && j.problem.empty();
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

// What the journal asks of the system, one call a step, so that its logic
// (journal.cpp) is the same on every system: journal_file_posix.cpp on
// POSIX systems (flock, fstat, modes), journal_file_windows.cpp on Windows
// (LockFileEx, file ids, the folder's access list). Paths are UTF-8. A
// failure returns the system's error code (errno, GetLastError), never 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velm {

// An open file: a descriptor, or a handle's value; kNoFile when none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The errors the journal's logic tells apart.
extern const int kErrorExists;     // the name is taken
extern const int kErrorMissing;    // nothing has the name
extern const int kErrorLockedOut;  // another open file holds the lock

std::string SystemErrorText(int error);
int ProcessId();

// $XDG_STATE_HOME/velmapp/unfinished.keys, or %LOCALAPPDATA%\velmapp\...
std::string DefaultJournalFilePath();
// Creates the missing directories of `dir`, readable by the user only; the
// first error that kept one from being made, or 0.
int MakePrivateDirectories(const std::string& dir);
// What keeps `dir` from taking the journal: missing (for `madeError`, what
// kept it from being made, when not 0), not a directory, not writable; ""
// when nothing.
std::string JournalFolderProblem(const std::string& dir, int madeError);

// What an entry is, looked at without following a link.
struct EntryInfo {
    // What keeps it from being this user's own private journal: a link, a
    // directory, not a plain file, another user's, open to others; "" if none.
    std::string notOwn;
    std::int64_t sizeBytes = 0;
    bool ownerWritable = true;
};
// 0, or the error (kErrorMissing when there is no entry).
int LookAt(const std::string& path, EntryInfo& info);
int LookAtOpen(FileHandle file, EntryInfo& info);

// The journal at `path` open for appending, or for reading only when only
// its owner may read it (`writable` false); created, private, when missing
// (then kErrorExists when made meanwhile). Never through a link, never
// waiting on a pipe or a device in its place.
FileHandle OpenJournalFile(const std::string& path, bool& writable, int& error);
// Open for reading, never through a link.
FileHandle OpenToRead(const std::string& path, int& error);
// A new private file at `path` for appending; kErrorExists when the name is taken.
FileHandle CreatePrivate(const std::string& path, int& error);
// Takes the file's lock without waiting: 0, kErrorLockedOut, or the error.
int LockFile(FileHandle file);
// The file at `path` is still the one open as `file`.
bool StillAt(FileHandle file, const std::string& path);
// Reads up to `size` bytes: how many (0 at the end), or -1 with `error`.
long ReadSome(FileHandle file, char* into, std::size_t size, int& error);
// Writes all of `bytes`, taking what was written off its front.
bool WriteAll(FileHandle file, std::string& bytes, int& error);
// What was written is on the disk: 0 or the error.
int SyncFile(FileHandle file);
int TruncateFile(FileHandle file);
void CloseFile(FileHandle file);
// Private to its user again, whatever it was.
void MakePrivate(FileHandle file);

int RemoveFile(const std::string& path);
// `from` takes the name `to`, replacing what had it, never through a link.
int RenameOver(const std::string& from, const std::string& to);
// A second name for the file: kErrorExists when `to` is taken.
int LinkFile(const std::string& from, const std::string& to);

}  // namespace velm

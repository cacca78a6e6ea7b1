// The journal of an unfinished application on the disk: the keys the forms
// got, in the key script's syntax, appended as they come and flushed to the
// disk at least once a second while keys come, so that a crash, a kill or a
// power cut loses at most the last second of typing. The window and the
// headless driver keep one.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/key_script.h"
#include "state/platform.h"

namespace velm {

// A journal larger than this never came from a session (some hours of
// typing without a pause make a tenth of it): it is not resumed.
inline constexpr std::size_t kJournalLimitBytes = 2 * 1024 * 1024;

struct Journal {
    std::string path;
    std::string program;  // names its lines on standard error
    int fd = -1;          // none: this run keeps no journal
    JournalText keys;     // keys not yet written
    std::string pending;  // what a failed write left
    // It held something, or took keys: a close keeps the file.
    bool holdsKeys = false;
    // When the oldest key not yet written came.
    std::chrono::steady_clock::time_point firstPending;
    bool failing = false;  // the last write failed, and was told
};

// $XDG_STATE_HOME/velmapp/unfinished.keys, ~/.local/state by default; ""
// when there is no home.
std::string DefaultJournalPath();
// What keeps the directory of `path` from holding the journal, after
// creating it (mode 0700) with its parents where missing; "" when nothing.
std::string JournalDirectoryProblem(const std::string& path);

// Opens the journal at `path`, creating it (mode 0600, never through a
// symbolic link) when there is none, and returns the keys of the unfinished
// application it holds. `fresh` discards it first. A journal it cannot use
// (unreadable, not a plain file, too large, or what the key script does not
// read) is moved aside as PATH.bad, never deleted; one whose tail cannot be
// read resumes the keys before it, and the run goes on with a journal of
// those. Every such step, and a resume, is told in one line on standard
// error. When no journal can be kept, the run keeps none.
std::vector<ResumedKey> OpenJournal(Journal& journal, const std::string& path, bool fresh,
                                    const std::string& program);

void AddToJournal(Journal& journal, const Key& key, int viewPasses);
// For the program's waits: writes what waits and flushes it to the disk
// once its oldest key is a second old. So no key waits longer, and the disk
// is flushed at most once a second.
void KeepJournal(Journal& journal);
// Writes and flushes what waits now.
void FlushJournal(Journal& journal);
// The application is finished or given up: the file goes.
void RemoveJournal(Journal& journal);
// The program ends with the application unfinished: what waits is flushed
// and the file kept, unless it never held a key.
void CloseJournal(Journal& journal);

}  // namespace velm

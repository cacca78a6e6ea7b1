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

#include "platform/journal_file.h"
#include "platform/key_script.h"
#include "state/platform.h"

namespace velm {

// A journal larger than this never came from a session (some hours of
// typing without a pause make a tenth of it): it is not resumed.
inline constexpr std::size_t kJournalLimitBytes = 2 * 1024 * 1024;

struct Journal {
    std::string path;
    std::string program;      // names its lines on standard error
    FileHandle fd = kNoFile;  // none: this run keeps no journal
    JournalText keys;         // keys not yet written
    std::string pending;      // what a failed write left
    // It held something, or took keys: a close keeps the file.
    bool holdsKeys = false;
    // When the oldest key not yet written came.
    std::chrono::steady_clock::time_point firstPending;
    // Why the answers are not being kept, in a few words with the system's
    // reason, for as long as that lasts: no journal could be kept, or the
    // last write failed. "" while they are.
    std::string problem;
    bool keysCame = false;  // the forms got a key in this run
    bool chosen = false;    // the user named the file (JournalPlace::Chosen)
};

// Where the journal is: the program's own place in the user's state
// directory, where an older version's journal (without kJournalHeader) is
// taken too; or a file the user named, which must be a journal already.
enum class JournalPlace { Default, Chosen };

// $XDG_STATE_HOME/velmapp/unfinished.keys, ~/.local/state by default; ""
// when there is no home. On Windows %LOCALAPPDATA%\velmapp\unfinished.keys.
std::string DefaultJournalPath();
// What keeps the directory of `path` from holding the journal, after
// creating it (mode 0700) with its parents where missing; "" when nothing.
std::string JournalDirectoryProblem(const std::string& path);
// For a journal the user named: JournalDirectoryProblem, else what keeps the
// file at `path` from being taken ("" when there is none, or it is empty, or
// a journal of this user's that others can neither read nor write). It reads
// the file's start and changes nothing.
std::string ChosenJournalProblem(const std::string& path);

// Opens the journal at `path`, creating it (mode 0600, never through a
// symbolic link) when there is none, and returns the keys of the unfinished
// application it holds. `fresh` discards it first, and removes the
// given-up.keys beside it when that is this user's journal and no other
// run keeps it. Every decision is taken
// under the journal's lock, on the file still at the path; a new journal is
// written whole under a temporary name, then renamed over the path. What is
// not this user's own private file (another's, readable or writable by
// others, not a plain file, one it cannot open) is left as it is, and so is
// a file at a Chosen place that is not a journal: the run keeps none. A
// journal it cannot use (too large, or what the key script does not read,
// an Escape among it) is kept aside as PATH.bad, never deleted; one whose
// tail cannot be read resumes the keys before it, and the run goes on with
// a journal of those, as it does after a journal only its owner may read.
// Every such step, and a resume, is told in one line on standard error.
std::vector<ResumedKey> OpenJournal(Journal& journal, const std::string& path, bool fresh,
                                    const std::string& program, JournalPlace place = JournalPlace::Chosen);
// The run keeps no journal: `line` on standard error, `problem` kept.
void KeepNoJournal(Journal& journal, const std::string& line, const std::string& problem);

void AddToJournal(Journal& journal, const Key& key, int viewPasses);
// For the program's waits: writes what waits and flushes it to the disk
// once its oldest key is a second old. So no key waits longer, and the disk
// is flushed at most once a second.
void KeepJournal(Journal& journal);
// Writes and flushes what waits now.
void FlushJournal(Journal& journal);
// The journal holds keys and has kept every one: the next start resumes
// them. (What waits counts only once flushed.)
bool JournalKeepsAnswers(const Journal& journal);

// given-up.keys in the directory of the journal at `path`: where the
// answers of an application left with Escape are kept.
std::string GivenUpPath(const std::string& path);

// The application is finished: the file goes (given-up.keys too, when that
// is the journal the run took up; one beside it stays).
void RemoveJournal(Journal& journal);
// The applicant left with Escape: what waits is flushed and, under the
// journal's lock, the journal is renamed onto GivenUpPath (replacing an
// older one, never through a link; mode 0600), and standard error says
// where the answers are and how to take them up. A journal that holds no
// key just goes, and an older given-up.keys stays. When given-up.keys is
// not this user's journal, or is kept by another run, or the rename fails,
// the journal stays where it is, for the next start, and that is said.
void GiveUpJournal(Journal& journal);
// The program ends with the application unfinished: what waits is flushed
// and the file kept, unless it never held a key. When the answers could not
// be kept, and keys came, says so on standard error.
void CloseJournal(Journal& journal);
// CloseJournal after a close ended the forms (window closed, a signal, the
// display lost): when the journal keeps every answer, standard error says
// that the next start continues them.
void CloseJournalAfterClose(Journal& journal);

}  // namespace velm

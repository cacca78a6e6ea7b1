// The application file of a desktop window (the SDL and the Windows one):
// where it goes, what came of writing it, and the lines that tell the user,
// who may have started the program from a menu and never seen a directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/click_queue.h"
#include "platform/file_output.h"
#include "platform/journal.h"
#include "platform/key_buffer.h"

namespace velm {

inline constexpr char kWindowTitle[] = "velmire.appgen";

struct DesktopFile {
    std::string directory;    // a full path; "" for the current directory
    std::string savedPath;    // the application file's full path, once written
    std::string unsavedPath;  // the full path of the last one that could not be
    std::string problem;      // why not, in the system's words
};

// Writes the file whole or not at all, and keeps what came of it.
FileResult WriteDesktopFile(DesktopFile& file, const std::string& name, std::string_view contents);

// At the end, on standard error: where the file went, or why it did not and
// what to do (`resumable`: the journal keeps the answers for another try).
void TellWhereTheFileWent(const DesktopFile& file, bool resumable);

// The program's end in a desktop window, before any further call on the
// display: the journal closed (as a close wants it when `closed`), the keys
// and clicks still waiting dropped, and where the file went told.
void EndDesktopSession(Journal& journal, KeyBuffer& buffer, ClickQueue& clicks, const DesktopFile& file,
                       bool closed);

// The window's title: that the program waits for a key, and that the
// answers are not being kept (`journalProblem`, "" while they are).
std::string WindowTitle(bool waitingForKey, const std::string& journalProblem);
// The title on the final screen once the file is written.
std::string SavedWindowTitle(const DesktopFile& file);

}  // namespace velm

#include "platform/desktop_file.h"

#include <cstdio>

namespace velm {

FileResult WriteDesktopFile(DesktopFile& file, const std::string& name, std::string_view contents) {
    int systemError = 0;
    const FileResult result =
        WriteFileAtomically(file.directory, name, contents, FileWay::UnnamedFirst, &systemError);
    const std::string path = FullFilePath(file.directory, name);
    file.problem = FileProblem(systemError);
    if (result == FileResult::Ok) {
        file.savedPath = path;
        file.unsavedPath.clear();
    } else {
        file.unsavedPath = path;
    }
    return result;
}

void TellWhereTheFileWent(const DesktopFile& file, bool resumable) {
    if (!file.savedPath.empty()) {
        std::fprintf(stderr, "velmapp: saved %s\n", file.savedPath.c_str());
    } else if (!file.unsavedPath.empty()) {
        std::fflush(stdout);  // the answers, which the line points to, come first
        std::fprintf(stderr, "velmapp: %s\n",
                     UnsavedFileLine(file.unsavedPath, file.problem, resumable).c_str());
    }
}

void EndDesktopSession(Journal& journal, KeyBuffer& buffer, ClickQueue& clicks, const DesktopFile& file,
                       bool closed) {
    FlushJournal(journal);
    const bool resumable = JournalKeepsAnswers(journal);
    if (closed)
        CloseJournalAfterClose(journal);
    else
        CloseJournal(journal);
    ClearKeys(buffer);
    ClearClicks(clicks);
    TellWhereTheFileWent(file, resumable);
}

std::string WindowTitle(bool waitingForKey, const std::string& journalProblem) {
    std::string title = kWindowTitle;
    if (waitingForKey) title += ": press a key";
    if (!journalProblem.empty()) {
        title += waitingForKey ? "; " : ": ";
        title += "answers are not being kept: " + journalProblem;
    }
    return title;
}

std::string SavedWindowTitle(const DesktopFile& file) {
    return std::string(kWindowTitle) + ": saved " + file.savedPath;
}

}  // namespace velm

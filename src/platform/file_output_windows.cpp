// The file written whole on Windows: a new file beside the target, written,
// flushed to the disk, then moved over the target in one step.
#include <windows.h>

#include "platform/file_output.h"
#include "platform/journal_file.h"
#include "platform/wide_text.h"

namespace velm {

namespace {

// Names ending in 0 to 99 are tried before the write gives up.
constexpr int kTemporaryAttempts = 100;

// These errors blame the name or path itself, so Failed reports BadName for them whichever step
// met them.
bool IsBadName(DWORD error) {
    return error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME ||
           error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_DIRECTORY;
}

// An empty directory leaves the bare name, which Windows resolves against the current directory. A
// separator is added only where one is missing: C:\out and a.txt give C:\out\a.txt, while C:/out/
// gets no second one.
std::string InDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    return last == '\\' || last == '/' ? directory + name : directory + "\\" + name;
}

// The step that failed passes its usual result as otherwise, and a name error overrides it. The
// system code reaches the caller through out in both cases.
FileResult Failed(DWORD error, FileResult otherwise, int& out) {
    out = static_cast<int>(error);
    return IsBadName(error) ? FileResult::BadName : otherwise;
}

}  // namespace

// Only the final move touches the target, so a failure before it leaves the old contents in place.
FileResult WriteFileAtomically(const std::string& directory, const std::string& name,
                               std::string_view contents, FileWay /*way*/, int* systemError) {
    int unused = 0;
    int& error = systemError != nullptr ? *systemError : unused;
    error = 0;
    // Windows takes either slash, and a colon names a stream or a drive.
    if (!IsPlainFileName(name) || name.find_first_of("\\:") != std::string::npos) {
        error = ERROR_INVALID_NAME;
        return FileResult::BadName;
    }
    const std::wstring path = Widen(InDirectory(directory, name));
    // A target that does not exist yet is an ordinary case: its error is not a name error, so the
    // write goes on.
    const DWORD target = ::GetFileAttributesW(path.c_str());
    if (target != INVALID_FILE_ATTRIBUTES) {
        if (target & FILE_ATTRIBUTE_DIRECTORY) return Failed(ERROR_DIRECTORY, FileResult::BadName, error);
        // A file the user may not write is not replaced behind their back.
        if (target & FILE_ATTRIBUTE_READONLY)
            return Failed(ERROR_ACCESS_DENIED, FileResult::OpenFailed, error);
    } else if (IsBadName(::GetLastError())) {
        return Failed(::GetLastError(), FileResult::BadName, error);
    }

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW refuses a name already taken, so a leftover temporary is never overwritten and
    // the next number is tried. Any other error ends the write at once.
    for (int attempt = 0; attempt < kTemporaryAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = Widen(InDirectory(directory, ".velmapp-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                                     std::to_string(attempt) + ".tmp"));
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return Failed(::GetLastError(), FileResult::OpenFailed, error);
    }
    if (file == INVALID_HANDLE_VALUE) return Failed(ERROR_FILE_EXISTS, FileResult::OpenFailed, error);
    bool ok = true;
    // WriteFile may take fewer bytes than offered, so each pass goes on from done. A call that
    // takes none counts as a failure, or the loop would not end. Empty contents skip the loop and
    // give an empty file.
    for (std::size_t done = 0; ok && done < contents.size();) {
        DWORD wrote = 0;
        ok = ::WriteFile(file, contents.data() + done, static_cast<DWORD>(contents.size() - done), &wrote,
                         nullptr) &&
             wrote > 0;
        done += wrote;
    }
    ok = ok && ::FlushFileBuffers(file);
    // Read before the handle is closed and the temporary deleted, since those calls can replace
    // the thread's last error.
    const DWORD writeError = ok ? 0 : ::GetLastError();
    ::CloseHandle(file);
    if (!ok) {
        ::DeleteFileW(temporary.c_str());
        return Failed(writeError != 0 ? writeError : ERROR_DISK_FULL, FileResult::WriteFailed, error);
    }
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        return Failed(moveError, FileResult::WriteFailed, error);
    }
    return FileResult::Ok;
}

std::string FullFilePath(const std::string& directory, const std::string& name) {
    if (!directory.empty()) return InDirectory(directory, name);
    wchar_t current[MAX_PATH * 4];
    // On success the length leaves out the terminator; for a buffer too small it is the size
    // needed. A length of 0 or one that reaches the buffer size therefore falls back to the bare
    // name.
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, current);
    return length > 0 && length < MAX_PATH * 4 ? InDirectory(Narrow(std::wstring_view(current, length)), name)
                                               : name;
}

std::string FileProblem(int systemError) {
    return systemError != 0 ? SystemErrorText(systemError) : "";
}

}  // namespace velm

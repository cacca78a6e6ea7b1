#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/directories.h"
#include "platform/journal_file.h"
#include "platform/wide_text.h"

namespace velm {

namespace fs = std::filesystem;

std::string DirectoryProblem(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return path + ": " + SystemErrorText(static_cast<int>(::GetLastError()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path + ": not a directory";
    return "";
}

std::string FullDirectoryPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return "";
    std::wstring full(length, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length) return "";
    full.resize(got);
    return Narrow(full);
}

// Windows' full path needs no file there.
std::string FullFilePath(const std::string& path) {
    return FullDirectoryPath(path);
}

std::string CreateDirectoryProblem(const std::string& path) {
    std::error_code error;
    const fs::path wide(Widen(path));
    if (fs::exists(wide, error)) return DirectoryProblem(path);
    fs::create_directories(wide, error);
    if (error) return path + ": cannot be created: " + error.message();
    return DirectoryProblem(path);
}

std::string FileDirectoryProblem(const std::string& path) {
    std::error_code error;
    const fs::path wide(Widen(path));
    if (fs::is_directory(wide, error)) return path + ": is a directory";
    const fs::path parent = wide.parent_path();
    return CreateDirectoryProblem(parent.empty() ? "." : Narrow(parent.wstring()));
}

// The user's Documents folder, where a person looks for what a program made.
std::string HomeDirectory() {
    wchar_t* known = nullptr;
    std::string home;
    if (::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &known) == S_OK) home = Narrow(known);
    ::CoTaskMemFree(known);
    return home;
}

}  // namespace velm

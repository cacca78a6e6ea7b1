#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/directories.h"

namespace velm {

namespace fs = std::filesystem;

std::string DirectoryProblem(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return path + ": " + error.message();
    if (!fs::is_directory(status)) return path + ": not a directory";
    // The effective ids, as the file writer asks.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return path + ": " + std::strerror(errno);
    return "";
}

std::string FullDirectoryPath(const std::string& path) {
    std::error_code error;
    const fs::path full = fs::canonical(path, error);
    return error ? "" : full.string();
}

std::string FullFilePath(const std::string& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return error ? "" : full.string();
}

std::string CreateDirectoryProblem(const std::string& path) {
    std::error_code error;
    if (fs::exists(path, error)) return DirectoryProblem(path);
    fs::create_directories(path, error);
    if (error) return path + ": cannot be created: " + error.message();
    return DirectoryProblem(path);
}

std::string FileDirectoryProblem(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return path + ": is a directory";
    const fs::path parent = fs::path(path).parent_path();
    return CreateDirectoryProblem(parent.empty() ? "." : parent.string());
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace velm

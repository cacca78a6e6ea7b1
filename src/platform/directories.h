// Directories named on the command line, checked before anything starts.
#pragma once

#include <string>

namespace velm {

// What keeps `path` from taking new files ("" when nothing does): it must be
// a directory we may write into.
std::string DirectoryProblem(const std::string& path);
// The same, after creating `path` with its parents where it is missing.
std::string CreateDirectoryProblem(const std::string& path);
// The same for the directory that is to hold the file `path`.
std::string FileDirectoryProblem(const std::string& path);
// The full path of the directory `path`, links resolved, as the machines
// write into it and name it; "" when it cannot be found.
std::string FullDirectoryPath(const std::string& path);
// The full path of the file `path`, which need not exist yet; "" when the
// current directory cannot be found.
std::string FullFilePath(const std::string& path);

// The user's home directory: HOME, else the password database's entry; ""
// when neither names one.
std::string HomeDirectory();

}  // namespace velm

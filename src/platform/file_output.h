// Writing a whole file into a directory, safely: file_output_posix.cpp on
// POSIX systems, file_output_windows.cpp on Windows.
#pragma once

#include <string>
#include <string_view>

#include "state/platform.h"

namespace velm {

// One entry of a directory: no path, no "." or "..", and no NUL that would
// cut the name short on its way to the system.
bool IsPlainFileName(const std::string& name);

// Writes the file complete, flushed to the disk, before it takes the name,
// so a failure never leaves a partial file nor damages an existing one.
// Where the system has unnamed files it is written as one; elsewhere as a
// temporary file beside the target, renamed over it. `name` must be a plain
// entry of `directory` (the current directory for ""); a directory of that
// name, or a name the system refuses, is BadName. An existing file the
// process may not write is OpenFailed; one it may is replaced keeping its
// permission bits, and its owner and group where the process may set them.
// A symbolic link at the target is replaced, not followed.
//
// NamedOnly skips the unnamed file, as on systems without one (for tests).
// `systemError`, when given, gets the system's error of a failure (errno,
// or GetLastError on Windows; EINVAL or ERROR_INVALID_NAME for a name
// refused before the system saw it), 0 on success.
//
// On Windows the file is always written under a temporary name, flushed
// (FlushFileBuffers) and moved over the target (MoveFileExW, replacing it,
// written through); the target's permissions are not carried over.
enum class FileWay { UnnamedFirst, NamedOnly };
FileResult WriteFileAtomically(const std::string& directory, const std::string& name,
                               std::string_view contents, FileWay way = FileWay::UnnamedFirst,
                               int* systemError = nullptr);
// Where WriteFileAtomically puts `name` in `directory`, as a full path when
// `directory` is one or "" (the current directory); the name alone when the
// current directory cannot be told.
std::string FullFilePath(const std::string& directory, const std::string& name);
// The system's words for `systemError` ("No space left on device"); "" for 0.
std::string FileProblem(int systemError);
// What standard error says when the application file at `path` could not be
// written, for `reason`: where the answers went, and what to do. `resumable`:
// a journal keeps them, and the next start stands on the quit button.
std::string UnsavedFileLine(const std::string& path, const std::string& reason, bool resumable);

}  // namespace velm

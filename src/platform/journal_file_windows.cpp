// The journal's calls on Windows. The lock is LockFileEx's on one byte far
// past any journal's end, so that it keeps a second run out without keeping
// anyone from reading. Every handle shares deletion, so that a journal open
// here can still be replaced or removed by name. Privacy is the folder's:
// velmapp's folder gets an access list of this user alone, which the files
// in it inherit; a file's owner is not asked.
#include <aclapi.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/journal_file.h"
#include "platform/wide_text.h"

namespace velm {

const int kErrorExists = ERROR_FILE_EXISTS;
const int kErrorMissing = ERROR_FILE_NOT_FOUND;
const int kErrorLockedOut = ERROR_LOCK_VIOLATION;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Win(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

int LastError() {
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) return kErrorMissing;
    if (error == ERROR_ALREADY_EXISTS) return kErrorExists;
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

FileHandle Open(const std::string& path, DWORD access, DWORD disposition, int& error) {
    const HANDLE h = ::CreateFileW(Widen(path).c_str(), access, kShareAll, nullptr, disposition,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastError();
        return kNoFile;
    }
    // A device or a pipe in a file's place is never a journal, and reading it could wait.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        error = ERROR_BAD_FILE_TYPE;
        return kNoFile;
    }
    return reinterpret_cast<FileHandle>(h);
}

void Describe(DWORD attributes, std::int64_t size, EntryInfo& info) {
    info.sizeBytes = size;
    info.ownerWritable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        info.notOwn = "is a symbolic link";
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        info.notOwn = "is a directory";
    } else if (attributes & FILE_ATTRIBUTE_DEVICE) {
        info.notOwn = "is not a plain file";
    }
}

// This user alone, inherited by what the folder holds.
struct PrivateAccess {
    std::vector<unsigned char> user;
    std::vector<unsigned char> list;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};
    bool made = false;

    PrivateAccess() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user.resize(size);
        const bool got = size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
        ::CloseHandle(token);
        if (!got) return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        list.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(list.data());
        made = ::InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION) &&
               ::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                       GENERIC_ALL, sid) &&
               ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
               ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
               ::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = &descriptor;
    }
};

}  // namespace

std::string SystemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text),
        0, nullptr);
    std::string out = length > 0 ? Narrow(std::wstring_view(text, length)) : "";
    if (text) ::LocalFree(text);
    // "The system cannot find the file specified.\r\n": the words alone, as strerror gives them.
    while (!out.empty() &&
           (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "error " + std::to_string(error) : out;
}

int ProcessId() {
    return static_cast<int>(::GetCurrentProcessId());
}

std::string DefaultJournalFilePath() {
    std::wstring local;
    if (const wchar_t* env = ::_wgetenv(L"LOCALAPPDATA"); env && *env) {
        local = env;
    } else {
        wchar_t* known = nullptr;
        if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) local = known;
        ::CoTaskMemFree(known);
    }
    if (local.empty()) return "";
    return Narrow(local) + "\\velmapp\\unfinished.keys";
}

int MakePrivateDirectories(const std::string& dir) {
    namespace fs = std::filesystem;
    PrivateAccess access;
    fs::path at;
    int failed = 0;
    for (const fs::path& part : fs::path(Widen(dir))) {
        at /= part;
        if (!at.has_relative_path() || fs::is_directory(at)) continue;  // a drive, or there already
        if (!::CreateDirectoryW(at.c_str(), access.made ? &access.attributes : nullptr) && failed == 0 &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            failed = LastError();
    }
    return failed;
}

std::string JournalFolderProblem(const std::string& dir, int madeError) {
    const DWORD attributes = ::GetFileAttributesW(Widen(dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return dir + ": " + SystemErrorText(madeError != 0 ? madeError : LastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return dir + ": not a directory";
    return "";
}

int LookAt(const std::string& path, EntryInfo& info) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return LastError();
    Describe(data.dwFileAttributes,
             static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow), info);
    return 0;
}

int LookAtOpen(FileHandle file, EntryInfo& info) {
    BY_HANDLE_FILE_INFORMATION data{};
    if (!::GetFileInformationByHandle(Win(file), &data)) return LastError();
    Describe(data.dwFileAttributes,
             static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow), info);
    return 0;
}

FileHandle OpenJournalFile(const std::string& path, bool& writable, int& error) {
    writable = true;
    FileHandle file = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    if (file == kNoFile && error == ERROR_ACCESS_DENIED) {
        writable = false;
        file = Open(path, GENERIC_READ, OPEN_EXISTING, error);
    }
    if (file == kNoFile && error == kErrorMissing) {
        writable = true;
        file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, error);
    }
    return file;
}

FileHandle OpenToRead(const std::string& path, int& error) {
    return Open(path, GENERIC_READ, OPEN_EXISTING, error);
}

FileHandle CreatePrivate(const std::string& path, int& error) {
    return Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, error);
}

int LockFile(FileHandle file) {
    OVERLAPPED beyond{};
    beyond.Offset = 0xFFFFFFFE;
    beyond.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(Win(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond))
        return 0;
    const int error = LastError();
    return error == ERROR_IO_PENDING ? kErrorLockedOut : error;
}

bool StillAt(FileHandle file, const std::string& path) {
    const HANDLE named = ::CreateFileW(Widen(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION open{}, atPath{};
    const bool same =
        ::GetFileInformationByHandle(Win(file), &open) && ::GetFileInformationByHandle(named, &atPath) &&
        open.dwVolumeSerialNumber == atPath.dwVolumeSerialNumber &&
        open.nFileIndexHigh == atPath.nFileIndexHigh && open.nFileIndexLow == atPath.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

long ReadSome(FileHandle file, char* into, std::size_t size, int& error) {
    DWORD got = 0;
    if (!::ReadFile(Win(file), into, static_cast<DWORD>(size), &got, nullptr)) {
        error = LastError();
        return -1;
    }
    return static_cast<long>(got);
}

bool WriteAll(FileHandle file, std::string& bytes, int& error) {
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(Win(file), end, nullptr, FILE_END)) {  // appended, as POSIX's O_APPEND
        error = LastError();
        return false;
    }
    while (!bytes.empty()) {
        DWORD wrote = 0;
        if (!::WriteFile(Win(file), bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) {
            error = LastError();
            return false;
        }
        bytes.erase(0, wrote);
    }
    return true;
}

int SyncFile(FileHandle file) {
    return ::FlushFileBuffers(Win(file)) ? 0 : LastError();
}

int TruncateFile(FileHandle file) {
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(Win(file), start, nullptr, FILE_BEGIN) && ::SetEndOfFile(Win(file))
               ? 0
               : LastError();
}

void CloseFile(FileHandle file) {
    ::CloseHandle(Win(file));
}

void MakePrivate(FileHandle /*file*/) {}  // the folder's access list is the file's

int RemoveFile(const std::string& path) {
    return ::DeleteFileW(Widen(path).c_str()) ? 0 : LastError();
}

int RenameOver(const std::string& from, const std::string& to) {
    return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

int LinkFile(const std::string& from, const std::string& to) {
    return ::CreateHardLinkW(Widen(to).c_str(), Widen(from).c_str(), nullptr) ? 0 : LastError();
}

}  // namespace velm

// velmapp.exe: the program as a native Windows window.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/window_program.h"
#include "platform/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace {

// A program built for the window system has no console of its own: started
// from one, it writes there (help, the closing lines); redirected, it keeps
// the files it was given.
void UseParentConsole() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE), err = ::GetStdHandle(STD_ERROR_HANDLE);
    const bool given = (out && out != INVALID_HANDLE_VALUE) || (err && err != INVALID_HANDLE_VALUE);
    if (given || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    ::SetConsoleOutputCP(CP_UTF8);
}

// The arguments as Windows has them, in UTF-16, as UTF-8.
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(velm::Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace

int main() {
    UseParentConsole();
    std::vector<std::string> arguments = Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    velm::WindowOptions options;
    if (const auto code = velm::ReadWindowCommandLine(argc, argv.data(),
                                                      {"the current folder", "Documents folder"}, options))
        return *code;
    std::string error;
    auto platform = velm::Win32Platform::Open(options.shape, options.mute, options.directory, error);
    if (!platform) {
        std::fprintf(stderr, "velmapp: %s\n", error.c_str());
        return 1;
    }
    const int code = velm::RunInWindow(*platform, options, "no local application data folder");
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

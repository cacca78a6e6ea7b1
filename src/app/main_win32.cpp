// velmapp.exe: the program as a native Windows window.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/directories.h"
#include "platform/journal.h"
#include "platform/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "state/app.h"
#include "ui/pointer_focus.h"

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

// "WIDTHxHEIGHT" with both at least the window's minimum; "" when it is, else what is wrong.
std::string ParseWindowSize(const std::string& text, velm::WindowShape& shape) {
    const std::string wrong = "--window takes WIDTHxHEIGHT of at least " +
                              std::to_string(velm::kMinWindowWidth) + "x" +
                              std::to_string(velm::kMinWindowHeight) + ", not " + text;
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return wrong;
    const auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    if (!number(text.substr(0, x), shape.width) || !number(text.substr(x + 1), shape.height) ||
        shape.width < velm::kMinWindowWidth || shape.height < velm::kMinWindowHeight)
        return wrong;
    return "";
}

}  // namespace

int main() {
    UseParentConsole();
    std::vector<std::string> arguments = Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    velm::WindowShape shape;
    bool mute = false, home = false, fresh = false, noHelp = false;
    std::string windowSize, directory, journal;
    CLI::App cli{"The membership application of velmire, in a window.", "velmapp"};
    velm::SetUpCommandLine(
        cli,
        "[--fullscreen] [--window WIDTHxHEIGHT] [--no-help] [--mute] [--dir DIR | --home] [--journal FILE] "
        "[--fresh]");
    cli.add_flag("--fullscreen", shape.fullScreen, "Start in full screen (Alt+Enter toggles it)");
    const CLI::Option* window =
        cli.add_option("--window", windowSize, "The window's inner size, help strip included, e.g. 1280x1000")
            ->type_name("WIDTHxHEIGHT");
    cli.add_flag("--no-help", noHelp, "Show the bare picture, without the help strip");
    cli.add_flag("--mute", mute, "Open no sound device");
    const CLI::Option* dir =
        cli.add_option("--dir", directory, "Where the application file goes (default: the current folder)")
            ->type_name("DIR");
    cli.add_flag("--home", home, "The application file goes into your Documents folder");
    const CLI::Option* journalOption =
        cli.add_option("--journal", journal, "Keep the journal of an unfinished application in FILE")
            ->type_name("FILE");
    cli.add_flag("--fresh", fresh, "Start a new application, discarding the unfinished one");
    if (const auto code = velm::ParseCommandLine(cli, argc, argv.data())) return *code;
    if (window->count() > 0)
        if (const std::string problem = ParseWindowSize(windowSize, shape); !problem.empty())
            return velm::RefuseOption(cli, problem);
    if (home && dir->count() > 0) return velm::RefuseOption(cli, "--dir and --home name two places");
    if (home) {
        directory = velm::HomeDirectory();
        if (directory.empty()) return velm::RefuseOption(cli, "--home: no Documents folder is known");
    }
    const bool elsewhere = home || dir->count() > 0;
    const std::string option = home ? "--home " : "--dir ";
    if (elsewhere)
        if (const std::string problem = velm::DirectoryProblem(directory); !problem.empty())
            return velm::RefuseOption(cli, option + problem);
    if (journalOption->count() > 0) {
        if (const std::string problem = velm::ChosenJournalProblem(journal); !problem.empty())
            return velm::RefuseOption(cli, "--journal " + problem);
        journal = velm::FullDirectoryPath(journal);  // the full path of a file, too
    }
    if (elsewhere) {
        const std::string full = velm::FullDirectoryPath(directory);
        if (full.empty()) return velm::RefuseOption(cli, option + directory + ": cannot enter");
        directory = full;
    }

    shape.help = !noHelp;
    std::string error;
    auto platform = velm::Win32Platform::Open(shape, mute, directory, error);
    if (!platform) {
        std::fprintf(stderr, "velmapp: %s\n", error.c_str());
        return 1;
    }
    if (journalOption->count() > 0) {
        platform->useJournal(journal, fresh, velm::JournalPlace::Chosen);
    } else {
        journal = velm::DefaultJournalPath();
        if (const std::string problem =
                journal.empty() ? "no local application data folder" : velm::JournalDirectoryProblem(journal);
            !problem.empty())
            platform->keepNoJournal(problem);
        else
            platform->useJournal(journal, fresh, velm::JournalPlace::Default);
    }
    int code;
    {
        auto app = std::make_unique<velm::App>(*platform);
        platform->keysForClick = [&app = *app](velm::PicturePoint p) {
            return velm::PointerKeys(app, p.x, p.y, 0);
        };
        code = velm::RunProgram(*app);
        platform->keysForClick = {};
    }
    platform->showUntilDismissed();
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

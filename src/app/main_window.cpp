// velmapp: the program in a desktop window.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/directories.h"
#include "platform/journal.h"
#include "platform/sdl/sdl_platform.h"
#include "state/app.h"
#include "ui/pointer_focus.h"

namespace {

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

int main(int argc, char** argv) {
    velm::WindowShape shape;
    bool mute = false, home = false, fresh = false, noHelp = false;
    std::string windowSize, directory, journal;
    velm::CommandLine cli(
        "velmapp", "The membership application of velmire, in a window.",
        "[--fullscreen] [--window WIDTHxHEIGHT] [--no-help] [--mute] [--dir DIR | --home] [--journal FILE] "
        "[--fresh]");
    cli.flag("--fullscreen", shape.fullScreen, "Start in full screen (Alt+Enter toggles it)");
    cli.option("--window", windowSize, "The window's inner size, help strip included, e.g. 1280x1000",
               "WIDTHxHEIGHT");
    cli.flag("--no-help", noHelp, "Show the bare picture, without the help strip");
    cli.flag("--mute", mute, "Open no sound device");
    cli.option("--dir", directory, "Where the application file goes (default: the current directory)", "DIR");
    // For the desktop entry: a launcher may start programs in any directory,
    // and its Exec line expands no ~.
    cli.flag("--home", home, "The application file goes into your home directory");
    cli.option("--journal", journal, "Keep the journal of an unfinished application in FILE", "FILE");
    cli.flag("--fresh", fresh, "Start a new application, discarding the unfinished one");
    if (const auto code = cli.parse(argc, argv)) return *code;
    const bool dirGiven = cli.given("--dir"), journalGiven = cli.given("--journal");
    if (cli.given("--window"))
        if (const std::string problem = ParseWindowSize(windowSize, shape); !problem.empty())
            return cli.refuse(problem);
    if (home && dirGiven) return cli.refuse("--dir and --home name two places");
    if (home) {
        directory = velm::HomeDirectory();
        if (directory.empty()) return cli.refuse("--home: no home directory is known");
    }
    const bool elsewhere = home || dirGiven;
    const std::string option = home ? "--home " : "--dir ";
    if (elsewhere)
        if (const std::string problem = velm::DirectoryProblem(directory); !problem.empty())
            return cli.refuse(option + problem);
    // The journal is named by its full path, wherever the file goes.
    if (journalGiven) {
        if (const std::string problem = velm::ChosenJournalProblem(journal); !problem.empty())
            return cli.refuse("--journal " + problem);
        journal = std::filesystem::absolute(journal).string();
    }
    // The window writes into the directory by its full path, which the
    // messages name: the current directory stays as it was.
    if (elsewhere) {
        const std::string full = velm::FullDirectoryPath(directory);
        if (full.empty()) return cli.refuse(option + directory + ": cannot enter");
        directory = full;
    }

    shape.help = !noHelp;
    std::string error;
    auto platform = velm::SdlPlatform::Open(shape, mute, directory, error);
    if (!platform) {
        std::fprintf(stderr, "velmapp: %s\n", error.c_str());
        return 1;
    }
    // Without a journal of its own choosing the program runs all the same,
    // and says so in the title.
    if (journalGiven) {
        platform->useJournal(journal, fresh, velm::JournalPlace::Chosen);
    } else {
        journal = velm::DefaultJournalPath();
        if (const std::string problem =
                journal.empty() ? "no home directory" : velm::JournalDirectoryProblem(journal);
            !problem.empty())
            platform->keepNoJournal(problem);
        else
            platform->useJournal(journal, fresh, velm::JournalPlace::Default);
    }
    int code;
    {
        auto app = std::make_unique<velm::App>(*platform);
        // A click stands for the keys to the control under it: none beside a control.
        platform->keysForClick = [&app = *app](velm::PicturePoint p) {
            return velm::PointerKeys(app, p.x, p.y, 0);
        };
        code = velm::RunProgram(*app);
        platform->keysForClick = {};
    }
    platform->showUntilDismissed();
    return code;
}

#include "app/window_command_line.h"

#include <string>

#include "app/command_line.h"
#include "platform/directories.h"
#include "platform/journal.h"

namespace velm {
namespace {

// "WIDTHxHEIGHT" with both at least the window's minimum; "" when it is, else what is wrong.
std::string ParseWindowSize(const std::string& text, WindowShape& shape) {
    const std::string wrong = "--window takes WIDTHxHEIGHT of at least " + std::to_string(kMinWindowWidth) +
                              "x" + std::to_string(kMinWindowHeight) + ", not " + text;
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
        shape.width < kMinWindowWidth || shape.height < kMinWindowHeight)
        return wrong;
    return "";
}

}  // namespace

std::optional<int> ReadWindowCommandLine(int argc, char** argv, const WindowPlaceWords& words,
                                         WindowOptions& options) {
    bool home = false, noHelp = false;
    std::string windowSize, directory, journal;
    CommandLine cli(
        "velmapp", "The membership application of velmire, in a window.",
        "[--fullscreen] [--window WIDTHxHEIGHT] [--no-help] [--mute] [--dir DIR | --home] [--journal FILE] "
        "[--fresh]");
    cli.flag("--fullscreen", options.shape.fullScreen, "Start in full screen (Alt+Enter toggles it)");
    cli.option("--window", windowSize, "The window's inner size, help strip included, e.g. 1280x1000",
               "WIDTHxHEIGHT");
    cli.flag("--no-help", noHelp, "Show the bare picture, without the help strip");
    cli.flag("--mute", options.mute, "Open no sound device");
    cli.option("--dir", directory, "Where the application file goes (default: " + words.currentPlace + ")",
               "DIR");
    // For the desktop entry: a launcher may start programs in any directory,
    // and its Exec line expands no ~.
    cli.flag("--home", home, "The application file goes into your " + words.homeName);
    cli.option("--journal", journal, "Keep the journal of an unfinished application in FILE", "FILE");
    cli.flag("--fresh", options.fresh, "Start a new application, discarding the unfinished one");
    if (const auto code = cli.parse(argc, argv)) return code;
    options.shape.help = !noHelp;
    const bool dirGiven = cli.given("--dir"), journalGiven = cli.given("--journal");
    if (cli.given("--window"))
        if (const std::string problem = ParseWindowSize(windowSize, options.shape); !problem.empty())
            return cli.refuse(problem);
    if (home && dirGiven) return cli.refuse("--dir and --home name two places");
    if (home) {
        directory = HomeDirectory();
        if (directory.empty()) return cli.refuse("--home: no " + words.homeName + " is known");
    }
    const bool elsewhere = home || dirGiven;
    const std::string option = home ? "--home " : "--dir ";
    if (elsewhere)
        if (const std::string problem = DirectoryProblem(directory); !problem.empty())
            return cli.refuse(option + problem);
    // The journal is named by its full path, wherever the file goes.
    if (journalGiven) {
        if (const std::string problem = ChosenJournalProblem(journal); !problem.empty())
            return cli.refuse("--journal " + problem);
        options.journal = FullFilePath(journal);
        if (options.journal.empty())
            return cli.refuse("--journal " + journal + ": the current directory is gone");
    }
    // The window writes into the directory by its full path, which the
    // messages name: the current directory stays as it was.
    if (elsewhere) {
        options.directory = FullDirectoryPath(directory);
        if (options.directory.empty()) return cli.refuse(option + directory + ": cannot enter");
    }
    return std::nullopt;
}

}  // namespace velm

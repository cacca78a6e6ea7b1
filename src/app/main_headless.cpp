// velmapp-headless: runs the whole program on the headless platform.
//
//   velmapp-headless [--keys FILE] [--shots DIR] [--tones FILE] [--help-log FILE]
//                    [--max-ticks N] [--journal FILE] [--fresh] [--spell-out]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/cp437.h"
#include "platform/directories.h"
#include "platform/file_output.h"
#include "platform/headless/focus_follower.h"
#include "platform/headless/headless_platform.h"
#include "platform/journal.h"
#include "state/app.h"

namespace {

// The whole key script; "" when it was read, else why not.
std::string ReadScript(const std::string& path, std::string& out) {
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        return "is a directory";
    }
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(got));
    const int readError = got < 0 ? errno : 0;
    if (fd != STDIN_FILENO) close(fd);
    return readError ? std::strerror(readError) : "";
}

void WriteTones(const std::string& path, const std::vector<velm::ToneRecord>& tones) {
    std::ofstream file(path);
    for (const auto& t : tones) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %g %lld\n", t.frequency, t.durationTicks,
                      static_cast<long long>(t.tick));
        file << line;
    }
}

// One line each time the help changed: the tick, a blank, the text.
void WriteHelpLog(const std::string& path, const std::vector<velm::HelpRecord>& help) {
    std::ofstream file(path, std::ios::binary);
    for (const auto& h : help) file << h.tick << ' ' << h.text << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    std::string keysPath, directory, tonesPath, helpLogPath, maxTicks;
    velm::HeadlessOptions options;
    velm::CommandLine cli(
        "velmapp-headless", "Runs the program on a virtual clock with scripted keys.",
        "[--keys FILE] [--dir DIR] [--shots DIR] [--tones FILE] [--help-log FILE] [--max-ticks N] "
        "[--journal FILE] [--fresh] [--spell-out]");
    cli.option("--keys", keysPath, "The key script (- for standard input)", "FILE");
    cli.option("--dir", directory, "Where the application file goes (default: the current directory)", "DIR");
    cli.option("--shots", options.shotsDirectory, "Where shots go (created if missing; default .)", "DIR");
    cli.option("--tones", tonesPath, "Log the tones to FILE", "FILE");
    cli.option("--help-log", helpLogPath, "Log the help's texts to FILE, a line each time it changes",
               "FILE");
    cli.option("--max-ticks", maxTicks, "Stop with exit code 124 past N ticks (default 20000)", "N");
    cli.option("--journal", options.journalPath, "Keep the journal of the keys in FILE, and resume it",
               "FILE");
    cli.flag("--fresh", options.freshJournal, "Discard the journal first: a new application");
    bool spellOut = false;
    cli.flag("--spell-out", spellOut,
             "Print the key script with each 'to NAME' spelt out as its Tabs, and exit");
    if (const auto code = cli.parse(argc, argv)) return *code;
    const bool shotsGiven = cli.given("--shots");

    if (!maxTicks.empty()) {
        try {
            std::size_t used = 0;
            options.maxTicks = std::stoll(maxTicks, &used);
            if (used != maxTicks.size() || options.maxTicks < 0) throw std::invalid_argument(maxTicks);
        } catch (const std::exception&) {
            return cli.refuse("--max-ticks takes a whole number, not " + maxTicks);
        }
    }

    if (!keysPath.empty()) {
        std::string text;
        if (const std::string problem = ReadScript(keysPath, text); !problem.empty())
            return cli.refuse("cannot read the key script " + keysPath + ": " + problem);
        auto parsed = velm::ParseKeyScript(text);
        if (auto* error = std::get_if<velm::ScriptError>(&parsed)) {
            std::cerr << "velmapp-headless: " << keysPath << ":" << error->line << ": " << error->message
                      << ": " << error->token << "\n";
            return velm::kUsageError;
        }
        options.script = std::get<velm::KeyScript>(std::move(parsed));
        // A resume's keys come first: the platform spells the moves out after them.
        if (options.journalPath.empty()) {
            auto spelt = velm::SpellOutMoves(options.script);
            if (auto* error = std::get_if<velm::ScriptError>(&spelt)) {
                std::cerr << "velmapp-headless: " << keysPath << ":" << error->line << ": to " << error->token
                          << ": " << error->message << "\n";
                return velm::kUsageError;
            }
            options.script = std::get<velm::KeyScript>(std::move(spelt));
        }
    }
    if (spellOut) {
        std::cout << velm::KeyScriptText(options.script);
        return 0;
    }
    // Every capture and the tone log would be lost: refuse instead.
    const bool takesShots = std::any_of(options.script.events.begin(), options.script.events.end(),
                                        [](const velm::ScriptEvent& e) { return !e.shot.empty(); });
    if (shotsGiven || takesShots) {
        const std::string& dir = options.shotsDirectory;
        const std::string problem =
            shotsGiven ? velm::CreateDirectoryProblem(dir) : velm::DirectoryProblem(dir);
        if (!problem.empty()) return cli.refuse("--shots " + problem);
    }
    // The window's checks: a directory to write into, named by its full path.
    if (cli.given("--dir")) {
        if (const std::string problem = velm::DirectoryProblem(directory); !problem.empty())
            return cli.refuse("--dir " + problem);
        options.fileDirectory = velm::FullDirectoryPath(directory);
        if (options.fileDirectory.empty()) return cli.refuse("--dir " + directory + ": cannot enter");
    }
    if (!tonesPath.empty())
        if (const std::string problem = velm::FileDirectoryProblem(tonesPath); !problem.empty())
            return cli.refuse("--tones " + problem);
    if (!helpLogPath.empty())
        if (const std::string problem = velm::FileDirectoryProblem(helpLogPath); !problem.empty())
            return cli.refuse("--help-log " + problem);
    if (!options.journalPath.empty())
        if (const std::string problem = velm::ChosenJournalProblem(options.journalPath); !problem.empty())
            return cli.refuse("--journal " + problem);

    velm::HeadlessPlatform platform(std::move(options));
    auto app = std::make_unique<velm::App>(platform);
    int code;
    try {
        code = velm::RunProgram(*app);
    } catch (const velm::HeadlessStop& stop) {
        if (!tonesPath.empty()) WriteTones(tonesPath, platform.tones());
        if (!helpLogPath.empty()) WriteHelpLog(helpLogPath, platform.help());
        std::cerr << "velmapp-headless: " << stop.reason << "\n";
        return stop.exitCode;
    }
    platform.takeRemainingShots();
    if (!tonesPath.empty()) WriteTones(tonesPath, platform.tones());
    if (!helpLogPath.empty()) WriteHelpLog(helpLogPath, platform.help());
    for (int row = 1; row <= velm::kTextRows; ++row) std::cout << platform.text().rowText(row) << "\n";
    std::cout << velm::TerminalLines(platform.unsavedFile());
    if (!platform.unsavedName().empty()) {
        std::cout.flush();
        std::cerr << "velmapp-headless: "
                  << velm::UnsavedFileLine(platform.unsavedName(), platform.fileProblem(),
                                           platform.journalKeepsAnswers())
                  << "\n";
    }
    return code;
}

// The command line the programs share: --help, --version, and a mistake
// told in one line followed by the usage. The parsing library is seen by
// command_line.cpp alone: its header costs seconds in every file that reads it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace velm {

inline constexpr int kUsageError = 2;

class CommandLine {
public:
    // `synopsis` is the usage line after the program's name.
    CommandLine(const std::string& name, const std::string& description, const std::string& synopsis);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Options in the order the help lists them; `typeName` is the value's
    // name there (FILE, DIR). A flag sets `value` when given.
    void flag(const std::string& name, bool& value, const std::string& help);
    void option(const std::string& name, std::string& value, const std::string& help,
                const std::string& typeName);
    // Whether the option or flag `name` ("--dir") was given.
    bool given(const std::string& name) const;

    // Parses the arguments. The exit code when the program ends here: 0 after
    // --help (on standard output) or --version, 2 after a mistake.
    std::optional<int> parse(int argc, char** argv);

    // A value refused after parsing: one line naming the problem, then the
    // usage, on standard error. Returns the exit code, 2.
    int refuse(const std::string& problem) const;

private:
    std::unique_ptr<CLI::App> cli_;
};

}  // namespace velm

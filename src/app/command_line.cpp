#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "version.h"

namespace velm {

namespace {

// Help and mistakes show the program's own usage line instead of "[OPTIONS]".
class UsageFormatter : public CLI::Formatter {
public:
    explicit UsageFormatter(std::string synopsis) : synopsis_(std::move(synopsis)) {}
    std::string make_usage(const CLI::App* app, std::string /*name*/) const override {
        return "usage: " + app->get_name() + " " + synopsis_ + "\n";
    }

private:
    std::string synopsis_;
};

std::string UsageLine(const CLI::App& cli) {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(cli.get_formatter());
    return formatter ? formatter->make_usage(&cli, cli.get_name()) : "";
}

// CLI11 says "--keys: 1 required TEXT missing"; people expect the option and what is wrong.
std::string Problem(const CLI::ParseError& error) {
    const std::string what = error.what();
    const std::size_t colon = what.find(':');
    const std::string option = colon == std::string::npos ? what : what.substr(0, colon);
    if (error.get_name() == "ArgumentMismatch" && what.find("missing") != std::string::npos)
        return option + " needs a value";
    return what;
}

}  // namespace

CommandLine::CommandLine(const std::string& name, const std::string& description, const std::string& synopsis)
    : cli_(std::make_unique<CLI::App>(description, name)) {
    cli_->formatter(std::make_shared<UsageFormatter>(synopsis));
    cli_->set_help_flag("--help", "Print this help and exit");
    cli_->set_version_flag("--version", name + " " + kVersion, "Print the version and exit");
    cli_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli_->allow_extras();  // told apart below, as an unknown option
}

CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& name, bool& value, const std::string& help) {
    cli_->add_flag(name, value, help);
}

void CommandLine::option(const std::string& name, std::string& value, const std::string& help,
                         const std::string& typeName) {
    cli_->add_option(name, value, help)->type_name(typeName);
}

bool CommandLine::given(const std::string& name) const {
    return cli_->count(name) > 0;
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
    try {
        cli_->parse(argc, argv);
    } catch (const CLI::Success& done) {
        return cli_->exit(done, std::cout, std::cerr);
    } catch (const CLI::ParseError& error) {
        return refuse(Problem(error));
    }
    const std::vector<std::string> extra = cli_->remaining();
    if (!extra.empty()) {
        const std::string& first = extra.front();
        const bool option = first.size() > 1 && first[0] == '-';
        return refuse((option ? "unknown option " : "unexpected argument ") + first);
    }
    return std::nullopt;
}

int CommandLine::refuse(const std::string& problem) const {
    std::cerr << cli_->get_name() << ": " << problem << "\n" << UsageLine(*cli_);
    return kUsageError;
}

}  // namespace velm

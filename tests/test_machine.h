// A program on the headless platform, for tests that drive it directly.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/headless/headless_platform.h"
#include "state/app.h"

namespace velm::test {

struct Machine {
    explicit Machine(const std::string& script = "")
        : platform(Options(script)), app(std::make_unique<App>(platform)) {}

    static HeadlessOptions Options(const std::string& script) {
        HeadlessOptions options;
        auto parsed = ParseKeyScript(script);
        if (auto* error = std::get_if<ScriptError>(&parsed))
            throw std::invalid_argument("key script, line " + std::to_string(error->line) + ": " +
                                        error->message + ": " + error->token);
        options.script = std::get<KeyScript>(std::move(parsed));
        options.maxTicks = 100000;
        return options;
    }

    HeadlessPlatform platform;
    std::unique_ptr<App> app;
};

}  // namespace velm::test

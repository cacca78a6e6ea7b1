// A program on the headless platform, for tests that drive it directly.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "app/app.h"
#include "platform/headless/headless_platform.h"

namespace velm::test {

struct Machine {
    explicit Machine(const std::string& script = "")
        : platform(Options(script)), app(std::make_unique<App>(platform)) {}

    static HeadlessOptions Options(const std::string& script) {
        HeadlessOptions options;
        auto parsed = ParseKeyScript(script);
        if (auto* s = std::get_if<KeyScript>(&parsed)) options.script = std::move(*s);
        options.maxTicks = 100000;
        return options;
    }

    HeadlessPlatform platform;
    std::unique_ptr<App> app;
};

}  // namespace velm::test

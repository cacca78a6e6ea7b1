// The headless driver's key script: a timeline of keys and captures in ticks.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "state/platform.h"

namespace velm {

struct ScriptEvent {
    std::int64_t tick = 0;
    std::vector<Key> keys;  // keys entering the buffer at `tick`
    std::string shot;       // or, when not empty, a capture to take at `tick`
};

struct KeyScript {
    std::vector<ScriptEvent> events;  // in tick order
};

struct ScriptError {
    int line = 0;
    std::string token;
    std::string message;
};

// Parses a UTF-8 script; on failure names the line and the token.
std::variant<KeyScript, ScriptError> ParseKeyScript(const std::string& text);

}  // namespace velm

#include "platform/headless/key_script.h"

#include <cctype>
#include <map>
#include <optional>

#include "platform/cp437.h"

namespace velm {

namespace {

// Named keys as the keyboard gives them without modifiers.
std::optional<Key> NamedKey(const std::string& name) {
    static const std::map<std::string, Key> keys = [] {
        std::map<std::string, Key> m{
            {"Tab", CharKey(code::kTab)},         {"Enter", CharKey(code::kEnter)},
            {"Esc", CharKey(code::kEscape)},      {"BS", CharKey(code::kBackspace)},
            {"Del", ExtendedKey(scan::kDelete)},  {"Ins", ExtendedKey(scan::kInsert)},
            {"Home", ExtendedKey(scan::kHome)},   {"End", ExtendedKey(scan::kEnd)},
            {"Left", ExtendedKey(scan::kLeft)},   {"Right", ExtendedKey(scan::kRight)},
            {"Up", ExtendedKey(scan::kUp)},       {"Down", ExtendedKey(scan::kDown)},
            {"PgUp", ExtendedKey(scan::kPageUp)}, {"PgDn", ExtendedKey(scan::kPageDown)},
        };
        for (int f = 1; f <= 12; ++f) {
            std::string fn(1, 'F');  // not "F" + ...: GCC 12 warns falsely at -O3
            fn += std::to_string(f);
            m[fn] = FunctionKey(f, false);
        }
        return m;
    }();
    const auto it = keys.find(name);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

// "S-", "C-" prefixes in any order, then a named key or (with C-) a letter.
std::optional<Key> ParseKeyToken(std::string token) {
    bool shift = false, ctrl = false;
    while (token.size() > 2 && token[1] == '-' && (token[0] == 'S' || token[0] == 'C')) {
        (token[0] == 'S' ? shift : ctrl) = true;
        token.erase(0, 2);
    }
    std::optional<Key> key;
    if (ctrl && token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0]))) {
        key = CharKey(code::CtrlLetter(token[0]));
    } else {
        key = NamedKey(token);
        if (key && shift && token == "Tab") key = ExtendedKey(scan::kShiftTab);
        if (key && shift && token[0] == 'F') key = FunctionKey(std::stoi(token.substr(1)), true);
    }
    if (!key) return std::nullopt;
    key->shift = shift;
    key->ctrl = ctrl;
    return key;
}

// Digits only, at most 2,147,483,647.
bool ParseCount(const std::string& s, std::int64_t& out) {
    constexpr std::int64_t kMaxCount = 2147483647;
    if (s.empty()) return false;
    std::int64_t n = 0;
    for (const char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + (c - '0');
        if (n > kMaxCount) return false;
    }
    out = n;
    return true;
}

// The quoted text that starts at text[i] (a double quote): `\"` and `\\`
// stand for a quote and a backslash, any other backslash for itself. Returns
// the index after the closing quote, or npos when there is none; `lines`
// counts the line breaks inside.
std::size_t ScanQuoted(const std::string& text, std::size_t i, std::string& content, int& lines) {
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '"') return k + 1;
        if (c == '\\' && k + 1 < text.size() && (text[k + 1] == '"' || text[k + 1] == '\\')) {
            content += text[++k];
            continue;
        }
        if (c == '\n') ++lines;
        content += c;
    }
    return std::string::npos;
}

}  // namespace

std::variant<KeyScript, ScriptError> ParseKeyScript(const std::string& text) {
    KeyScript script;
    std::int64_t tick = 0;
    int line = 1;
    std::size_t i = 0;
    std::string pendingWord;  // "wait" or "shot" waiting for its argument
    int pendingLine = 0;

    auto error = [&](int at, std::string token, std::string message) {
        return ScriptError{at, std::move(token), std::move(message)};
    };

    while (true) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '#')) {
            if (text[i] == '#') {
                while (i < text.size() && text[i] != '\n') ++i;
                continue;
            }
            if (text[i] == '\n') ++line;
            ++i;
        }
        if (i >= text.size()) break;

        const int tokenLine = line;
        std::string token;
        std::optional<std::string> quoted;  // the text to type, for a quoted token
        if (text[i] == '"') {
            quoted.emplace();
            const std::size_t end = ScanQuoted(text, i, *quoted, line);
            if (end == std::string::npos) return error(tokenLine, text.substr(i, 20), "unclosed string");
            token = text.substr(i, end - i);
            i = end;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            token = text.substr(start, i - start);
        }

        if (!pendingWord.empty()) {
            if (pendingWord == "wait") {
                std::int64_t n = 0;
                if (!ParseCount(token, n))
                    return error(tokenLine, token, "wait takes a number of ticks from 0 to 2147483647");
                tick += n;
            } else {
                script.events.push_back(ScriptEvent{tick, {}, token});
                ++tick;
            }
            pendingWord.clear();
            continue;
        }
        if (token == "wait" || token == "shot") {
            pendingWord = token;
            pendingLine = tokenLine;
            continue;
        }
        if (quoted) {
            const auto decoded = DecodeUtf8(*quoted);
            if (!decoded) return error(tokenLine, token, "not UTF-8");
            ScriptEvent event{tick, {}, {}};
            for (const char32_t c : *decoded) {
                if (c == 0) return error(tokenLine, token, "a NUL cannot be typed");
                const auto code = UnicodeToCp437(c);
                if (!code) return error(tokenLine, token, "a character code page 437 lacks");
                event.keys.push_back(CharKey(static_cast<char>(*code)));
            }
            if (!event.keys.empty()) script.events.push_back(std::move(event));
            ++tick;
            continue;
        }
        const auto key = ParseKeyToken(token);
        if (!key) return error(tokenLine, token, "unknown token");
        script.events.push_back(ScriptEvent{tick, {*key}, {}});
        ++tick;
    }
    if (!pendingWord.empty()) return error(pendingLine, pendingWord, "missing its argument");
    return script;
}

}  // namespace velm

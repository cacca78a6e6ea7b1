#include "platform/web/dom_keys.h"

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace velm {

namespace {

using namespace std::string_view_literals;

// Named keys and their scan codes; the keypad with Num Lock off names them too.
constexpr std::array<std::pair<std::string_view, int>, 10> kNavigation{{
    {"Home"sv, 71},
    {"ArrowUp"sv, 72},
    {"PageUp"sv, 73},
    {"ArrowLeft"sv, 75},
    {"ArrowRight"sv, 77},
    {"End"sv, 79},
    {"ArrowDown"sv, 80},
    {"PageDown"sv, 81},
    {"Insert"sv, 82},
    {"Delete"sv, 83},
}};

// The keypad's places; with Num Lock on, Shift makes them the navigation keys
// again, as on the PC (the browser then still names the digit).
constexpr std::array<std::pair<std::string_view, int>, 10> kKeypad{{
    {"Numpad7"sv, 71},
    {"Numpad8"sv, 72},
    {"Numpad9"sv, 73},
    {"Numpad4"sv, 75},
    {"Numpad6"sv, 77},
    {"Numpad1"sv, 79},
    {"Numpad2"sv, 80},
    {"Numpad3"sv, 81},
    {"Numpad0"sv, 82},
    {"NumpadDecimal"sv, 83},
}};

std::optional<Key> ShiftedKeypad(const DomKeyPress& press) {
    if (!press.shift || press.key.size() != 1) return std::nullopt;
    const char c = press.key[0];
    if ((c < '0' || c > '9') && c != '.' && c != ',') return std::nullopt;
    for (const auto& [code, scan] : kKeypad)
        if (code == press.code) return ExtendedKey(scan);
    return std::nullopt;
}

std::optional<Key> NamedKey(std::string_view name, bool shift) {
    for (const auto& [n, scan] : kNavigation)
        if (n == name) return ExtendedKey(scan);
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int f = 0;
        for (const char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            f = f * 10 + (c - '0');
        }
        if (f < 1 || f > 12) return std::nullopt;
        return FunctionKey(f, shift);
    }
    if (name == "Escape") return CharKey(27);
    if (name == "Enter") return CharKey(13);
    if (name == "Backspace") return CharKey(8);
    if (name == "Tab") return shift ? ExtendedKey(15) : CharKey(9);
    return std::nullopt;
}

// The one character of `key`, if it is one.
std::optional<char32_t> SingleCharacter(std::string_view key) {
    const auto decoded = DecodeUtf8(key);
    if (!decoded || decoded->size() != 1) return std::nullopt;
    return (*decoded)[0];
}

// The letter of Ctrl+letter: by the layout's character, or where the layout
// has no Latin letter there, by the key's place.
std::optional<int> CtrlLetter(std::string_view key, std::string_view code) {
    const auto c = SingleCharacter(key);
    if (!c) return std::nullopt;
    if (*c >= 'a' && *c <= 'z') return static_cast<int>(*c - 'a' + 1);
    if (*c >= 'A' && *c <= 'Z') return static_cast<int>(*c - 'A' + 1);
    if (*c < 128) return std::nullopt;
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return code[3] - 'A' + 1;
    return std::nullopt;
}

// Ctrl+C, Ctrl+V and Ctrl+X edit the text boxes; the browser's copy and paste
// must not run beside them.
bool IsEditingLetter(int letter) {
    return letter == 3 || letter == 22 || letter == 24;
}

}  // namespace

DomKey KeyFromDom(const DomKeyPress& press) {
    DomKey result;
    auto named = NamedKey(press.key, press.shift);
    if (!named) named = ShiftedKeypad(press);
    if (named) {
        result.key = std::move(named);
        result.claimed = true;
    } else if (press.ctrl && !press.alt) {
        if (const auto letter = CtrlLetter(press.key, press.code)) {
            result.key = CharKey(static_cast<char>(*letter));
            result.claimed = IsEditingLetter(*letter);
        }
    } else if (const auto c = SingleCharacter(press.key); c && *c >= 32 && *c != 127) {
        // A typed character; Ctrl with Alt is AltGr. Characters code page 437
        // lacks are dropped, but the browser still does not type them anywhere.
        result.claimed = true;
        if (const auto code = UnicodeToCp437(*c)) result.key = CharKey(static_cast<char>(*code));
    }
    if (result.key) {
        result.key->shift = press.shift;
        result.key->ctrl = press.ctrl;
    }
    return result;
}

std::vector<Key> KeysFromDomText(std::string_view utf8) {
    std::vector<Key> keys;
    const auto decoded = DecodeUtf8(utf8);
    if (!decoded) return keys;
    for (const char32_t c : *decoded) {
        if (c < 32 || c == 127) continue;  // line breaks and deletions come as their own keys
        if (const auto code = UnicodeToCp437(c)) keys.push_back(CharKey(static_cast<char>(*code)));
    }
    return keys;
}

}  // namespace velm

#include "platform/web/dom_keys.h"

#include <utility>

#include "platform/cp437.h"
#include "platform/key_rules.h"
#include "state/key_table.h"

namespace velm {

namespace {

// The keypad's places; with Num Lock on, Shift makes them the navigation keys
// again, as on the PC (the browser then still names the digit).
std::optional<Key> ShiftedKeypad(const DomKeyPress& press) {
    if (!press.shift || press.key.size() != 1) return std::nullopt;
    const char c = press.key[0];
    if ((c < '0' || c > '9') && c != '.' && c != ',') return std::nullopt;
    for (const NamedKey& named : kNamedKeys)
        if (!named.domKeypad.empty() && named.domKeypad == press.code) return Key{NamedKeyText(named, false)};
    return std::nullopt;
}

// The table's keys by the browser's names; the keypad with Num Lock off names them too.
std::optional<Key> NamedKeyOf(std::string_view name, bool shift) {
    for (const NamedKey& named : kNamedKeys)
        if (named.dom == name) return Key{NamedKeyText(named, shift)};
    return std::nullopt;
}

// The one character of `key`, if it is one.
std::optional<char32_t> SingleCharacter(std::string_view key) {
    const auto decoded = DecodeUtf8(key);
    if (!decoded || decoded->size() != 1) return std::nullopt;
    return (*decoded)[0];
}

// Ctrl+letter by the layout's character, else by the key's place.
std::optional<char> CtrlLetter(std::string_view key, std::string_view code) {
    const auto c = SingleCharacter(key);
    if (!c) return std::nullopt;
    const bool place = code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z';
    return CtrlLetterCode(*c, place ? static_cast<char>(code[3] - 'A' + 'a') : 0);
}

// Ctrl+C, Ctrl+V and Ctrl+X edit the text boxes; the browser's copy and paste
// must not run beside them.
bool IsEditingLetter(char letter) {
    return letter == code::CtrlLetter('c') || letter == code::CtrlLetter('v') ||
           letter == code::CtrlLetter('x');
}

}  // namespace

DomKey KeyFromDom(const DomKeyPress& press) {
    DomKey result;
    auto named = NamedKeyOf(press.key, press.shift);
    if (!named) named = ShiftedKeypad(press);
    if (IsFullScreenToggle(named, press.alt)) {
        result.fullScreen = result.claimed = true;
        return result;
    }
    if (named) {
        result.key = std::move(named);
        result.claimed = true;
    } else if (press.ctrl && !press.alt) {
        if (const auto letter = CtrlLetter(press.key, press.code)) {
            result.key = CharKey(*letter);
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

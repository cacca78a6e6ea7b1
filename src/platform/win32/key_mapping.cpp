#include "platform/win32/key_mapping.h"

#include "platform/cp437.h"
#include "platform/key_rules.h"
#include "state/key_table.h"

namespace velm {

namespace {

// The keypad's keys that are also grey keys: Home .. Del, scan codes 0x47..0x53.
bool IsKeypadPlace(const KeyPress& press) {
    return !press.extended && press.scan >= 0x47 && press.scan <= 0x53;
}

const NamedKey* NamedKeyOf(const KeyPress& press) {
    // Shift turns Num Lock round on the keypad, as on the PC.
    const bool digits = press.numLock != press.shift;
    for (const NamedKey& named : kNamedKeys) {
        if (named.windows != press.scan) continue;
        if (IsKeypadPlace(press) && (named.sdlKeypad.empty() || digits)) return nullptr;
        return &named;
    }
    return nullptr;
}

// The letter of a key's place on a US keyboard, by its scan code.
char PlaceLetter(int scan) {
    constexpr char kRows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int kFirst[] = {0x10, 0x1E, 0x2C};
    for (int row = 0; row < 3; ++row) {
        const int at = scan - kFirst[row];
        if (at >= 0 && at < static_cast<int>(sizeof kRows[row]) - 1 && kRows[row][at] != '\0')
            return kRows[row][at];
    }
    return 0;
}

}  // namespace

std::optional<Key> KeyFromPress(const KeyPress& press) {
    std::optional<Key> key;
    if (const NamedKey* named = NamedKeyOf(press)) {
        key = Key{NamedKeyText(*named, press.shift)};
    } else if (press.ctrl && !press.alt) {
        const char32_t lower =
            press.character >= 'A' && press.character <= 'Z' ? press.character + 32 : press.character;
        if (const auto letter = CtrlLetterCode(lower, PlaceLetter(press.scan))) key = CharKey(*letter);
    }
    if (key) {
        key->shift = press.shift;
        key->ctrl = press.ctrl;
    }
    return key;
}

std::optional<Key> KeyFromCharacter(char32_t character, bool shift, bool ctrl) {
    if (character < 32 || character == 127) return std::nullopt;
    const auto code = UnicodeToCp437(character);
    if (!code) return std::nullopt;
    Key key = CharKey(static_cast<char>(*code));
    key.shift = shift;
    key.ctrl = ctrl;
    return key;
}

bool IsFullScreenToggle(const KeyPress& press) {
    return IsFullScreenToggle(KeyFromPress(press), press.alt);
}

}  // namespace velm

#include "platform/sdl/key_mapping.h"

#include <string>

#include "platform/cp437.h"
#include "platform/key_rules.h"
#include "state/key_table.h"

namespace velm {

namespace {

// Whether SDL gives `key` to the key it is named after. SDL names a key by
// its scancode, and gives a key that types a character as that character
// (SDLK_RETURN is '\r'): a scancode keycode named as such a key, or after
// another scancode (Return2 is "Return" too), was never one of the table's.
bool IsKeycodeOfItsName(SDL_Keycode key, const std::string& name) {
    if (!(key & SDLK_SCANCODE_MASK)) return true;
    if (SDL_GetScancodeFromName(name.c_str()) != static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK))
        return false;
    for (SDL_Keycode c = 1; c < 128; ++c)
        if (name == SDL_GetKeyName(c)) return false;
    return true;
}

// The named key of the table that SDL's key is: by its own name, or by the
// keypad's when Num Lock leaves that key to it. SDL_GetKeyName names the
// keys that type no character from a fixed table, whatever the layout.
const NamedKey* NamedKeyOf(SDL_Keycode key, bool numLock) {
    const std::string name = SDL_GetKeyName(key);  // a copy: SDL reuses its buffer
    if (name.empty()) return nullptr;              // no key, or one SDL has no name for
    for (const NamedKey& named : kNamedKeys)
        if (name == named.sdl || (name == named.sdlKeypad && (named.code != 0 || !numLock)))
            return IsKeycodeOfItsName(key, name) ? &named : nullptr;
    return nullptr;
}

// Ctrl+letter by the layout's key, else by the key's place.
std::optional<char> CtrlLetter(const SDL_Keysym& keysym) {
    const bool place = keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z;
    const char placeLetter = place ? static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A)) : 0;
    return CtrlLetterCode(keysym.sym >= 0 ? static_cast<char32_t>(keysym.sym) : 0, placeLetter);
}

std::optional<Key> KeyOf(const SDL_Keysym& keysym, bool shift, bool ctrl) {
    const bool alt = keysym.mod & KMOD_ALT;
    // Shift turns Num Lock round on the keypad, as on the PC.
    const bool numLock = static_cast<bool>(keysym.mod & KMOD_NUM) != shift;
    if (const NamedKey* named = NamedKeyOf(keysym.sym, numLock)) return Key{NamedKeyText(*named, shift)};
    if (ctrl && !alt)
        if (const auto letter = CtrlLetter(keysym)) return CharKey(*letter);
    return std::nullopt;
}

}  // namespace

std::optional<Key> KeyFromPress(const SDL_Keysym& keysym) {
    const bool shift = keysym.mod & KMOD_SHIFT, ctrl = keysym.mod & KMOD_CTRL;
    auto key = KeyOf(keysym, shift, ctrl);
    if (key) {
        key->shift = shift;
        key->ctrl = ctrl;
    }
    return key;
}

std::vector<Key> KeysFromText(std::string_view utf8, std::uint16_t modifiers) {
    std::vector<Key> keys;
    const auto decoded = DecodeUtf8(utf8);
    if (!decoded) return keys;
    for (const char32_t c : *decoded) {
        if (c < 32 || c == 127) continue;  // control characters come as key presses
        const auto code = UnicodeToCp437(c);
        if (!code) continue;
        Key key = CharKey(static_cast<char>(*code));
        key.shift = modifiers & KMOD_SHIFT;
        key.ctrl = modifiers & KMOD_CTRL;
        keys.push_back(key);
    }
    return keys;
}

bool IsFullScreenToggle(const SDL_Keysym& keysym) {
    return IsFullScreenToggle(KeyFromPress(keysym), keysym.mod & KMOD_ALT);
}

bool IsModifierKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return true;
        default: return false;
    }
}

}  // namespace velm

#include "platform/sdl/key_mapping.h"

#include "platform/cp437.h"
#include "platform/key_rules.h"

namespace velm {

namespace {

// Scan codes of the navigation keys, and of the keypad when Num Lock is off.
std::optional<int> NavigationScan(SDL_Keycode key, bool numLock) {
    switch (key) {
        case SDLK_HOME: return scan::kHome;
        case SDLK_UP: return scan::kUp;
        case SDLK_PAGEUP: return scan::kPageUp;
        case SDLK_LEFT: return scan::kLeft;
        case SDLK_RIGHT: return scan::kRight;
        case SDLK_END: return scan::kEnd;
        case SDLK_DOWN: return scan::kDown;
        case SDLK_PAGEDOWN: return scan::kPageDown;
        case SDLK_INSERT: return scan::kInsert;
        case SDLK_DELETE: return scan::kDelete;
        default: break;
    }
    if (numLock) return std::nullopt;  // the keypad then types digits as text
    switch (key) {
        case SDLK_KP_7: return scan::kHome;
        case SDLK_KP_8: return scan::kUp;
        case SDLK_KP_9: return scan::kPageUp;
        case SDLK_KP_4: return scan::kLeft;
        case SDLK_KP_6: return scan::kRight;
        case SDLK_KP_1: return scan::kEnd;
        case SDLK_KP_2: return scan::kDown;
        case SDLK_KP_3: return scan::kPageDown;
        case SDLK_KP_0: return scan::kInsert;
        case SDLK_KP_PERIOD: return scan::kDelete;
        default: return std::nullopt;
    }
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
    if (const auto scan = NavigationScan(keysym.sym, numLock)) return ExtendedKey(*scan);
    if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F12)
        return FunctionKey(1 + static_cast<int>(keysym.sym - SDLK_F1), shift);
    switch (keysym.sym) {
        case SDLK_ESCAPE: return CharKey(code::kEscape);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return CharKey(code::kEnter);
        case SDLK_BACKSPACE: return CharKey(code::kBackspace);
        case SDLK_TAB: return shift ? ExtendedKey(scan::kShiftTab) : CharKey(code::kTab);
        default: break;
    }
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

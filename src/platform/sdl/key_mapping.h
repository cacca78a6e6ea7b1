// The desktop's keyboard as the program's keys: a character, or the
// character 0 and a scan code, with the Shift and Ctrl state of the moment.
// Printable characters come from text input, everything else from key presses.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "state/platform.h"

namespace velm {

// The key a press gives, if it is not one that text input brings.
std::optional<Key> KeyFromPress(const SDL_Keysym& keysym);
// The characters of a text input event in code page 437; those it lacks are dropped.
std::vector<Key> KeysFromText(std::string_view utf8, std::uint16_t modifiers);
// Alt+Enter, which the window keeps for itself.
bool IsFullScreenToggle(const SDL_Keysym& keysym);
// Shift, Ctrl, Alt and the like: keys that are never a key press of their own.
bool IsModifierKey(SDL_Keycode key);

}  // namespace velm

// Windows' keyboard as the program's keys: named keys from WM_KEYDOWN by the
// scan code Windows gives (the key table's `windows`), Ctrl+letter from the
// press too, printable characters from WM_CHAR.
#pragma once

#include <optional>
#include <vector>

#include "state/keys.h"

namespace velm {

struct KeyPress {
    int scan = 0;            // lParam bits 16..23
    bool extended = false;   // lParam bit 24: the grey keys, the keypad's Enter
    char32_t character = 0;  // what the key types without Shift or Ctrl in the layout (MapVirtualKey)
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
};

// The key a press gives, if it is not one that WM_CHAR brings.
std::optional<Key> KeyFromPress(const KeyPress& press);
// A character WM_CHAR brings, in code page 437; none for control characters
// (they come as presses) and those the code page lacks.
std::optional<Key> KeyFromCharacter(char32_t character, bool shift, bool ctrl);
// Alt+Enter, which the window keeps for itself.
bool IsFullScreenToggle(const KeyPress& press);

}  // namespace velm

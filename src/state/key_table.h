// The one table of the named keys: the key script's token, what the key
// types, and the names the machines give it. The key script, the window's
// and the page's key maps and the docs' key lists are all read from here;
// a key added here is known everywhere at once.
#pragma once

#include <string>
#include <string_view>

#include "state/keys.h"

namespace velm {

// One named key. A plain constexpr table rather than generated records: it
// is code data the compiler checks (scan:: names), nothing to read at the
// start, and little for the page to download.
struct NamedKey {
    std::string_view token;  // in key scripts and journals, "S-" and "C-" before it
    char code = 0;           // the character, for a key that is not extended
    int scan = 0;            // else its scan code
    int shiftScan = 0;       // with Shift, when that makes it another key
    // The scan code Windows gives the key (WM_KEYDOWN's lParam, bits 16..23),
    // the grey key's and the keypad's alike; the keypad's lacks the extended
    // bit, and is this key only where `sdlKeypad` says so.
    int windows = 0;
    std::string_view sdl;  // SDL_GetKeyName of the window's key
    // SDL's name of the keypad key that is this one: a character key (Enter)
    // always, the others while Num Lock is off (else the keypad types digits).
    std::string_view sdlKeypad;
    std::string_view dom;        // KeyboardEvent.key
    std::string_view domKeypad;  // KeyboardEvent.code of the keypad key, Shift and Num Lock on
};

// In the order a key's token is looked for.
inline constexpr NamedKey kNamedKeys[] = {
    {"Tab", code::kTab, 0, scan::kShiftTab, 0x0F, "Tab", "", "Tab", ""},
    {"Enter", code::kEnter, 0, 0, 0x1C, "Return", "Keypad Enter", "Enter", ""},
    {"Esc", code::kEscape, 0, 0, 0x01, "Escape", "", "Escape", ""},
    {"BS", code::kBackspace, 0, 0, 0x0E, "Backspace", "", "Backspace", ""},
    {"Del", 0, scan::kDelete, 0, 0x53, "Delete", "Keypad .", "Delete", "NumpadDecimal"},
    {"Ins", 0, scan::kInsert, 0, 0x52, "Insert", "Keypad 0", "Insert", "Numpad0"},
    {"Home", 0, scan::kHome, 0, 0x47, "Home", "Keypad 7", "Home", "Numpad7"},
    {"End", 0, scan::kEnd, 0, 0x4F, "End", "Keypad 1", "End", "Numpad1"},
    {"Left", 0, scan::kLeft, 0, 0x4B, "Left", "Keypad 4", "ArrowLeft", "Numpad4"},
    {"Right", 0, scan::kRight, 0, 0x4D, "Right", "Keypad 6", "ArrowRight", "Numpad6"},
    {"Up", 0, scan::kUp, 0, 0x48, "Up", "Keypad 8", "ArrowUp", "Numpad8"},
    {"Down", 0, scan::kDown, 0, 0x50, "Down", "Keypad 2", "ArrowDown", "Numpad2"},
    {"PgUp", 0, scan::kPageUp, 0, 0x49, "PageUp", "Keypad 9", "PageUp", "Numpad9"},
    {"PgDn", 0, scan::kPageDown, 0, 0x51, "PageDown", "Keypad 3", "PageDown", "Numpad3"},
    {"F1", 0, scan::kF1, scan::kShiftF1, 0x3B, "F1", "", "F1", ""},
    {"F2", 0, scan::kF1 + 1, scan::kShiftF1 + 1, 0x3C, "F2", "", "F2", ""},
    {"F3", 0, scan::kF1 + 2, scan::kShiftF1 + 2, 0x3D, "F3", "", "F3", ""},
    {"F4", 0, scan::kF1 + 3, scan::kShiftF1 + 3, 0x3E, "F4", "", "F4", ""},
    {"F5", 0, scan::kF1 + 4, scan::kShiftF1 + 4, 0x3F, "F5", "", "F5", ""},
    {"F6", 0, scan::kF1 + 5, scan::kShiftF1 + 5, 0x40, "F6", "", "F6", ""},
    {"F7", 0, scan::kF1 + 6, scan::kShiftF1 + 6, 0x41, "F7", "", "F7", ""},
    {"F8", 0, scan::kF1 + 7, scan::kShiftF1 + 7, 0x42, "F8", "", "F8", ""},
    {"F9", 0, scan::kF1 + 8, scan::kShiftF1 + 8, 0x43, "F9", "", "F9", ""},
    {"F10", 0, scan::kF1 + 9, scan::kShiftF1 + 9, 0x44, "F10", "", "F10", ""},
    {"F11", 0, scan::kF11, 0, 0x57, "F11", "", "F11", ""},
    {"F12", 0, scan::kF12, 0, 0x58, "F12", "", "F12", ""},
};

// What the named key types, with Shift or without.
inline std::string NamedKeyText(const NamedKey& named, bool shift) {
    if (shift && named.shiftScan != 0) return ExtendedKey(named.shiftScan).text;
    return named.scan != 0 ? ExtendedKey(named.scan).text : CharKey(named.code).text;
}

}  // namespace velm

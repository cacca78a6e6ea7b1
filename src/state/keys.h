// The keys the program knows, by one name each: the PC keyboard's codes as
// its poll returns them. Every machine maps its own key events to these
// names, and the key tables of the text boxes and the event loop are built
// from them.
#pragma once

#include <string>
#include <string_view>

namespace velm {

// One key as the keyboard poll returns it: one character, or the character 0
// and a scan code. It keeps the Shift and Ctrl state it was typed with.
struct Key {
    std::string text;
    bool shift = false;
    bool ctrl = false;
    bool operator==(const Key&) const = default;
};

// Characters that keys type.
namespace code {
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
// Ctrl with a letter types the letter's place in the alphabet, 1 to 26.
constexpr char CtrlLetter(char letter) {
    return static_cast<char>((letter | 0x20) - 'a' + 1);
}
}  // namespace code

// Scan codes of the extended keys, which come as the character 0 and the code.
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
// F1..F10 are 59..68 and with Shift 84..93, as the PC's BIOS gives them; F11
// and F12 have one code each.
inline constexpr int kF1 = 59;
inline constexpr int kShiftF1 = 84;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace scan

inline Key CharKey(char c) {
    return Key{std::string(1, c)};
}
inline Key ExtendedKey(int scanCode) {
    return Key{std::string{'\0', static_cast<char>(scanCode)}};
}
// F1..F12; Shift gives F1..F10 their own codes.
inline Key FunctionKey(int f, bool shift) {
    if (f >= 11) return ExtendedKey(f == 11 ? scan::kF11 : scan::kF12);
    return ExtendedKey((shift ? scan::kShiftF1 : scan::kF1) + f - 1);
}

// The texts of the keys as the poll returns them, for the key tables.
namespace keys {
namespace detail {
template <int Scan>
inline constexpr char kExtended[2] = {'\0', static_cast<char>(Scan)};
template <char Code>
inline constexpr char kChar[1] = {Code};
template <int Scan>
inline constexpr std::string_view Extended{kExtended<Scan>, 2};
template <char Code>
inline constexpr std::string_view Char{kChar<Code>, 1};
}  // namespace detail

inline constexpr std::string_view kTab = detail::Char<code::kTab>;
inline constexpr std::string_view kShiftTab = detail::Extended<scan::kShiftTab>;
inline constexpr std::string_view kLeft = detail::Extended<scan::kLeft>;
inline constexpr std::string_view kRight = detail::Extended<scan::kRight>;
inline constexpr std::string_view kHome = detail::Extended<scan::kHome>;
inline constexpr std::string_view kEnd = detail::Extended<scan::kEnd>;
inline constexpr std::string_view kBackspace = detail::Char<code::kBackspace>;
inline constexpr std::string_view kDelete = detail::Extended<scan::kDelete>;
inline constexpr std::string_view kInsert = detail::Extended<scan::kInsert>;
inline constexpr std::string_view kCopy = detail::Char<code::CtrlLetter('c')>;
inline constexpr std::string_view kPaste = detail::Char<code::CtrlLetter('v')>;
inline constexpr std::string_view kCut = detail::Char<code::CtrlLetter('x')>;
inline constexpr std::string_view kEnter = detail::Char<code::kEnter>;
inline constexpr std::string_view kUp = detail::Extended<scan::kUp>;
inline constexpr std::string_view kEscape = detail::Char<code::kEscape>;
}  // namespace keys

}  // namespace velm

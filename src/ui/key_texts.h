// The keys of the key table as the keyboard poll returns them: one character,
// or the character 0 and the scan code.
#pragma once

#include <string_view>

namespace velm::keys {

using namespace std::string_view_literals;

inline constexpr std::string_view kTab = "\t"sv;
inline constexpr std::string_view kShiftTab = "\0\x0f"sv;
inline constexpr std::string_view kLeft = "\0K"sv;
inline constexpr std::string_view kRight = "\0M"sv;
inline constexpr std::string_view kHome = "\0G"sv;
inline constexpr std::string_view kEnd = "\0O"sv;
inline constexpr std::string_view kBackspace = "\b"sv;
inline constexpr std::string_view kDelete = "\0S"sv;
inline constexpr std::string_view kInsert = "\0R"sv;
inline constexpr std::string_view kCopy = "\x03"sv;   // Ctrl+C
inline constexpr std::string_view kPaste = "\x16"sv;  // Ctrl+V
inline constexpr std::string_view kCut = "\x18"sv;    // Ctrl+X
inline constexpr std::string_view kEnter = "\r"sv;
inline constexpr std::string_view kUp = "\0H"sv;
inline constexpr std::string_view kEscape = "\x1b"sv;

}  // namespace velm::keys

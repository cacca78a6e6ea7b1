// Windows names files in UTF-16; the program's strings are UTF-8. For the
// Windows files only (wide_text_windows.cpp).
#pragma once

#include <string>
#include <string_view>

namespace velm {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace velm

// Reads the form script from the data store into the control records.
#pragma once

#include <string>
#include <string_view>

namespace velm {

struct App;

void FormScriptParser(App& app);

std::string FirstWord(std::string_view text);
std::string LowerOutsideQuotes(std::string_view text);

}  // namespace velm

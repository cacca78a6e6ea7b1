#include "forms/form_script_parser.h"

#include "app/app.h"

namespace velm {

// Placeholder until the parser lands.
void FormScriptParser(App& /*app*/) {}

std::string FirstWord(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

std::string LowerOutsideQuotes(std::string_view text) { return std::string(text); }

}  // namespace velm

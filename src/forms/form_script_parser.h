// Reads the form script from the data store into the control records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/data_store.h"
#include "forms/controls.h"
#include "gfx/button_images.h"

namespace velm {

// Restarts reading at the script and reads to the end of the store. Creates
// formFocus and the control tables from the script's counts and fills them.
// Needs LoadImages to have run: imageon and imageoff store image offsets.
void FormScriptParser(FormTables& forms, DataStore& store, const ImageOffsets& imageOffsets);

std::string FirstWord(std::string_view text);
std::string LowerOutsideQuotes(std::string_view text);

// The lenient number reader: blanks skipped, the longest decimal prefix read
// (sign, digits, point, fraction, exponent), the rest ignored, no number 0.
// Rounded to the nearest integer with halves to even; values outside
// the field's range saturate to its nearer end.
std::int16_t ScriptNumber16(std::string_view text);
std::int32_t ScriptNumber32(std::string_view text);

// -1 for an empty argument or a number other than 0, else 0.
std::int16_t ParseFlag(std::string_view argument);

// The text between the first single quote and the next (or the end of the
// item); the whole item when it holds no single quote. Nothing when that
// text is empty, so the field keeps its value.
std::optional<std::string_view> QuotedValue(std::string_view item);

// The bounds of a number box whose script gives none.
inline constexpr std::int32_t kNumberBound = 2000000000;

// The width of a text box the script left at 0.
std::int16_t DefaultWidth(std::int16_t x);

}  // namespace velm

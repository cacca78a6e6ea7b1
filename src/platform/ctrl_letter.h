// Ctrl with a letter, as every machine decides it: by the letter the layout
// puts on the key, or, where the layout has no Latin letter there, by the
// key's place on the keyboard.
#pragma once

#include <optional>

#include "state/keys.h"

namespace velm {

// `character` is what the key types without Ctrl; `placeLetter` the letter
// ('a'..'z') of the key's place, or 0 when the place has none. The result is
// the code Ctrl with that letter types.
constexpr std::optional<char> CtrlLetterCode(char32_t character, char placeLetter) {
    if (character >= 'a' && character <= 'z') return code::CtrlLetter(static_cast<char>(character));
    if (character >= 'A' && character <= 'Z') return code::CtrlLetter(static_cast<char>(character));
    if (character < 128) return std::nullopt;
    if (placeLetter >= 'a' && placeLetter <= 'z') return code::CtrlLetter(placeLetter);
    return std::nullopt;
}

}  // namespace velm

// What every machine decides the same way about its key presses, once it
// has mapped them to the program's keys.
#pragma once

#include <optional>

#include "state/keys.h"

namespace velm {

// Ctrl with a letter: by the letter the layout puts on the key, or, where the
// layout has no Latin letter there, by the key's place on the keyboard.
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

// Alt+Enter toggles full screen; the program never sees it.
inline bool IsFullScreenToggle(const std::optional<Key>& key, bool alt) {
    return alt && key && key->text == keys::kEnter;
}

}  // namespace velm

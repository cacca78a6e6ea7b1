// The page's key events as the program's keys: the same texts and Shift and
// Ctrl states as the window gives. A press names its key by the `key` and
// `code` of the browser's KeyboardEvent.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "state/platform.h"

namespace velm {

struct DomKeyPress {
    std::string_view key;   // KeyboardEvent.key: "a", "A", "Tab", "ArrowLeft", "Dead", ...
    std::string_view code;  // KeyboardEvent.code: the key's place, "KeyA", "Numpad7", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool repeat = false;  // added by auto-repeat
};

struct DomKey {
    std::optional<Key> key;  // what the keyboard buffer gets, if anything
    // The browser must not act on the press as well (move the focus, go back,
    // scroll, paste, reload...). Ctrl+letters the forms do not use keep their
    // browser meaning.
    bool claimed = false;
    bool fullScreen = false;  // Alt+Enter: the page toggles full screen
};

DomKey KeyFromDom(const DomKeyPress& press);
// The characters a soft keyboard or an input method put in (UTF-8), one key
// each in code page 437 as the window types them: control characters and
// those the code page lacks are dropped.
std::vector<Key> KeysFromDomText(std::string_view utf8);

}  // namespace velm

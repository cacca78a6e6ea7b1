// The key script: keys, waits and captures as readable text, one token a key.
// The headless driver runs one as a timeline in ticks; the journal of an
// unfinished application is one too, read as keys one pass apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "state/platform.h"

namespace velm {

struct ScriptEvent {
    std::int64_t tick = 0;
    std::vector<Key> keys;  // keys entering the buffer at `tick`
    std::string shot;       // or, when not empty, a capture to take at `tick`
    // Or, when not empty, `to NAME` (`S-to NAME`: moveBack): Tab (Shift+Tab)
    // from `tick` on, one a tick, until the focus is on the control of that
    // name. It takes as many ticks as it presses, and the events after it
    // come that much later; `line` is its line in the script.
    std::string moveTo;
    bool moveBack = false;
    int line = 0;
};

struct KeyScript {
    std::vector<ScriptEvent> events;  // in tick order
};

struct ScriptError {
    int line = 0;
    std::string token;
    std::string message;
};

// Parses a UTF-8 script; on failure names the line and the token.
std::variant<KeyScript, ScriptError> ParseKeyScript(const std::string& text);

// A script's text that reads back as `script`: a token an event, a line
// each, `wait N` for the ticks between them; a move stays `to NAME`.
std::string KeyScriptText(const KeyScript& script);

// What a file journal starts with, a comment to the reader: it tells a
// journal from any other file.
inline constexpr char kJournalHeader[] = "# velmapp journal 1\n";

// A journal: its keys, one pass of the event loop apart, `wait N` putting N
// more passes before the next key. It holds keys and waits only, no Escape,
// and a token counts only when a space or a line break follows it: a last
// one without is taken for a write cut short there ("cut short").
struct JournalScript {
    std::vector<ResumedKey> keys;
    std::size_t goodBytes = 0;         // the text before the first token it cannot use
    std::optional<ScriptError> error;  // what that token is, when there is one
};
JournalScript ParseJournal(const std::string& text);

// How a script types one key: a character inside a quoted text behind the
// text's prefix (S-"A" is an A typed with Shift), or a token of its own.
struct KeySpelling {
    std::string prefix;  // "", "S-", "C-" or "S-C-", for a quoted text
    std::string text;    // the character as it stands inside the quotes, or the token
    bool quoted = false;
};
// Reads back as `key` exactly, Shift and Ctrl included. None for a key that
// nothing types (no machine gives one).
std::optional<KeySpelling> SpellKey(const Key& key);
std::string TokenOf(const KeySpelling& spelling);

// A journal's text as its keys come, for a machine to keep where it keeps
// it: a token a key, characters typed in a row with the same Shift and Ctrl
// in one quoted text, `wait N` before a key whose view moved in N + 1
// passes (ParseJournal reads it back so).
struct JournalText {
    std::string tokens;  // whole tokens, not yet taken
    // A quoted text still open at the end: the next character may join it.
    bool textOpen = false;
    std::string textPrefix, text;
};
// False for a key without a spelling: no machine gives one, and it does
// nothing in the forms.
bool AddJournalKey(JournalText& journal, const Key& key, int viewPasses);
bool JournalTextWaits(const JournalText& journal);
// What waits, as whole tokens and a line break ("" when nothing does).
std::string TakeJournalText(JournalText& journal);

}  // namespace velm

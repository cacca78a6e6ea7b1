#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "state/key_table.h"

namespace velm {

namespace {

// "S-", "C-" prefixes in any order, then a named key or (with C-) a letter.
std::optional<Key> ParseKeyToken(std::string_view token) {
    bool shift = false, ctrl = false;
    while (token.size() > 2 && token[1] == '-' && (token[0] == 'S' || token[0] == 'C')) {
        (token[0] == 'S' ? shift : ctrl) = true;
        token.remove_prefix(2);
    }
    Key key;
    if (ctrl && token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0]))) {
        key = CharKey(code::CtrlLetter(token[0]));
    } else {
        const auto named = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                        [&](const NamedKey& k) { return token == k.token; });
        if (named == std::end(kNamedKeys)) return std::nullopt;
        key.text = NamedKeyText(*named, shift);
    }
    key.shift = shift;
    key.ctrl = ctrl;
    return key;
}

constexpr std::array<const char*, 4> kPrefixes = {"", "S-", "C-", "S-C-"};

const char* PrefixOf(bool shift, bool ctrl) {
    return kPrefixes[(shift ? 1u : 0u) + (ctrl ? 2u : 0u)];
}

// The first token of its own that types `key`: a named key before a letter
// with Ctrl (C-Tab, not C-i). Its prefix is the key's Shift and Ctrl.
std::optional<std::string> KeyToken(const Key& key) {
    const std::string prefix = PrefixOf(key.shift, key.ctrl);
    for (const NamedKey& named : kNamedKeys)
        if (NamedKeyText(named, key.shift) == key.text) return prefix + std::string(named.token);
    if (key.ctrl && key.text.size() == 1 && key.text[0] >= 1 && key.text[0] <= 26)
        return prefix + static_cast<char>('a' + key.text[0] - 1);
    return std::nullopt;
}

// The longest wait a token takes.
constexpr std::int64_t kMaxWaitTicks = 2147483647;

// Digits only, at most 2,147,483,647.
bool ParseCount(const std::string& s, std::int64_t& out) {
    constexpr std::int64_t kMaxCount = kMaxWaitTicks;
    if (s.empty()) return false;
    std::int64_t n = 0;
    for (const char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        n = n * 10 + (c - '0');
        if (n > kMaxCount) return false;
    }
    out = n;
    return true;
}

// The quoted text that starts at text[i] (a double quote): `\"` and `\\`
// stand for a quote and a backslash, any other backslash for itself. Returns
// the index after the closing quote, or npos when there is none; `lines`
// counts the line breaks inside.
std::size_t ScanQuoted(const std::string& text, std::size_t i, std::string& content, int& lines) {
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '"') return k + 1;
        if (c == '\\' && k + 1 < text.size() && (text[k + 1] == '"' || text[k + 1] == '\\')) {
            content += text[++k];
            continue;
        }
        if (c == '\n') ++lines;
        content += c;
    }
    return std::string::npos;
}

// The length of the S- and C- prefixes at text[i] when a quoted text follows
// them (0 for a quote right there), else npos.
std::size_t TextPrefixLength(const std::string& text, std::size_t i) {
    std::size_t j = i;
    while (j + 2 < text.size() && (text[j] == 'S' || text[j] == 'C') && text[j + 1] == '-') j += 2;
    return j < text.size() && text[j] == '"' ? j - i : std::string::npos;
}

// One item of a script: the keys of a key token or a quoted text (which may
// type none), `wait N`, `shot NAME` or `to NAME` (`S-to NAME`: back).
struct Item {
    enum class Kind { Keys, Wait, Shot, Move };
    Kind kind = Kind::Keys;
    std::vector<Key> keys;
    std::int64_t ticks = 0;
    std::string name;  // of the shot, or of the control moved to
    bool back = false;
    int line = 0;
};

// The words that take an argument.
bool TakesArgument(const std::string& token) {
    return token == "wait" || token == "shot" || token == "to" || token == "S-to";
}

// Where reading stopped at an error: the item's start, line and token.
struct ScanError {
    std::size_t at = 0;
    ScriptError error;
};

// Reads the items of `text` in order and hands each to `take`, which may
// refuse it with a message; stops at the first error, which it returns.
// `wholeTokens`: a token counts only once a separator follows it, so that a
// write cut short never reads as another key (C-Home cut to C-H, F12 to F1).
template <typename Take>
std::optional<ScanError> Scan(const std::string& text, bool wholeTokens, Take&& take) {
    int line = 1;
    std::size_t i = 0;
    std::string pendingWord;  // a word of TakesArgument waiting for its argument
    int pendingLine = 0;
    std::size_t pendingAt = 0;

    auto error = [](std::size_t at, int l, std::string token, std::string message) {
        return ScanError{at, ScriptError{l, std::move(token), std::move(message)}};
    };
    auto give = [&](Item item, std::size_t at, int l, const std::string& token) -> std::optional<ScanError> {
        if (wholeTokens && i >= text.size()) return error(at, l, token, "cut short");
        if (wholeTokens && !std::isspace(static_cast<unsigned char>(text[i])))
            return error(at, l, token, "no space after it");
        if (const char* refused = take(std::move(item))) return error(at, l, token, refused);
        return std::nullopt;
    };

    while (true) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '#')) {
            if (text[i] == '#') {
                while (i < text.size() && text[i] != '\n') ++i;
                continue;
            }
            if (text[i] == '\n') ++line;
            ++i;
        }
        if (i >= text.size()) break;

        const int tokenLine = line;
        const std::size_t at = i;
        const std::size_t itemAt = pendingWord.empty() ? at : pendingAt;
        std::string token;
        std::optional<std::string> quoted;  // the text to type, for a quoted token
        bool shift = false, ctrl = false;
        if (const std::size_t prefix = TextPrefixLength(text, i); prefix != std::string::npos) {
            for (std::size_t k = i; k < i + prefix; k += 2) (text[k] == 'S' ? shift : ctrl) = true;
            quoted.emplace();
            const std::size_t end = ScanQuoted(text, i + prefix, *quoted, line);
            if (end == std::string::npos)
                return error(itemAt, tokenLine, text.substr(i, 20), "unclosed string");
            token = text.substr(i, end - i);
            i = end;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            token = text.substr(at, i - at);
        }

        if (!pendingWord.empty()) {
            Item item;
            if (pendingWord == "wait") {
                item.kind = Item::Kind::Wait;
                if (!ParseCount(token, item.ticks))
                    return error(pendingAt, tokenLine, token,
                                 "wait takes a number of ticks from 0 to 2147483647");
            } else if (pendingWord == "shot") {
                item.kind = Item::Kind::Shot;
                item.name = token;
            } else {
                item.kind = Item::Kind::Move;
                item.name = token;
                item.back = pendingWord == "S-to";
                item.line = pendingLine;
            }
            if (auto refused = give(std::move(item), pendingAt, pendingLine, pendingWord)) return refused;
            pendingWord.clear();
            continue;
        }
        if (TakesArgument(token)) {
            pendingWord = token;
            pendingLine = tokenLine;
            pendingAt = at;
            continue;
        }
        Item item;
        if (quoted) {
            const auto decoded = DecodeUtf8(*quoted);
            if (!decoded) return error(at, tokenLine, token, "not UTF-8");
            for (const char32_t c : *decoded) {
                if (c == 0) return error(at, tokenLine, token, "a NUL cannot be typed");
                const auto code = UnicodeToCp437(c);
                if (!code) return error(at, tokenLine, token, "a character code page 437 lacks");
                Key key = CharKey(static_cast<char>(*code));
                key.shift = shift;
                key.ctrl = ctrl;
                item.keys.push_back(std::move(key));
            }
        } else {
            auto key = ParseKeyToken(token);
            if (!key) return error(at, tokenLine, token, "unknown token");
            item.keys.push_back(std::move(*key));
        }
        if (auto refused = give(std::move(item), at, tokenLine, token)) return refused;
    }
    if (!pendingWord.empty()) return error(pendingAt, pendingLine, pendingWord, "missing its argument");
    return std::nullopt;
}

}  // namespace

std::variant<KeyScript, ScriptError> ParseKeyScript(const std::string& text) {
    KeyScript script;
    std::int64_t tick = 0;
    auto add = [&]() -> ScriptEvent& {
        ScriptEvent& event = script.events.emplace_back();
        event.tick = tick;
        return event;
    };
    const auto failed = Scan(text, false, [&](Item item) -> const char* {
        switch (item.kind) {
            case Item::Kind::Wait: tick += item.ticks; return nullptr;
            case Item::Kind::Shot: add().shot = std::move(item.name); break;
            case Item::Kind::Move: {
                ScriptEvent& move = add();
                move.moveTo = std::move(item.name);
                move.moveBack = item.back;
                move.line = item.line;
                return nullptr;  // its ticks are its presses, which only the run knows
            }
            case Item::Kind::Keys:
                // A text that types nothing still takes its tick.
                if (!item.keys.empty()) add().keys = std::move(item.keys);
                break;
        }
        ++tick;
        return nullptr;
    });
    if (failed) return failed->error;
    return script;
}

JournalScript ParseJournal(const std::string& text) {
    JournalScript journal;
    std::int64_t waited = 0;
    const auto failed = Scan(text, true, [&](Item item) -> const char* {
        switch (item.kind) {
            case Item::Kind::Wait: waited += item.ticks; return nullptr;
            case Item::Kind::Shot:
            case Item::Kind::Move: return "a journal holds keys and waits only";
            case Item::Kind::Keys:
                // The journal never keeps one: one there would end the resume.
                for (const Key& key : item.keys)
                    if (key.text == keys::kEscape) return "a journal holds no Escape";
                for (Key& key : item.keys) {
                    const std::int64_t passes =
                        std::min<std::int64_t>(1 + waited, std::numeric_limits<std::int32_t>::max());
                    journal.keys.push_back(ResumedKey{std::move(key), static_cast<std::int32_t>(passes)});
                    waited = 0;
                }
                return nullptr;
        }
        return nullptr;
    });
    journal.goodBytes = failed ? failed->at : text.size();
    if (failed) journal.error = failed->error;
    return journal;
}

namespace {

// A character of a text, by the picture it shows: no control character ever
// stands in the script.
std::optional<KeySpelling> QuotedSpelling(const Key& key) {
    if (key.text.size() != 1 || key.text[0] == '\0') return std::nullopt;
    std::string shown = Cp437ToUtf8(key.text);
    if (shown == "\"" || shown == "\\") shown.insert(0, 1, '\\');
    return KeySpelling{PrefixOf(key.shift, key.ctrl), shown, true};
}

// The keys of one event, typed at one tick: a token, or one quoted text.
std::string EventToken(const std::vector<Key>& keys) {
    if (keys.size() == 1)
        if (auto spelling = SpellKey(keys[0])) return TokenOf(*spelling);
    KeySpelling text{keys.empty() ? "" : PrefixOf(keys[0].shift, keys[0].ctrl), "", true};
    for (const Key& key : keys)
        if (auto spelling = QuotedSpelling(key)) text.text += spelling->text;
    return TokenOf(text);
}

}  // namespace

std::string KeyScriptText(const KeyScript& script) {
    std::string text;
    std::int64_t next = 0;  // the tick a token would take now
    for (const ScriptEvent& event : script.events) {
        for (std::int64_t gap = event.tick - next; gap > 0; gap -= kMaxWaitTicks)
            text += "wait " + std::to_string(std::min(gap, kMaxWaitTicks)) + "\n";
        next = event.tick + 1;
        if (!event.moveTo.empty()) {
            text += (event.moveBack ? "S-to " : "to ") + event.moveTo + "\n";
            next = event.tick;
        } else if (!event.shot.empty()) {
            text += "shot " + event.shot + "\n";
        } else {
            text += EventToken(event.keys) + "\n";
        }
    }
    return text;
}

std::optional<KeySpelling> SpellKey(const Key& key) {
    if (auto token = KeyToken(key)) return KeySpelling{"", std::move(*token), false};
    return QuotedSpelling(key);
}

std::string TokenOf(const KeySpelling& spelling) {
    return spelling.quoted ? spelling.prefix + '"' + spelling.text + '"' : spelling.text;
}

namespace {

void CloseText(JournalText& j) {
    if (!j.textOpen) return;
    j.textOpen = false;
    if (!j.tokens.empty() && j.tokens.back() != '\n') j.tokens += ' ';
    j.tokens += TokenOf(KeySpelling{j.textPrefix, j.text, true});
}

void Append(JournalText& j, const std::string& token) {
    CloseText(j);
    if (!j.tokens.empty() && j.tokens.back() != '\n') j.tokens += ' ';
    j.tokens += token;
}

}  // namespace

bool AddJournalKey(JournalText& j, const Key& key, int viewPasses) {
    const auto spelling = SpellKey(key);
    if (!spelling) return false;
    if (viewPasses >= 2) Append(j, "wait " + std::to_string(viewPasses - 1));
    if (!spelling->quoted) {
        Append(j, spelling->text);
    } else if (j.textOpen && j.textPrefix == spelling->prefix) {
        j.text += spelling->text;
    } else {
        CloseText(j);
        j.textOpen = true;
        j.textPrefix = spelling->prefix;
        j.text = spelling->text;
    }
    return true;
}

bool JournalTextWaits(const JournalText& j) {
    return j.textOpen || !j.tokens.empty();
}

std::string TakeJournalText(JournalText& j) {
    CloseText(j);
    std::string taken = std::move(j.tokens);
    j.tokens.clear();
    if (!taken.empty()) taken += '\n';
    return taken;
}

}  // namespace velm

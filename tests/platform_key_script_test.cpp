// The key script: what quoted text types, what it refuses, waits and
// comments; every key's token, and journals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/key_script.h"
#include "state/key_table.h"

namespace velm {
namespace {

// The codes the script types, in order.
std::vector<int> Typed(const std::string& script) {
    // Kept in a variable because the error pointer and the events read below refer into it.
    auto parsed = ParseKeyScript(script);
    const auto* error = std::get_if<ScriptError>(&parsed);
    // A refusal is recorded as a failure of the calling test. The empty list is then returned,
    // since std::get would throw on a variant that holds the error.
    if (error) ADD_FAILURE() << script << ": line " << error->line << ": " << error->message;
    std::vector<int> codes;
    if (error) return codes;
    // Events are flattened, so their ticks are lost. The cast keeps codes above 127 positive: byte
    // 0x82 gives 130, where a signed char would give -126.
    for (const ScriptEvent& event : std::get<KeyScript>(parsed).events)
        for (const Key& key : event.keys)
            for (const char c : key.text) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

struct TypedCase {
    const char* script;
    std::vector<int> codes;
};

TEST(KeyScript, QuotedTextTypes) {
    // A # inside quotes is a character, while one after a blank or a closing quote starts a
    // comment that ends with the line: Esc is not typed in the case with "a#b", but the Enter on
    // the next line is.
    const TypedCase cases[] = {
        {R"("\"")", {'"'}},
        {R"("\\")", {'\\'}},
        {R"("a\"b\\c")", {'a', '"', 'b', '\\', 'c'}},
        {R"("a\b\n")", {'a', '\\', 'b', '\\', 'n'}},  // other backslashes are themselves
        {R"("\\" "x")", {'\\', 'x'}},                 // an escaped backslash does not escape the quote
        {"\"\u263A\u263B\u2665\u266A\u25BC\"", {1, 2, 3, 13, 31}},  // the pictures of codes 1 to 31
        {"\"\u2302\u00E9\u2591\u00A0\"", {127, 130, 176, 255}},
        {"\"\t\"", {9}},  // a control character itself keeps its code
        {"\"a#b\" Tab # Esc\nEnter", {'a', '#', 'b', '\t', '\r'}},
        {"\"x\"# after a closing quote\nTab", {'x', '\t'}},
    };
    for (const TypedCase& c : cases) EXPECT_EQ(Typed(c.script), c.codes) << c.script;
}

struct RefusedCase {
    std::string script;
    int line;
    const char* token;
    const char* message;
};

TEST(KeyScript, RefusesWithLineAndToken) {
    const RefusedCase cases[] = {
        {"\"\xC0\x80\"", 1, "\"\xC0\x80\"", "not UTF-8"},          // overlong NUL
        {"Tab\n\"a\xC1\xA1\"", 2, "\"a\xC1\xA1\"", "not UTF-8"},   // overlong 'a'
        {"\"\xE0\x80\xAF\"", 1, "\"\xE0\x80\xAF\"", "not UTF-8"},  // overlong '/'
        {"\"\xF0\x82\x82\xAC\"", 1, "\"\xF0\x82\x82\xAC\"", "not UTF-8"},
        {"\"\xED\xA0\x80\"", 1, "\"\xED\xA0\x80\"", "not UTF-8"},  // a surrogate
        {"\"\xED\xBF\xBF\"", 1, "\"\xED\xBF\xBF\"", "not UTF-8"},
        {"\"\xF4\x90\x80\x80\"", 1, "\"\xF4\x90\x80\x80\"", "not UTF-8"},  // past U+10FFFF
        {"\"\xF7\xBF\xBF\xBF\"", 1, "\"\xF7\xBF\xBF\xBF\"", "not UTF-8"},
        {"\"\xE2\x98\"", 1, "\"\xE2\x98\"", "not UTF-8"},  // cut short
        {"\"\x80\"", 1, "\"\x80\"", "not UTF-8"},
        {"\"\xFF\"", 1, "\"\xFF\"", "not UTF-8"},
        {"\"\xF0\x9F\x98\x80\"", 1, "\"\xF0\x9F\x98\x80\"", "code page 437 lacks"},
        {std::string("\"a\0b\"", 5), 1, "\"a", "NUL"},
        {"\"abc\\\"", 1, "\"abc\\\"", "unclosed"},
        {"wait 2147483648", 1, "2147483648", "wait takes"},
        {"wait 99999999999999999999", 1, "99999999999999999999", "wait takes"},
        {"wait -1", 1, "-1", "wait takes"},
        {"Tab#x", 1, "Tab#x", "unknown token"},
        {"Tab\nto", 2, "to", "missing its argument"},
        {"S-to\n", 1, "S-to", "missing its argument"},
        {"C-to text1", 1, "C-to", "unknown token"},
    };
    for (const RefusedCase& c : cases) {
        const std::string& script = c.script;
        auto parsed = ParseKeyScript(script);
        const auto* error = std::get_if<ScriptError>(&parsed);
        ASSERT_NE(error, nullptr) << script;
        EXPECT_EQ(error->line, c.line) << script;
        EXPECT_EQ(error->token.substr(0, std::string(c.token).size()), c.token) << script;
        EXPECT_NE(error->message.find(c.message), std::string::npos) << script << ": " << error->message;
    }
}

TEST(KeyScript, WaitTakesUpTo2147483647Ticks) {
    auto parsed = ParseKeyScript("wait 2147483647 Tab wait 0000000000002 Esc");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const auto& events = std::get<KeyScript>(parsed).events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].tick, 2147483647);
    // A key takes one tick itself, so Esc comes at 2147483647 + 1 + 2 = 2147483650. That is past a
    // 32-bit int, so ticks need a wider type although a single wait does not. The leading zeros of
    // the second wait count for nothing.
    EXPECT_EQ(events[1].tick, 2147483647LL + 1 + 2);
}

// `to NAME` takes its ticks from the presses it makes, known only to the run.
TEST(KeyScript, AMoveTakesNoTickOfItsOwn) {
    auto parsed = ParseKeyScript("Tab to text6\nS-to picture1 Enter");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const auto& events = std::get<KeyScript>(parsed).events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].tick, 1);
    EXPECT_EQ(events[1].moveTo, "text6");
    EXPECT_FALSE(events[1].moveBack);
    EXPECT_EQ(events[2].moveTo, "picture1");
    EXPECT_TRUE(events[2].moveBack);
    EXPECT_EQ(events[2].line, 2);
    EXPECT_EQ(events[3].tick, 1);
    EXPECT_TRUE(events[3].keys.size() == 1 && events[3].keys[0].text == keys::kEnter);
}

// Written out, a script reads back as the same timeline.
TEST(KeyScript, ItsTextReadsBackAsTheSameEvents) {
    const char* scripts[] = {
        "\"Neo\" Tab S-\"A\\\"b\\\\\" C-c wait 7 shot x \"\" Enter",
        "to text6 S-to picture1 wait 3 \"\t\r\" S-C-Left", "wait 0 wait 2147483647 F12",
        "wait 2147483647 wait 2147483647 wait 5 Tab shot \"a b\" to x#y",  // waits a token cannot hold
    };
    for (const char* script : scripts) {
        auto parsed = ParseKeyScript(script);
        ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << script;
        const KeyScript& first = std::get<KeyScript>(parsed);
        const std::string text = KeyScriptText(first);
        auto again = ParseKeyScript(text);
        ASSERT_TRUE(std::holds_alternative<KeyScript>(again)) << text;
        const KeyScript& second = std::get<KeyScript>(again);
        ASSERT_EQ(second.events.size(), first.events.size()) << text;
        for (std::size_t i = 0; i < first.events.size(); ++i) {
            const ScriptEvent &a = first.events[i], &b = second.events[i];
            EXPECT_EQ(b.tick, a.tick) << text;
            EXPECT_EQ(b.keys, a.keys) << text;
            EXPECT_EQ(b.shot, a.shot) << text;
            EXPECT_EQ(b.moveTo, a.moveTo) << text;
            EXPECT_EQ(b.moveBack, a.moveBack) << text;
        }
    }
}

TEST(KeyScript, TextsTakeShiftAndCtrl) {
    auto parsed = ParseKeyScript("S-\"Ab\" C-\"x\"# a comment\nS-C-\"y \" C-S-\"\\\"\" \"z\"");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    std::vector<Key> keys;
    for (const ScriptEvent& event : std::get<KeyScript>(parsed).events)
        keys.insert(keys.end(), event.keys.begin(), event.keys.end());
    // The prefix goes to each character of its text and ends with it, so z is plain. It does not
    // change the characters: b stays small with Shift held. S-C- and C-S- mean the same.
    const std::vector<Key> want = {{"A", true, false}, {"b", true, false}, {"x", false, true},
                                   {"y", true, true},  {" ", true, true},  {"\"", true, true},
                                   {"z", false, false}};
    EXPECT_EQ(keys, want);
    // A prefix without a text after it is no token.
    EXPECT_TRUE(std::holds_alternative<ScriptError>(ParseKeyScript("S- \"a\"")));
    EXPECT_TRUE(std::holds_alternative<ScriptError>(ParseKeyScript("S-\"a")));
}

// A refused token gives an empty list, so comparing it with the expected key fails without a
// throw.
std::vector<Key> Read(const std::string& token) {
    auto parsed = ParseKeyScript(token);
    std::vector<Key> keys;
    if (const auto* script = std::get_if<KeyScript>(&parsed))
        for (const ScriptEvent& event : script->events)
            keys.insert(keys.end(), event.keys.begin(), event.keys.end());
    return keys;
}

// Works on a copy and sets both flags, whatever the key held before.
Key With(Key key, bool shift, bool ctrl) {
    key.shift = shift;
    key.ctrl = ctrl;
    return key;
}

TEST(KeySpelling, NamesKeysAsTheScriptDoes) {
    // Checked in both directions: the key must be spelt as the token, and the token must read back
    // as the key. With Ctrl, code 1 is C-a and code 26 is a form of C-z, but code 8 is C-BS.
    // Shifted function keys have codes of their own: F1 is 59 alone and 84 with Shift.
    const struct {
        Key key;
        const char* token;
    } cases[] = {
        {CharKey('a'), "\"a\""},
        {With(CharKey('A'), true, false), "S-\"A\""},
        {With(CharKey('a'), false, true), "C-\"a\""},  // a letter with Ctrl held, not Ctrl+A
        {CharKey('"'), R"("\"")"},
        {CharKey('\\'), R"("\\")"},
        {CharKey(1), "\"\u263A\""},  // codes 1 to 31 by their pictures
        {CharKey(127), "\"\u2302\""},
        {CharKey(static_cast<char>(255)), "\"\u00A0\""},
        {With(CharKey(1), false, true), "C-a"},
        {With(CharKey(26), true, true), "S-C-z"},
        {CharKey('\t'), "Tab"},
        {With(CharKey('\t'), true, false), "S-\"\u25CB\""},  // Tab with Shift is another key
        {With(ExtendedKey(15), true, false), "S-Tab"},
        {With(CharKey('\b'), false, true), "C-BS"},
        {CharKey('\r'), "Enter"},
        {CharKey(27), "Esc"},
        {With(ExtendedKey(71), true, true), "S-C-Home"},
        {ExtendedKey(83), "Del"},
        {ExtendedKey(59), "F1"},
        {With(ExtendedKey(84), true, false), "S-F1"},
        {With(ExtendedKey(134), true, false), "S-F12"},
    };
    for (const auto& c : cases) {
        const auto spelling = SpellKey(c.key);
        // Stops the test here, because an empty result must not be dereferenced below.
        ASSERT_TRUE(spelling) << c.token;
        EXPECT_EQ(TokenOf(*spelling), c.token);
        EXPECT_EQ(Read(c.token), std::vector<Key>{c.key}) << c.token;
    }
    // No machine gives these, and no token types them.
    EXPECT_FALSE(SpellKey(ExtendedKey(100)));
    // A NUL alone is no key, and a number beyond the known ones, such as 1059, must not be taken
    // for F1's 59.
    EXPECT_FALSE(SpellKey(Key{std::string(1, '\0')}));
    EXPECT_FALSE(SpellKey(ExtendedKey(59 + 1000)));
}

// Journals already written hold these tokens, and the page's tests type
// them: each must keep reading as its key, with Shift where that makes it
// another key. Pinned here apart from the key table, so that an entry lost
// from the table shows.
TEST(KeySpelling, TokensOfJournalsReadAsTheirKeys) {
    const struct {
        const char* token;
        Key key;
    } cases[] = {
        {"Tab", CharKey(9)},
        {"S-Tab", With(ExtendedKey(15), true, false)},
        {"Enter", CharKey(13)},
        {"Esc", CharKey(27)},
        {"BS", CharKey(8)},
        {"Del", ExtendedKey(83)},
        {"Ins", ExtendedKey(82)},
        {"Home", ExtendedKey(71)},
        {"End", ExtendedKey(79)},
        {"Left", ExtendedKey(75)},
        {"Right", ExtendedKey(77)},
        {"Up", ExtendedKey(72)},
        {"Down", ExtendedKey(80)},
        {"PgUp", ExtendedKey(73)},
        {"PgDn", ExtendedKey(81)},
        {"F1", ExtendedKey(59)},
        {"F2", ExtendedKey(60)},
        {"F3", ExtendedKey(61)},
        {"F4", ExtendedKey(62)},
        {"F5", ExtendedKey(63)},
        {"F6", ExtendedKey(64)},
        {"F7", ExtendedKey(65)},
        {"F8", ExtendedKey(66)},
        {"F9", ExtendedKey(67)},
        {"F10", ExtendedKey(68)},
        {"F11", ExtendedKey(133)},
        {"F12", ExtendedKey(134)},
        {"S-F1", With(ExtendedKey(84), true, false)},
        {"S-F10", With(ExtendedKey(93), true, false)},
        {"S-F11", With(ExtendedKey(133), true, false)},
        {"S-Home", With(ExtendedKey(71), true, false)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.token), std::vector<Key>{c.key}) << c.token;
        const auto spelling = SpellKey(c.key);
        ASSERT_TRUE(spelling) << c.token;
        EXPECT_EQ(TokenOf(*spelling), c.token);
    }
}

// Every key a machine gives: characters with any Shift and Ctrl, and each
// key of the table with its own. The machines' tests walk their events into
// these.
std::vector<Key> MachineKeys() {
    std::vector<Key> keys;
    for (const bool shift : {false, true})
        for (const bool ctrl : {false, true}) {
            for (int c = 1; c < 256; ++c) keys.push_back(With(CharKey(static_cast<char>(c)), shift, ctrl));
            for (const NamedKey& named : kNamedKeys)
                keys.push_back(With(Key{NamedKeyText(named, shift)}, shift, ctrl));
        }
    return keys;
}

// What the forms get, and so a journal keeps: every key but Escape, which
// ends the forms instead.
std::vector<Key> JournalKeys() {
    std::vector<Key> keys = MachineKeys();
    std::erase_if(keys, [](const Key& key) { return key.text == keys::kEscape; });
    return keys;
}

TEST(KeySpelling, EveryKeyOfTheMachinesReadsBackExactly) {
    for (const Key& key : MachineKeys()) {
        const auto spelling = SpellKey(key);
        ASSERT_TRUE(spelling) << static_cast<int>(key.text.back());
        EXPECT_EQ(Read(TokenOf(*spelling)), std::vector<Key>{key}) << TokenOf(*spelling);
    }
}

// Random runs of those keys, with the passes their views moved in, written
// as a journal is, in chunks taken now and then: the journal reads back the
// same keys, and the passes as many as matter (a key always has its own).
TEST(KeySpelling, RandomRunsReadBackAsAJournal) {
    const std::vector<Key> all = JournalKeys();
    std::mt19937 random(22);
    for (int run = 0; run < 200; ++run) {
        std::vector<ResumedKey> keys;
        JournalText writer;
        std::string text;
        for (int i = 0; i < 40; ++i) {
            // Mostly plain letters, as typing is, so that texts grow.
            const Key key =
                random() % 2 ? CharKey(static_cast<char>('a' + random() % 26)) : all[random() % all.size()];
            const int passes = random() % 4 ? 0 : static_cast<int>(random() % 5);
            ASSERT_TRUE(AddJournalKey(writer, key, passes));
            keys.push_back(ResumedKey{key, std::max(passes, 1)});
            if (random() % 8 == 0) text += TakeJournalText(writer);
        }
        text += TakeJournalText(writer);
        EXPECT_FALSE(JournalTextWaits(writer));
        const JournalScript journal = ParseJournal(text);
        ASSERT_FALSE(journal.error) << text << ": " << journal.error->message;
        ASSERT_EQ(journal.keys.size(), keys.size()) << text;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(journal.keys[i].key, keys[i].key) << text;
            EXPECT_EQ(journal.keys[i].viewPasses, keys[i].viewPasses) << text;
        }
    }
    JournalText writer;
    EXPECT_FALSE(AddJournalKey(writer, ExtendedKey(100), 3));
    EXPECT_EQ(TakeJournalText(writer), "");
}

TEST(Journal, WaitsPutPassesBeforeTheNextKey) {
    const JournalScript journal = ParseJournal("Tab \"ab\" wait 3 Tab wait 2 wait 4 \"cd\" wait 9\n");
    ASSERT_FALSE(journal.error);
    std::vector<int> passes;
    for (const ResumedKey& k : journal.keys) passes.push_back(k.viewPasses);
    EXPECT_EQ(passes, (std::vector<int>{1, 1, 1, 4, 7, 1}));
    EXPECT_EQ(ParseJournal("wait 2147483647 wait 2147483647 Tab\n").keys.at(0).viewPasses, 2147483647);
}

// A journal cut in the middle of a token, or with what no journal holds:
// the keys before it stand, and where it starts is told.
TEST(Journal, KeepsTheKeysBeforeWhatItCannotRead) {
    const struct {
        std::string text;
        std::size_t keys;
        std::string good;
        int line;
        const char* message;
    } cases[] = {
        {"\"abc\" Tab\nTa", 4, "\"abc\" Tab\n", 2, "unknown token"},
        {"\"abc\" Tab\n\"de", 4, "\"abc\" Tab\n", 2, "unclosed string"},
        {"\"ab\" S-", 2, "\"ab\" ", 1, "unknown token"},
        {"Tab \"a\xE2\x98\"", 1, "Tab ", 1, "not UTF-8"},
        {"Tab wait", 1, "Tab ", 1, "missing its argument"},
        {"Tab wait 1x Tab", 1, "Tab ", 1, "wait takes"},
        {"Tab shot x Tab", 1, "Tab ", 1, "keys and waits only"},
        {"Tab to text2 Tab\n", 1, "Tab ", 1, "keys and waits only"},  // the journal holds its Tabs
        {"Tab \x01\x02\x03garbage", 1, "Tab ", 1, "unknown token"},
        {"garbage Tab", 0, "", 1, "unknown token"},
        // A last token without its separator is a write cut short, however
        // well it reads: C-H was C-Home, F1 may be F12.
        {"\"neo rider\" C-H", 9, "\"neo rider\" ", 1, "cut short"},
        {"Tab\nF1", 1, "Tab\n", 2, "cut short"},
        {"Tab wait 1", 1, "Tab ", 1, "cut short"},
        {"Tab \"ab\"", 1, "Tab ", 1, "cut short"},
        {"Tab \"ab\"\"cd\" ", 1, "Tab ", 1, "no space after it"},
        // An Escape is never obeyed from a journal, however it is spelt.
        {"Tab Esc Tab\n", 1, "Tab ", 1, "no Escape"},
        {"Tab S-C-Esc\n", 1, "Tab ", 1, "no Escape"},
        {"Tab \"ab\u2190\"\n", 1, "Tab ", 1, "no Escape"},  // the picture of code 27
    };
    for (const auto& c : cases) {
        const JournalScript journal = ParseJournal(c.text);
        ASSERT_TRUE(journal.error) << c.text;
        EXPECT_EQ(journal.keys.size(), c.keys) << c.text;
        EXPECT_EQ(c.text.substr(0, journal.goodBytes), c.good) << c.text;
        EXPECT_EQ(journal.error->line, c.line) << c.text;
        EXPECT_NE(journal.error->message.find(c.message), std::string::npos) << c.text;
    }
    const std::string note = std::string(kJournalHeader) + "Tab # a person's note\n\"x\"\n";
    const JournalScript whole = ParseJournal(note);
    EXPECT_FALSE(whole.error);
    EXPECT_EQ(whole.goodBytes, note.size());
    EXPECT_EQ(whole.keys.size(), 2u);
}

// Journals of every key the forms get, some at a time, in texts and tokens,
// with waits of one and of several digits, cut at every byte: what one
// resumes is the keys before the cut, each with its passes, never another.
TEST(Journal, ACutAtAnyByteResumesOnlyTheKeysBeforeIt) {
    const std::vector<Key> all = JournalKeys();
    int n = 0;
    for (std::size_t first = 0; first < all.size(); first += 16) {
        JournalText writer;
        std::vector<ResumedKey> keys;
        auto add = [&](const Key& key) {
            const int passes = n++ % 7 == 0 ? 1 + n % 23 : 0;
            ASSERT_TRUE(AddJournalKey(writer, key, passes));
            keys.push_back(ResumedKey{key, std::max(passes, 1)});
        };
        for (std::size_t i = first; i < std::min(first + 16, all.size()); ++i) {
            add(all[i]);
            if (n % 5 == 0) add(CharKey('q'));  // texts of more than one character
        }
        const std::string text = kJournalHeader + TakeJournalText(writer);
        ASSERT_EQ(ParseJournal(text).keys.size(), keys.size());
        for (std::size_t cut = 0; cut < text.size(); ++cut) {
            const JournalScript journal = ParseJournal(text.substr(0, cut));
            ASSERT_LE(journal.keys.size(), keys.size());
            for (std::size_t i = 0; i < journal.keys.size(); ++i) {
                ASSERT_EQ(journal.keys[i].key, keys[i].key)
                    << "cut at " << cut << ": " << text.substr(0, cut);
                ASSERT_EQ(journal.keys[i].viewPasses, keys[i].viewPasses) << "cut at " << cut;
            }
        }
    }
}

}  // namespace
}  // namespace velm

#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "platform/key_script.h"
#include "state/key_table.h"

namespace velm {
namespace {

std::string Ext(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

struct DomCase {
    const char* name;
    DomKeyPress press;
    std::string text;  // empty: no key for the program
    bool claimed;      // kept from the browser
};

DomKeyPress Press(std::string_view key, std::string_view code = "", bool shift = false, bool ctrl = false,
                  bool alt = false) {
    return {key, code, shift, ctrl, alt};
}

TEST(DomKeys, PressesGiveTheWindowsKeyTexts) {
    const DomCase cases[] = {
        {"Left", Press("ArrowLeft", "ArrowLeft"), Ext(75), true},
        {"Shift+Right", Press("ArrowRight", "ArrowRight", true), Ext(77), true},
        {"Up", Press("ArrowUp", "ArrowUp"), Ext(72), true},
        {"Down", Press("ArrowDown", "ArrowDown"), Ext(80), true},
        {"Shift+Home", Press("Home", "Home", true), Ext(71), true},
        {"End", Press("End", "End"), Ext(79), true},
        {"PgUp", Press("PageUp", "PageUp"), Ext(73), true},
        {"PgDn", Press("PageDown", "PageDown"), Ext(81), true},
        {"Shift+Insert", Press("Insert", "Insert", true), Ext(82), true},
        {"Ctrl+Insert", Press("Insert", "Insert", false, true), Ext(82), true},
        {"Shift+Delete", Press("Delete", "Delete", true), Ext(83), true},
        {"keypad 7 without Num Lock", Press("Home", "Numpad7"), Ext(71), true},
        {"Shift+keypad 4 with Num Lock", Press("4", "Numpad4", true), Ext(75), true},
        {"keypad 4 with Num Lock types", Press("4", "Numpad4"), "4", true},
        {"Shift+4 on the main block types", Press("$", "Digit4", true), "$", true},
        {"F1", Press("F1", "F1"), Ext(59), true},
        {"F5 goes to the program, not to reload", Press("F5", "F5"), Ext(63), true},
        {"F10", Press("F10", "F10"), Ext(68), true},
        {"Shift+F1", Press("F1", "F1", true), Ext(84), true},
        {"F11", Press("F11", "F11"), Ext(133), true},
        {"F12", Press("F12", "F12"), Ext(134), true},
        {"F13 is no key of the PC", Press("F13", "F13"), "", false},
        {"Tab", Press("Tab", "Tab"), "\t", true},
        {"Shift+Tab", Press("Tab", "Tab", true), Ext(15), true},
        {"Enter", Press("Enter", "Enter"), "\r", true},
        {"keypad Enter", Press("Enter", "NumpadEnter"), "\r", true},
        {"Backspace", Press("Backspace", "Backspace"), "\b", true},
        {"Escape", Press("Escape", "Escape"), "\x1b", true},
        {"Ctrl+C", Press("c", "KeyC", false, true), "\x03", true},
        {"Ctrl+Shift+V", Press("V", "KeyV", true, true), "\x16", true},
        {"Ctrl+X", Press("x", "KeyX", false, true), "\x18", true},
        {"Ctrl+A stays the browser's too", Press("a", "KeyA", false, true), "\x01", false},
        {"Ctrl on a layout without Latin letters", Press("\xd1\x81", "KeyC", false, true), "\x03", true},
        {"Ctrl+digit is nothing", Press("1", "Digit1", false, true), "", false},
        {"AltGr (Ctrl+Alt) types its character", Press("@", "KeyQ", false, true, true), "@", true},
        {"a letter", Press("a", "KeyA"), "a", true},
        {"a capital", Press("A", "KeyA", true), "A", true},
        {"space", Press(" ", "Space"), " ", true},
        {"e acute becomes code page 437", Press("\xc3\xa9", "Digit2"), "\x82", true},
        {"one half", Press("\xc2\xbd", "Backquote"), "\xab", true},
        {"the euro sign is dropped", Press("\xe2\x82\xac", "KeyE", false, true, true), "", true},
        {"Shift alone", Press("Shift", "ShiftLeft", true), "", false},
        {"a dead key", Press("Dead", "BracketLeft"), "", false},
        {"not UTF-8", Press("\xff", "KeyA"), "", false},
    };
    for (const DomCase& c : cases) {
        const DomKey key = KeyFromDom(c.press);
        EXPECT_EQ(key.claimed, c.claimed) << c.name;
        if (c.text.empty()) {
            EXPECT_FALSE(key.key) << c.name;
            continue;
        }
        ASSERT_TRUE(key.key) << c.name;
        EXPECT_EQ(key.key->text, c.text) << c.name;
        EXPECT_EQ(key.key->shift, c.press.shift) << c.name;
        EXPECT_EQ(key.key->ctrl, c.press.ctrl) << c.name;
    }
}

// Alt+Enter is the page's, as it is the window's: no key for the program.
TEST(DomKeys, AltEnterTogglesFullScreenOnly) {
    const struct {
        DomKeyPress press;
        bool fullScreen;
    } cases[] = {
        {Press("Enter", "Enter", false, false, true), true},
        {Press("Enter", "NumpadEnter", true, false, true), true},
        {Press("Enter", "Enter"), false},
        {Press("a", "KeyA", false, false, true), false},
    };
    for (const auto& c : cases) {
        const DomKey key = KeyFromDom(c.press);
        EXPECT_EQ(key.fullScreen, c.fullScreen) << c.press.code;
        if (!c.fullScreen) continue;
        EXPECT_FALSE(key.key);
        EXPECT_TRUE(key.claimed);
    }
}

TEST(DomKeys, InsertedTextTypesOneKeyPerCharacter) {
    struct TextCase {
        const char* name;
        std::string_view utf8;
        std::vector<std::string> keys;
    };
    const TextCase cases[] = {
        {"a word", "Neo", {"N", "e", "o"}},
        {"e acute and one half in code page 437", "\xc3\xa9\xc2\xbd", {"\x82", "\xab"}},
        {"the euro sign is dropped",
         "a\xe2\x82\xac"
         "b",
         {"a", "b"}},
        {"line breaks and tabs are no characters here", "a\nb\r\tc\x7f", {"a", "b", "c"}},
        {"not UTF-8", "a\xff", {}},
        {"nothing", "", {}},
    };
    for (const TextCase& c : cases) {
        std::vector<std::string> texts;
        for (const Key& key : KeysFromDomText(c.utf8)) {
            texts.push_back(key.text);
            EXPECT_FALSE(key.shift || key.ctrl) << c.name;
        }
        EXPECT_EQ(texts, c.keys) << c.name;
    }
}

// The browser's names of the table's keys, the characters of the keyboard's
// main block and a few names that are no keys, on their own places and the
// keypad's, with every modifier: each key the page returns has a token that
// reads back as that very key (else the journal would drop it), and every
// key of the table is among them.
TEST(DomKeys, EveryKeyThePageGivesHasAToken) {
    std::vector<std::string> names = {"F13", "Dead", "Shift", "Unidentified", "\xc3\xa9", "\xd1\x81"};
    for (const NamedKey& named : kNamedKeys) names.emplace_back(named.dom);
    for (char c = 32; c < 127; ++c) names.emplace_back(1, c);
    std::vector<std::string> codes = {"", "Digit1", "NumpadEnter"};
    for (const NamedKey& named : kNamedKeys) codes.emplace_back(named.domKeypad);
    for (char c = 'A'; c <= 'Z'; ++c) codes.push_back(std::string("Key") + c);
    std::set<std::pair<std::string, bool>> given;
    for (const std::string& name : names)
        for (const std::string& code : codes)
            for (int mods = 0; mods < 8; ++mods) {
                const DomKey key = KeyFromDom(Press(name, code, mods & 1, mods & 2, mods & 4));
                if (!key.key) continue;
                given.emplace(key.key->text, key.key->shift);
                const auto spelling = SpellKey(*key.key);
                ASSERT_TRUE(spelling) << name << " at " << code << " with modifiers " << mods;
                const auto read = ParseKeyScript(TokenOf(*spelling));
                ASSERT_TRUE(std::holds_alternative<KeyScript>(read)) << TokenOf(*spelling);
                EXPECT_EQ(std::get<KeyScript>(read).events.at(0).keys, std::vector<Key>{*key.key})
                    << TokenOf(*spelling);
            }
    for (const NamedKey& named : kNamedKeys)
        for (const bool shift : {false, true})
            EXPECT_TRUE(given.contains({NamedKeyText(named, shift), shift}))
                << named.token << " shift " << shift;
}

}  // namespace
}  // namespace velm

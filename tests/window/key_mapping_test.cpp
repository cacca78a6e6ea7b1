#include "platform/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/key_script.h"
#include "state/key_table.h"

namespace velm {
namespace {

SDL_Keysym Press(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE,
                 SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    k.scancode = scancode;
    return k;
}

std::string Ext(int scan) {
    return std::string{'\0', static_cast<char>(scan)};
}

struct PressCase {
    const char* name;
    SDL_Keysym keysym;
    std::string text;  // empty: the press gives no key of its own
    bool shift;
    bool ctrl;
};

TEST(KeyMapping, PressesGiveTheKeysOfTheKeyTable) {
    const PressCase cases[] = {
        {"Left", Press(SDLK_LEFT), Ext(75), false, false},
        {"Shift+Right", Press(SDLK_RIGHT, KMOD_LSHIFT), Ext(77), true, false},
        {"Up", Press(SDLK_UP), Ext(72), false, false},
        {"Down", Press(SDLK_DOWN), Ext(80), false, false},
        {"Shift+Home", Press(SDLK_HOME, KMOD_RSHIFT), Ext(71), true, false},
        {"End", Press(SDLK_END), Ext(79), false, false},
        {"PgUp", Press(SDLK_PAGEUP), Ext(73), false, false},
        {"PgDn", Press(SDLK_PAGEDOWN), Ext(81), false, false},
        {"Shift+Insert", Press(SDLK_INSERT, KMOD_LSHIFT), Ext(82), true, false},
        {"Ctrl+Insert", Press(SDLK_INSERT, KMOD_LCTRL), Ext(82), false, true},
        {"Shift+Delete", Press(SDLK_DELETE, KMOD_LSHIFT), Ext(83), true, false},
        {"Ctrl+Shift+Delete", Press(SDLK_DELETE, KMOD_LCTRL | KMOD_LSHIFT), Ext(83), true, true},
        {"F1", Press(SDLK_F1), Ext(59), false, false},
        {"F10", Press(SDLK_F10), Ext(68), false, false},
        {"Shift+F1", Press(SDLK_F1, KMOD_LSHIFT), Ext(84), true, false},
        {"F12", Press(SDLK_F12), Ext(134), false, false},
        {"Tab", Press(SDLK_TAB), "\t", false, false},
        {"Shift+Tab", Press(SDLK_TAB, KMOD_LSHIFT), Ext(15), true, false},
        {"Enter", Press(SDLK_RETURN), "\r", false, false},
        {"keypad Enter", Press(SDLK_KP_ENTER), "\r", false, false},
        {"Backspace", Press(SDLK_BACKSPACE), "\b", false, false},
        {"Escape", Press(SDLK_ESCAPE), "\x1b", false, false},
        {"Ctrl+A", Press(SDLK_a, KMOD_LCTRL), "\x01", false, true},
        {"Ctrl+C", Press(SDLK_c, KMOD_RCTRL), "\x03", false, true},
        {"Ctrl+Shift+V", Press(SDLK_v, KMOD_LCTRL | KMOD_LSHIFT), "\x16", true, true},
        {"Ctrl+Z", Press(SDLK_z, KMOD_LCTRL), "\x1a", false, true},
        {"Ctrl on a layout without Latin letters", Press(0x0441, KMOD_LCTRL, SDL_SCANCODE_C), "\x03", false,
         true},
        {"Ctrl+Alt+Q is AltGr, a character", Press(SDLK_q, KMOD_LCTRL | KMOD_RALT), "", false, true},
        {"a plain letter comes as text", Press(SDLK_a), "", false, false},
        {"keypad 4 without Num Lock", Press(SDLK_KP_4), Ext(75), false, false},
        {"keypad . without Num Lock", Press(SDLK_KP_PERIOD), Ext(83), false, false},
        {"keypad 4 with Num Lock comes as text", Press(SDLK_KP_4, KMOD_NUM), "", false, false},
        {"Shift+keypad 4 with Num Lock", Press(SDLK_KP_4, KMOD_NUM | KMOD_LSHIFT), Ext(75), true, false},
        {"Shift alone", Press(SDLK_LSHIFT, KMOD_LSHIFT), "", true, false},
    };
    for (const PressCase& c : cases) {
        const auto key = KeyFromPress(c.keysym);
        if (c.text.empty()) {
            EXPECT_FALSE(key) << c.name;
            continue;
        }
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->text, c.text) << c.name;
        EXPECT_EQ(key->shift, c.shift) << c.name;
        EXPECT_EQ(key->ctrl, c.ctrl) << c.name;
    }
}

TEST(KeyMapping, TextBecomesCodePage437AndDropsWhatItLacks) {
    const auto keys = KeysFromText("a\xc3\xa9\xe2\x82\xac\xc2\xbd \x01Z", KMOD_LSHIFT);  // a é € ½ space ^A Z
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].text, "a");
    EXPECT_EQ(keys[1].text, "\x82");  // é
    EXPECT_EQ(keys[2].text, "\xab");  // ½
    EXPECT_EQ(keys[3].text, " ");
    EXPECT_EQ(keys[4].text, "Z");
    for (const Key& k : keys) EXPECT_TRUE(k.shift && !k.ctrl);
    EXPECT_TRUE(KeysFromText("\xff\xfe", 0).empty());  // not UTF-8
}

TEST(KeyMapping, AltEnterIsTheWindowsOwn) {
    EXPECT_TRUE(IsFullScreenToggle(Press(SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(IsFullScreenToggle(Press(SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(IsFullScreenToggle(Press(SDLK_RETURN)));
    EXPECT_FALSE(IsFullScreenToggle(Press(SDLK_a, KMOD_LALT)));
}

// Every key SDL has, with the modifiers that change what it gives: each key
// the window returns has a token that reads back as that very key (else the
// journal would drop it), and every key of the key table is among them,
// which checks the table's SDL names against SDL's own.
TEST(KeyMapping, EveryKeyTheWindowGivesHasAToken) {
    std::vector<SDL_Keycode> syms;
    for (SDL_Keycode c = 0; c < 0x500; ++c) syms.push_back(c);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        syms.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode)));
    const std::uint16_t mods[] = {KMOD_NONE,
                                  KMOD_LSHIFT,
                                  KMOD_LCTRL,
                                  KMOD_LSHIFT | KMOD_LCTRL,
                                  KMOD_NUM,
                                  KMOD_NUM | KMOD_LSHIFT,
                                  KMOD_LCTRL | KMOD_RALT};
    std::set<std::pair<std::string, bool>> given;
    for (const SDL_Keycode sym : syms)
        for (const std::uint16_t mod : mods) {
            const auto key = KeyFromPress(Press(sym, mod));
            if (!key) continue;
            given.emplace(key->text, key->shift);
            const auto spelling = SpellKey(*key);
            ASSERT_TRUE(spelling) << SDL_GetKeyName(sym) << " with modifiers " << mod;
            const auto read = ParseKeyScript(TokenOf(*spelling));
            ASSERT_TRUE(std::holds_alternative<KeyScript>(read)) << TokenOf(*spelling);
            EXPECT_EQ(std::get<KeyScript>(read).events.at(0).keys, std::vector<Key>{*key})
                << TokenOf(*spelling);
        }
    for (const NamedKey& named : kNamedKeys)
        for (const bool shift : {false, true})
            EXPECT_TRUE(given.contains({NamedKeyText(named, shift), shift}))
                << named.token << " shift " << shift;
}

}  // namespace
}  // namespace velm

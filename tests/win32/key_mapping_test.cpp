#include "platform/win32/key_mapping.h"

#include <gtest/gtest.h>

#include "state/key_table.h"

namespace velm {
namespace {

KeyPress Press(int scan, bool extended, bool shift = false, bool numLock = false) {
    KeyPress press;
    press.scan = scan;
    press.extended = extended;
    press.shift = shift;
    press.numLock = numLock;
    return press;
}

// Every named key, by the scan code Windows gives it, is the table's key,
// with Shift too; the grey keys with the extended bit as the keypad's without.
TEST(Win32KeyMapping, EveryNamedKeyByItsScanCode) {
    for (const NamedKey& named : kNamedKeys) {
        for (const bool shift : {false, true}) {
            const auto key = KeyFromPress(Press(named.windows, true, shift));
            ASSERT_TRUE(key) << named.token;
            EXPECT_EQ(key->text, NamedKeyText(named, shift)) << named.token;
            EXPECT_EQ(key->shift, shift) << named.token;
        }
    }
}

// The keypad's keys are the grey keys while Num Lock is off (or Shift turns
// it round); else they type digits, which WM_CHAR brings.
TEST(Win32KeyMapping, KeypadFollowsNumLock) {
    struct Case {
        bool numLock;
        bool shift;
        bool named;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, true, false}}) {
        const auto home = KeyFromPress(Press(0x47, false, c.shift, c.numLock));
        EXPECT_EQ(home.has_value(), c.named) << c.numLock << c.shift;
        if (home) {
            EXPECT_EQ(home->text, NamedKeyText(kNamedKeys[6], c.shift));
        }
    }
    // Enter is Enter on the keypad whatever Num Lock says.
    const auto enter = KeyFromPress(Press(0x1C, true, false, true));
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->text, std::string(keys::kEnter));
}

TEST(Win32KeyMapping, CtrlLetterByLayoutElsePlace) {
    KeyPress v = Press(0x2F, false);
    v.ctrl = true;
    v.character = 'V';  // MapVirtualKey gives capitals
    ASSERT_TRUE(KeyFromPress(v));
    EXPECT_EQ(KeyFromPress(v)->text, CharKey(code::CtrlLetter('v')).text);
    v.character = 0x043C;  // a Cyrillic layout: the key's place says v
    ASSERT_TRUE(KeyFromPress(v));
    EXPECT_EQ(KeyFromPress(v)->text, CharKey(code::CtrlLetter('v')).text);
    v.alt = true;  // AltGr: what it types comes as a character
    EXPECT_FALSE(KeyFromPress(v));
}

TEST(Win32KeyMapping, CharactersInCodePage437) {
    EXPECT_EQ(KeyFromCharacter(U'a', false, false)->text, CharKey('a').text);
    EXPECT_EQ(KeyFromCharacter(U'\u00e4', false, false)->text, CharKey(static_cast<char>(0x84)).text);
    EXPECT_FALSE(KeyFromCharacter(U'\r', false, false));      // Enter comes as a press
    EXPECT_FALSE(KeyFromCharacter(U'\u20ac', false, false));  // no euro in the code page
}

TEST(Win32KeyMapping, AltEnterIsTheFullScreenToggle) {
    KeyPress enter = Press(0x1C, false);
    EXPECT_FALSE(IsFullScreenToggle(enter));
    enter.alt = true;
    EXPECT_TRUE(IsFullScreenToggle(enter));
}

}  // namespace
}  // namespace velm

#include <gtest/gtest.h>

#include <string>

#include "platform/key_buffer.h"

namespace velm {
namespace {

std::string Drain(KeyBuffer& buffer) {
    std::string typed;
    while (auto key = TakeKey(buffer)) typed += key->text;
    return typed;
}

// A burst far beyond the PC's 15 keys, typed faster than one a tick, arrives whole and in order.
TEST(KeyBuffer, KeepsEveryTypedKey) {
    KeyBuffer buffer;
    std::string burst;
    for (int i = 0; i < 500; ++i) burst += static_cast<char>('a' + i % 26);
    for (const char c : burst) AddKey(buffer, Key{std::string(1, c)}, false);
    EXPECT_EQ(Drain(buffer), burst);
}

// A key held while the program reads one key a tick: auto-repeat adds a key
// only when the one before it has been read, so nothing runs on after the
// release; a key typed meanwhile is never dropped.
TEST(KeyBuffer, RepeatsDoNotPileUp) {
    KeyBuffer buffer;
    AddKey(buffer, Key{"x"}, false);
    for (int i = 0; i < 5; ++i) AddKey(buffer, Key{"x"}, true);
    AddKey(buffer, Key{"y"}, false);
    EXPECT_EQ(TakeKey(buffer)->text, "x");
    EXPECT_EQ(TakeKey(buffer)->text, "y");
    AddKey(buffer, Key{"x"}, true);  // nothing waits now
    AddKey(buffer, Key{"x"}, true);
    EXPECT_EQ(Drain(buffer), "x");
}

TEST(KeyBuffer, BoundedAgainstARunawaySource) {
    KeyBuffer buffer;
    for (std::size_t i = 0; i < kKeyBufferLimit + 10; ++i) AddKey(buffer, Key{"a"}, false);
    EXPECT_EQ(buffer.keys.size(), kKeyBufferLimit);
}

// Keys ahead of an Escape are rushed to it; the Escape itself, at the front, is not.
TEST(KeyBuffer, KnowsWhenAnEscapeWaitsBehindKeys) {
    KeyBuffer buffer;
    EXPECT_FALSE(EscapeWaitsBehindKeys(buffer));
    AddKey(buffer, Key{"a"}, false);
    EXPECT_FALSE(EscapeWaitsBehindKeys(buffer));
    AddKey(buffer, Key{"\x1b", true, false}, false);
    AddKey(buffer, Key{"b"}, false);
    AddKey(buffer, Key{"\x1b"}, false);
    EXPECT_TRUE(EscapeWaitsBehindKeys(buffer));
    TakeKey(buffer);
    EXPECT_FALSE(EscapeWaitsBehindKeys(buffer)) << "the Escape is next";
    TakeKey(buffer);
    EXPECT_TRUE(EscapeWaitsBehindKeys(buffer)) << "the second one waits behind b";
    ClearKeys(buffer);
    EXPECT_FALSE(EscapeWaitsBehindKeys(buffer));
    AddKey(buffer, Key{"a"}, false);
    EXPECT_FALSE(EscapeWaitsBehindKeys(buffer)) << "cleared with its keys";
}

}  // namespace
}  // namespace velm

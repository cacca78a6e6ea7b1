// Clicks among typed keys: each click's keys are chosen once the keys
// before it are dispatched, and what is typed after it waits behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/click_queue.h"

namespace velm {
namespace {

// A program that reads one key at a time, and a click that stands for one
// key naming its point and how much the program had read by then.
struct Program {
    KeyBuffer buffer;
    ClickQueue queue;
    std::string read;
    ClickKeys keysFor = [this](PicturePoint p) {
        // Appended, not "<" + ...: GCC 12 warns falsely at -O3.
        std::string text = "<";
        text += std::to_string(p.x);
        text += '@';
        text += std::to_string(read.size());
        text += '>';
        return std::vector<Key>{Key{text}};
    };
    // Reads every key, each dispatched before the machine's next wait.
    void runAll() {
        while (auto key = TakeKey(buffer)) {
            read += key->text;
            ReleaseClicks(queue, buffer, keysFor);
        }
    }
};

TEST(ClickQueue, AClickWaitsForTheKeysBeforeIt) {
    Program p;
    AddKeyAfterClicks(p.queue, p.buffer, Key{"a"}, false);
    AddKeyAfterClicks(p.queue, p.buffer, Key{"b"}, false);
    AddClick(p.queue, p.buffer, {1, 0}, p.keysFor);
    AddKeyAfterClicks(p.queue, p.buffer, Key{"c"}, false);
    AddKeyAfterClicks(p.queue, p.buffer, Key{"r"}, true);  // auto-repeat behind a waiting click: dropped
    AddClick(p.queue, p.buffer, {2, 0}, p.keysFor);        // a double click: after the first one's keys
    AddKeyAfterClicks(p.queue, p.buffer, Key{"d"}, false);
    p.runAll();
    EXPECT_EQ(p.read, "ab<1@2>c<2@8>d");
}

TEST(ClickQueue, WithNothingWaitingAClickGoesAtOnce) {
    Program p;
    AddClick(p.queue, p.buffer, {3, 0}, p.keysFor);
    EXPECT_TRUE(p.queue.held.empty());
    AddKeyAfterClicks(p.queue, p.buffer, Key{"x"}, true);  // a repeat while the click's key waits
    AddKeyAfterClicks(p.queue, p.buffer, Key{"y"}, false);
    p.runAll();
    EXPECT_EQ(p.read, "<3@0>y");
}

// Off the forms a click stands for nothing, and the keys behind it go on.
TEST(ClickQueue, AClickForNoKeysHoldsNothingUp) {
    Program p;
    p.keysFor = [](PicturePoint) { return std::vector<Key>{}; };
    AddKeyAfterClicks(p.queue, p.buffer, Key{"a"}, false);
    AddClick(p.queue, p.buffer, {0, 0}, p.keysFor);
    AddKeyAfterClicks(p.queue, p.buffer, Key{"b"}, false);
    p.runAll();
    EXPECT_EQ(p.read, "ab");
    EXPECT_TRUE(p.queue.held.empty());
}

}  // namespace
}  // namespace velm

#include "platform/web/web_journal.h"

#include <gtest/gtest.h>

#include "platform/journal.h"

namespace velm {
namespace {

// What the page's storage held at the start, and what the page makes of it.
TEST(WebJournal, ResumesWhatItCanAndSetsTheRestAside) {
    const struct {
        const char* name;
        std::string text;
        std::size_t keys;
        std::string keep;
        bool setAside;
    } cases[] = {
        {"nothing", "", 0, "", false},
        {"notes without keys", "# a person's note\n", 0, "# a person's note\n", false},
        {"keys and a wait", "Tab \"ab\" wait 2 Enter\n", 4, "Tab \"ab\" wait 2 Enter\n", false},
        {"garbage", "xyzzy Tab\n", 0, "", true},
        {"cut in a text", "Tab \"ab\" \n\n\"jo", 3, "Tab \"ab\"\n", true},
        {"a capture", "Tab shot x\n", 1, "Tab\n", true},
    };
    for (const auto& c : cases) {
        const StoredJournal judged = JudgeStoredJournal(c.text, c.text.size());
        EXPECT_EQ(judged.keys.size(), c.keys) << c.name;
        EXPECT_EQ(judged.keep, c.keep) << c.name;
        EXPECT_EQ(judged.setAside, c.setAside) << c.name;
        EXPECT_EQ(judged.note.empty(), !c.setAside) << c.name;
    }
    const StoredJournal garbage = JudgeStoredJournal("Tab\nxyzzy", 9);
    EXPECT_EQ(
        garbage.note,
        "The end of the unfinished application's journal cannot be read (line 2: unknown token: xyzzy): the "
        "application goes on from before it; the whole journal is kept aside.");
}

TEST(WebJournal, OneLargerThanTheLimitIsNotRead) {
    const StoredJournal large = JudgeStoredJournal("", kJournalLimitBytes + 1);
    EXPECT_TRUE(large.setAside);
    EXPECT_TRUE(large.keys.empty());
    EXPECT_EQ(large.keep, "");
    const std::string full(kJournalLimitBytes, ' ');
    EXPECT_FALSE(JudgeStoredJournal(full, full.size()).setAside);
}

}  // namespace
}  // namespace velm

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

// A store the storage refused left the keys before it behind the mark.
TEST(WebJournal, AMarkedJournalIsIncompleteAndGoesOnWithoutTheMark) {
    const std::string mark = "# incomplete: 34 keys missing\n";  // as browser.js writes it
    const struct {
        const char* name;
        std::string text;
        bool incomplete;
        int missingKeys;
        std::size_t keys;
        std::string keep;
        std::string note;  // a part of it
    } cases[] = {
        {"marked", mark + "Tab \"ab\"\n", true, 34, 3, "Tab \"ab\"\n", ""},
        {"the mark alone", mark, true, 34, 0, "", ""},
        {"a mark without its number", std::string(kIncompleteMark) + "\nTab\n", true, 0, 1, "Tab\n", ""},
        {"a tail that cannot be read", mark + "Tab\n\"jo", true, 34, 1, "Tab\n", "(line 3: unclosed string"},
        {"a mark after the keys is a comment", "Tab\n" + mark, false, 0, 1, "Tab\n" + mark, ""},
    };
    for (const auto& c : cases) {
        const StoredJournal judged = JudgeStoredJournal(c.text, c.text.size());
        EXPECT_EQ(judged.incomplete, c.incomplete) << c.name;
        EXPECT_EQ(judged.missingKeys, c.missingKeys) << c.name;
        EXPECT_EQ(judged.keys.size(), c.keys) << c.name;
        EXPECT_EQ(judged.keep, c.keep) << c.name;
        EXPECT_NE(judged.note.find(c.note), std::string::npos) << c.name << ": " << judged.note;
    }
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

// The journal of an unfinished application: a run cut short resumes where it
// stood; when the journal goes and when it stays; how it reaches the disk;
// what becomes of one that cannot be used.
#include "platform/journal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "app/startup.h"
#include "child_process.h"
#include "output/application_file.h"
#include "scratch_directory.h"
#include "test_machine.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A journal as the program leaves one: its header, then `keys`; mode 0600.
void WriteJournal(const fs::path& path, const std::string& keys) {
    WriteFile(path, kJournalHeader + keys);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

const std::string kHeader = kJournalHeader;

int ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The whole program with a journal, until it ends or its script runs out;
// then the machine goes, and with it the journal, as at the program's end.
struct Session {
    Session(const std::string& script, const fs::path& journal, bool fresh = false,
            std::int64_t closeTick = -1) {
        if (!journal.empty()) {
            EXPECT_EQ(JournalDirectoryProblem(journal), "");
        }
        HeadlessOptions options = test::Machine::Options(script);
        options.journalPath = journal.string();
        options.freshJournal = fresh;
        ::testing::internal::CaptureStderr();
        {
            HeadlessPlatform platform(std::move(options));
            told = ::testing::internal::GetCapturedStderr();
            ::testing::internal::CaptureStderr();
            if (closeTick >= 0) platform.requestCloseAt(closeTick);
            App app(platform);
            try {
                code = RunProgram(app);
            } catch (const HeadlessStop&) {
                stopped = true;
            }
            standing = test::Standing(app);
            row18 = platform.text().rowText(18);
        }
        ended = ::testing::internal::GetCapturedStderr();
    }
    // Standard error at the start, and from then to the machine's end.
    std::string told, standing, row18, ended;
    bool stopped = false;
    int code = -1;
};

std::string Repeat(const std::string& token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token + " ";
    return s;
}

// Keys typed during the intro wait for the loop, which reads one a pass.
const std::string kToForm2 = "to picture1 Enter ";
const std::string kToForm4 = kToForm2 + "to picture2 Enter to picture4 Enter ";
// Two pastes take the essay's caret rows below its window; keys after them
// come while the view still moves, or once it stands, as the waits have it.
const std::string kEssay =
    kToForm4 + Repeat("\"lorem ipsum \"", 20) +
    "wait 300 S-Home C-c End C-v wait 40 C-v Home \"x\" wait 3 End Up wait 12 S-Up C-x Up";

class JournalRun : public test::InScratchDirectory<> {
protected:
    fs::path journal() const { return dir_ / "state" / "velmapp" / "unfinished.keys"; }
    fs::path givenUp() const { return dir_ / "state" / "velmapp" / "given-up.keys"; }
};

// The same keys, cut short, and resumed by a run of their journal alone:
// the same form, focus, texts, selections, clipboard, check boxes and views.
TEST_F(JournalRun, AResumeStandsWhereTheRunStood) {
    const std::string scripts[] = {
        "\"Neo\" to text2 \"nb\" S-Left C-c to text3 C-v \"  x\" S-Home",
        kToForm2 + "Enter to check2 Enter to check4 Enter to text9 \"12\" S-to text7",
        kToForm4 + "S-to picture7 Enter S-to picture5 Enter",  // back to form 2 by its buttons
        kEssay,
        "wait 115 " + kEssay,  // the keys one a pass, after the intro
    };
    for (const std::string& script : scripts) {
        const Session first(script, journal());
        ASSERT_TRUE(first.stopped) << script;
        const Session resumed("", journal());
        ASSERT_TRUE(resumed.stopped) << script;
        EXPECT_EQ(resumed.standing, first.standing) << script;
        EXPECT_EQ(resumed.told,
                  "velmapp-headless: resumed an unfinished application from " + journal().string() + "\n");
        fs::remove(journal());
    }
}

// The driver's `to NAME` reaches the journal as the Tabs it pressed: a resume
// replays the keys the forms got, whatever names mean then.
TEST_F(JournalRun, KeepsTheTabsOfAMove) {
    const Session run("\"neo\" to text3 \"x\" S-to text2 \"y\"", journal());
    ASSERT_TRUE(run.stopped);
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"neo\" Tab Tab \"x\" S-Tab \"y\"\n");
}

// A journal keeps the waits a view needed: without them the essay's window
// stands elsewhere.
TEST_F(JournalRun, KeepsThePassesAViewNeeded) {
    const Session first(kEssay, journal());
    const std::string kept = ReadFile(journal());
    ASSERT_NE(kept.find("wait "), std::string::npos) << kept;
    WriteFile(journal(), std::regex_replace(kept, std::regex("wait [0-9]+ "), ""));
    const Session hurried("", journal());
    EXPECT_NE(hurried.standing, first.standing);
}

// Random sessions, cut and resumed: the resume stands where the first run
// did, and keys after it land as they would in one uninterrupted run.
TEST_F(JournalRun, RandomSessionsCutAndResumed) {
    const std::vector<std::string> tokens = {
        "Tab", "Tab",  "Tab",    "S-Tab",   "Enter",  "Left",  "Right", "Home", "End",
        "Up",  "Down", "S-Left", "S-Right", "S-Home", "S-End", "S-Up",  "BS",   "Del",
        "C-c", "C-v",  "C-x",    "S-Del",   "S-Ins",  "C-Ins", "F1"};
    std::minstd_rand random(22);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    auto session = [&](int length) {
        std::string s;
        for (int i = 0; i < length; ++i) {
            const unsigned kind = pick(10);
            if (kind < 3) {
                std::string text;
                for (unsigned k = 1 + pick(12); k > 0; --k)
                    text += pick(5) ? static_cast<char>('a' + pick(26)) : ' ';
                s += "\"" + text + "\" ";
            } else if (kind < 4) {
                s += "wait " + std::to_string(pick(3) ? pick(8) : 20 + pick(40)) + " ";
            } else {
                s += tokens[pick(static_cast<unsigned>(tokens.size()))] + " ";
            }
        }
        return s;
    };
    for (int n = 0; n < 12; ++n) {
        // To the essay first now and then, where most of the typing is.
        const std::string a = (n % 2 ? kToForm4 : "") + session(40) + " wait 100 F12";
        const std::string b = "wait 500 " + session(30);
        const Session first(a, journal());
        if (!first.stopped) continue;  // the random keys pressed quit
        const Session resumed("", journal());
        EXPECT_EQ(resumed.standing, first.standing) << a;
        const Session goOn(b, journal());
        const Session whole(a + " " + b, "");
        EXPECT_EQ(goOn.stopped, whole.stopped);
        EXPECT_EQ(goOn.standing, whole.standing) << a << "\n" << b;
        fs::remove(journal());
    }
}

TEST_F(JournalRun, EscapeEndsTheJournalACloseKeepsIt) {
    Session escaped("Tab \"x\" Esc", journal());
    EXPECT_EQ(escaped.row18.substr(0, 24), "velmire.appgen: aborted.");
    EXPECT_FALSE(fs::exists(journal()));
    fs::remove(givenUp());

    Session closed("Tab \"x\" wait 500 Tab", journal(), false, 300);
    EXPECT_EQ(closed.row18.substr(0, 24), "velmire.appgen: aborted.");
    EXPECT_EQ(ReadFile(journal()), kHeader + "Tab \"x\"\n");
    EXPECT_EQ(closed.ended, "velmapp-headless: the answers are kept in " + journal().string() +
                                "; the next start with --journal " + journal().string() +
                                " continues them\n");
    EXPECT_EQ(ModeOf(journal()), 0600);
    EXPECT_EQ(ModeOf(journal().parent_path()), 0700);
    EXPECT_EQ(ModeOf(journal().parent_path().parent_path()), 0700);
    fs::remove(journal());

    Session nothing("wait 5", journal());  // no key came
    EXPECT_TRUE(nothing.stopped);
    EXPECT_FALSE(fs::exists(journal()));
}

const std::string kAnswersToQuit =
    "\"neo\" to text2 \"ab\" S-to text1 " + kToForm4 + "\"an essay\" to picture6 ";

// Escape moves the answers to given-up.keys, which --journal takes up; a
// later Escape replaces it, one with no key leaves it; a finish of the
// given-up journal itself removes it, one of another journal leaves it.
TEST_F(JournalRun, EscapeKeepsTheAnswersInGivenUp) {
    const std::string path = givenUp().string();
    const std::string told = "velmapp-headless: gave up; the answers are kept in " + path +
                             " (velmapp-headless --journal " + path + " takes them up)\n";
    const Session first("Tab \"x\" Esc", journal());
    EXPECT_EQ(first.ended, told);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(ReadFile(givenUp()), kHeader + "Tab \"x\"\n");
    EXPECT_EQ(ModeOf(givenUp()), 0600);

    const Session second("\"yz\" Esc", journal());
    EXPECT_EQ(ReadFile(givenUp()), kHeader + "\"yz\"\n");
    const Session nothing("Esc", journal());
    EXPECT_EQ(nothing.ended, "");
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_EQ(ReadFile(givenUp()), kHeader + "\"yz\"\n");

    const Session takenUp("", givenUp());
    EXPECT_EQ(takenUp.told, "velmapp-headless: resumed an unfinished application from " + path + "\n");
    EXPECT_EQ(takenUp.standing, Session("\"yz\"", "").standing);
    const Session again("\"w\" Esc", givenUp());  // given up where it is
    EXPECT_EQ(again.ended, told);
    EXPECT_EQ(ReadFile(givenUp()), kHeader + "\"yz\"\n\"w\"\n");

    const Session other(kAnswersToQuit + "Enter wait 400 Enter", journal());
    EXPECT_EQ(other.code, 0);
    EXPECT_TRUE(fs::exists(givenUp()));
    fs::remove(dir_ / "velm-ab.app");
    const Session left(kAnswersToQuit + "Esc", journal());
    const Session finished("Enter wait 400 Enter", givenUp());  // the resume stands on quit
    EXPECT_EQ(finished.code, 0);
    EXPECT_TRUE(fs::exists(dir_ / "velm-ab.app"));
    EXPECT_FALSE(fs::exists(givenUp()));
}

// What stands at given-up.keys and is not this user's journal is never
// replaced: the answers stay in the journal, for the next start.
TEST_F(JournalRun, AGivenUpFileThatIsNoJournalStays) {
    ASSERT_EQ(JournalDirectoryProblem(journal()), "");
    WriteFile(givenUp(), "my notes\n");
    fs::permissions(givenUp(), fs::perms::owner_read | fs::perms::owner_write);
    const Session escaped("\"x\" Esc", journal());
    EXPECT_EQ(ReadFile(givenUp()), "my notes\n");
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"x\"\n");
    EXPECT_NE(escaped.ended.find("gave up, but " + givenUp().string() + " is not a journal"),
              std::string::npos)
        << escaped.ended;
    EXPECT_NE(escaped.ended.find("the answers stay in " + journal().string()), std::string::npos);
}

// A close keeps every key still waiting, however many and however old:
// typed during the intro, or in a burst on the forms, the essay's views
// moving meanwhile. The next start stands where the keys would have taken
// the run. A quit press and what follows it, or an Escape and what follows
// it, are not kept: the close came first. (Each token takes a tick, a
// quoted text's keys all come in one, and the program reads one a tick.)
TEST_F(JournalRun, ACloseKeepsTheKeysStillWaiting) {
    const std::string burst = Repeat("\"abcdefghij\" Tab", 30);  // 330 keys in 60 ticks
    const std::string essay =
        kToForm4 + Repeat("\"lorem ipsum \"", 20) + "S-Home C-c End C-v C-v Home \"x\" End Up";
    struct Case {
        std::string script;
        std::string standsAs;  // the keys whose uninterrupted run the resume matches
    };
    const Case cases[] = {
        {burst, burst},  // during the intro
        {"wait 200 " + burst, burst},
        {"wait 200 " + essay, essay},
        {"\"abcdefgh\" Esc \"cd\"", "\"abcdefgh\""},
        {"wait 200 \"abcdefgh\" Esc \"cd\"", "\"abcdefgh\""},
        {"wait 200 " + kAnswersToQuit + "Enter \"after\"", kAnswersToQuit},
    };
    for (const Case& c : cases) {
        // Closed once the last key is typed, while most still wait.
        const KeyScript spelt = std::get<KeyScript>(SpellOutMoves(test::Machine::Options(c.script).script));
        const std::int64_t closeTick = spelt.events.back().tick + 1;
        const Session closed(c.script, journal(), false, closeTick);
        EXPECT_EQ(closed.code, 0) << c.script;
        EXPECT_EQ(closed.row18.substr(0, 24), "velmire.appgen: aborted.") << c.script;
        const Session resumed("", journal());
        EXPECT_TRUE(resumed.stopped) << c.script;
        EXPECT_EQ(resumed.standing, Session(c.standsAs, "").standing) << c.script << "\n"
                                                                      << ReadFile(journal());
        EXPECT_FALSE(fs::exists(dir_ / "velm-ab.app")) << c.script;
        fs::remove(journal());
    }
}

TEST_F(JournalRun, TheWrittenFileEndsTheJournal) {
    const Session finished(kAnswersToQuit + "Enter wait 400 Enter", journal());
    EXPECT_EQ(finished.code, 0);
    EXPECT_TRUE(fs::exists(dir_ / "velm-ab.app"));
    EXPECT_FALSE(fs::exists(journal()));
}

// When the file cannot be written the journal stays; a resume stands on
// the quit button, the answers as they were, for another try.
TEST_F(JournalRun, AFileThatCannotBeWrittenKeepsTheJournal) {
    const Session beforeQuit(kAnswersToQuit, "");
    fs::create_directory(dir_ / "velm-ab.app");
    fs::create_directory(dir_ / "velmire.app");
    const Session failed(kAnswersToQuit + "Enter wait 400 Enter", journal());
    EXPECT_EQ(failed.code, 1);
    ASSERT_TRUE(fs::exists(journal()));
    const Session resumed("", journal());
    EXPECT_EQ(resumed.standing, beforeQuit.standing);
    fs::remove(dir_ / "velmire.app");
    const Session again("Enter wait 400 Enter", journal());
    EXPECT_EQ(again.code, 0);
    EXPECT_NE(ReadFile(dir_ / "velmire.app").find("an essay"), std::string::npos);
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(JournalRun, FreshDiscardsTheOldApplication) {
    Session("\"neo\" Tab", journal());
    WriteJournal(givenUp(), "\"given up\"\n");
    const Session fresh("", journal(), true);
    EXPECT_EQ(fresh.told, "");
    EXPECT_EQ(fresh.standing, Session("", "").standing);
    EXPECT_FALSE(fs::exists(journal())) << "nothing typed, nothing kept";
    EXPECT_FALSE(fs::exists(givenUp()));
}

// The disk gets a key once it is a second old, and not before: at most one
// flush a second, and none left waiting longer.
TEST_F(JournalRun, KeysReachTheDiskWithinASecond) {
    ASSERT_EQ(JournalDirectoryProblem(journal()), "");
    Journal j;
    EXPECT_TRUE(OpenJournal(j, journal(), false, "test").empty());
    AddToJournal(j, CharKey('a'), 0);
    AddToJournal(j, Key{"A", true, false}, 1);
    AddToJournal(j, CharKey('\t'), 3);
    KeepJournal(j);
    EXPECT_EQ(ReadFile(journal()), kHeader);
    j.firstPending -= std::chrono::seconds(1);
    KeepJournal(j);
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"a\" S-\"A\" wait 2 Tab\n");
    AddToJournal(j, CharKey('b'), 0);
    KeepJournal(j);
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"a\" S-\"A\" wait 2 Tab\n");
    CloseJournal(j);
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"a\" S-\"A\" wait 2 Tab\n\"b\"\n");
}

// One run at a time: a second one beside it keeps no journal, and leaves the
// first one's alone.
TEST_F(JournalRun, ASecondRunKeepsNone) {
    ASSERT_EQ(JournalDirectoryProblem(journal()), "");
    Journal first, second;
    OpenJournal(first, journal(), false, "test");
    AddToJournal(first, CharKey('a'), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(OpenJournal(second, journal(), true, "test").empty());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("kept by another run"), std::string::npos);
    EXPECT_EQ(second.problem, "another run of the program keeps the journal");
    AddToJournal(second, CharKey('b'), 0);
    ::testing::internal::CaptureStderr();
    CloseJournal(second);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "test: the journal could not keep the answers (another run of the program keeps the journal): a new "
        "start cannot resume them\n");
    CloseJournal(first);
    EXPECT_EQ(ReadFile(journal()), kHeader + "\"a\"\n");
}

// What stands at the journal's place, and what the start makes of it: the
// keys it resumes, what it tells, and the journal it goes on with. A journal
// it cannot use is kept beside, as PATH.bad.
struct BadCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::size_t keys;
    const char* told;
    std::string goesOnWith;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class BadJournal : public test::InScratchDirectory<::testing::TestWithParam<BadCase>> {};

TEST_P(BadJournal, NeverStopsTheStart) {
    const BadCase& c = GetParam();
    const fs::path path = dir_ / "unfinished.keys";
    c.make(path);
    const std::string original = fs::is_regular_file(fs::symlink_status(path)) ? ReadFile(path) : "";
    Journal j;
    ::testing::internal::CaptureStderr();
    const std::vector<ResumedKey> keys = OpenJournal(j, path, false, "velmapp");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(keys.size(), c.keys);
    EXPECT_EQ(told.rfind("velmapp: the journal " + path.string() + " ", 0), 0u) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find(path.string() + ".bad\n"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    ASSERT_TRUE(fs::exists(fs::symlink_status(path.string() + ".bad")));
    if (!original.empty()) {
        EXPECT_EQ(ReadFile(path.string() + ".bad"), original) << "kept whole";
    }
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "a journal to go on with";
    EXPECT_EQ(ReadFile(path), kHeader + c.goesOnWith);
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(j.problem, "");
    AddToJournal(j, CharKey('z'), 0);
    CloseJournal(j);
    EXPECT_EQ(ReadFile(path), kHeader + c.goesOnWith + "\"z\"\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJournal,
    ::testing::Values(
        BadCase{
            "CutInAToken", [](const fs::path& p) { WriteJournal(p, "\"abc\" Tab\n\"de"); }, 4,
            "ends in what cannot be read (line 3: unclosed string: \"de): resumed the application before it",
            "\"abc\" Tab\n"},
        // What a full disk leaves: C-Home cut to C-H, which would be Backspace.
        BadCase{"CutAfterAToken", [](const fs::path& p) { WriteJournal(p, "\"neo rider\" C-H"); }, 9,
                "(line 2: cut short: C-H)", "\"neo rider\"\n"},
        BadCase{"UnknownTokenAtTheEnd", [](const fs::path& p) { WriteJournal(p, "Tab Tab Bogus Tab\n"); }, 2,
                "(line 2: unknown token: Bogus)", "Tab Tab\n"},
        BadCase{"AnEscape", [](const fs::path& p) { WriteJournal(p, "\"ab\" Esc Tab\n"); }, 2,
                "(line 2: a journal holds no Escape: Esc)", "\"ab\"\n"},
        BadCase{"Garbage",
                [](const fs::path& p) {
                    WriteJournal(p,
                                 "\x7f"
                                 "ELF\x01\x02\x03 garbage");
                },
                0, "cannot be read (line 2: unknown token: ", ""},
        BadCase{"NotUtf8", [](const fs::path& p) { WriteJournal(p, "\"\xff\xfe\"\n"); }, 0, "not UTF-8", ""},
        BadCase{"Huge", [](const fs::path& p) { WriteJournal(p, Repeat("Tab", 2500000)); }, 0,
                "is larger than 2 MiB: a new application starts", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// What is not this user's own journal is left as it is, and the run keeps
// none: a journal the user named must be one already, and no file that
// another user owns, or that others may read or write, is taken for one.
struct ForeignCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* told;
};

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.name;
}

class ForeignJournal : public test::InScratchDirectory<::testing::TestWithParam<ForeignCase>> {};

TEST_P(ForeignJournal, IsLeftAsItIs) {
    const ForeignCase& c = GetParam();
    const fs::path path = dir_ / "notes.txt";
    c.make(path);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    const std::string content = fs::is_regular_file(fs::symlink_status(path)) ? ReadFile(path) : "";
    EXPECT_EQ(ChosenJournalProblem(path), path.string() + " " + c.told);
    Journal j;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(OpenJournal(j, path, false, "velmapp").empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "velmapp: the journal " + path.string() + " " +
                                                            c.told +
                                                            ": it is left as it is; this run keeps none\n");
    EXPECT_EQ(j.problem, "the journal " + path.string() + " " + c.told);
    AddToJournal(j, CharKey('z'), 0);
    ::testing::internal::CaptureStderr();
    CloseJournal(j);
    ::testing::internal::GetCapturedStderr();
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (!content.empty()) {
        EXPECT_EQ(ReadFile(path), content);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".bad")));
    if (fs::exists(dir_ / "elsewhere.keys")) {
        EXPECT_EQ(ReadFile(dir_ / "elsewhere.keys"), kHeader + "Tab\n") << "not followed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignJournal,
    ::testing::Values(
        ForeignCase{"NotAJournal",
                    [](const fs::path& p) {
                        WriteFile(p, "Tab Tab\n");  // a key script, or anything else
                        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
                    },
                    "is not a journal: its first line is not \"# velmapp journal 1\""},
        ForeignCase{"ReadableByOthers",
                    [](const fs::path& p) {
                        WriteJournal(p, "Tab\n");
                        fs::permissions(p, fs::perms::group_read | fs::perms::others_read,
                                        fs::perm_options::add);
                    },
                    "may be read or written by others (mode 0644)"},
        ForeignCase{"WritableByOthers",
                    [](const fs::path& p) {
                        WriteJournal(p, "Tab\n");
                        fs::permissions(p, fs::perms::others_write, fs::perm_options::add);
                    },
                    "may be read or written by others (mode 0602)"},
        ForeignCase{"ADirectory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        ForeignCase{"ASymbolicLink",
                    [](const fs::path& p) {
                        WriteJournal(p.parent_path() / "elsewhere.keys", "Tab\n");
                        fs::create_symlink(p.parent_path() / "elsewhere.keys", p);
                    },
                    "is a symbolic link"},
        ForeignCase{"APipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "is not a plain file"}),
    [](const auto& test) { return std::string(test.param.name); });

// A journal planted by another user, in a directory all may write into: as
// the owner of the directory or as anyone else, the run leaves it alone.
TEST_F(JournalRun, AnotherUsersJournalIsLeftAlone) {
    const auto user = test::OrdinaryUser();
    if (!user || ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    fs::permissions(dir_, fs::perms::all | fs::perms::sticky_bit);
    const fs::path path = dir_ / "unfinished.keys";
    WriteJournal(path, "\"planted\" Tab\n");
    ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
    for (const int mode : {0600, 0666}) {
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        EXPECT_EQ(ChosenJournalProblem(path), path.string() + " belongs to another user");
        Journal j;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(OpenJournal(j, path, false, "velmapp", JournalPlace::Default).empty());
        EXPECT_NE(
            ::testing::internal::GetCapturedStderr().find("belongs to another user: it is left as it is"),
            std::string::npos);
        CloseJournal(j);
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadFile(path), kHeader + "\"planted\" Tab\n");
        EXPECT_FALSE(fs::exists(path.string() + ".bad"));
    }
}

// An older version's journal, in the program's own place, has no header:
// taken when it reads whole, and rewritten with one. Elsewhere it is not.
TEST_F(JournalRun, AnOlderJournalInTheProgramsPlaceIsResumed) {
    const fs::path path = dir_ / "unfinished.keys";
    WriteFile(path, "\"neo\" Tab\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    Journal j;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenJournal(j, path, false, "velmapp", JournalPlace::Default).size(), 4u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "velmapp: resumed an unfinished application from " + path.string() + "\n");
    EXPECT_EQ(ReadFile(path), kHeader + "\"neo\" Tab\n");
    AddToJournal(j, CharKey('z'), 0);
    CloseJournal(j);
    EXPECT_EQ(ReadFile(path), kHeader + "\"neo\" Tab\n\"z\"\n");
    EXPECT_EQ(ModeOf(path), 0600);

    WriteFile(path, "\"neo\" Tab Bogus\n");  // what does not read whole goes aside
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenJournal(j, path, false, "velmapp", JournalPlace::Default).size(), 4u);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("unknown token: Bogus"), std::string::npos);
    CloseJournal(j);
    EXPECT_EQ(ReadFile(path.string() + ".bad"), "\"neo\" Tab Bogus\n");
    EXPECT_EQ(ReadFile(path), kHeader + "\"neo\" Tab\n");
}

// A journal only its owner may read is resumed, and the run goes on in a
// copy it can write, which takes its place.
TEST_F(JournalRun, AReadOnlyJournalIsResumedInACopy) {
    const fs::path path = dir_ / "unfinished.keys";
    WriteJournal(path, "\"neo\" Tab\n");
    fs::permissions(path, fs::perms::owner_read);
    const auto resume = [&] {
        Journal j;
        const std::size_t keys = OpenJournal(j, path, false, "velmapp").size();
        AddToJournal(j, CharKey('z'), 0);
        CloseJournal(j);
        return std::to_string(keys) + " " + std::to_string(ModeOf(path)) + " " +
               std::to_string(fs::exists(path.string() + ".bad")) + " " + ReadFile(path);
    };
    const std::string expected = "4 384 0 " + kHeader + "\"neo\" Tab\n\"z\"\n";
    const auto user = test::OrdinaryUser();
    if (user && ::geteuid() == 0) {  // as its owner, without the privilege to write it anyway
        ASSERT_EQ(::chown(dir_.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
        EXPECT_EQ(test::RunInChild(resume, user), expected);
    } else {
        EXPECT_EQ(resume(), expected);
    }
}

TEST_F(JournalRun, ASecondBadJournalKeepsTheFirst) {
    const fs::path path = dir_ / "unfinished.keys";
    WriteFile(path.string() + ".bad", "the first");
    WriteJournal(path, "Bogus\n");
    Journal j;
    ::testing::internal::CaptureStderr();
    OpenJournal(j, path, false, "velmapp");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(path.string() + ".bad.2"), std::string::npos);
    CloseJournal(j);
    EXPECT_EQ(ReadFile(path.string() + ".bad"), "the first");
    EXPECT_EQ(ReadFile(path.string() + ".bad.2"), kHeader + "Bogus\n");
}

// Root reads what others may not: as an ordinary user. What cannot be
// opened cannot be locked, so nothing is decided about it.
TEST_F(JournalRun, AnUnreadableJournalIsLeftAsItIs) {
    const auto user = test::OrdinaryUser();
    if (!user) GTEST_SKIP() << "no user without privilege to run as";
    ASSERT_EQ(::chown(dir_.c_str(), user->uid, user->gid), 0);
    const std::string result = test::RunInChild(
        [&] {
            const fs::path path = dir_ / "unfinished.keys";
            WriteJournal(path, "Tab\n");
            fs::permissions(path, fs::perms::none);
            Journal j;
            const std::vector<ResumedKey> keys =
                OpenJournal(j, path, false, "velmapp", JournalPlace::Default);
            CloseJournal(j);
            return std::to_string(keys.size()) + " " + std::to_string(ModeOf(path)) + " " +
                   std::to_string(fs::exists(path.string() + ".bad")) + " " + j.problem;
        },
        user);
    EXPECT_EQ(result, "0 0 0 the journal " + (dir_ / "unfinished.keys").string() +
                          " cannot be opened (Permission denied)");
}

// A directory that cannot be made is told by what kept it from being made,
// not by its absence.
TEST_F(JournalRun, ADirectoryThatCannotBeMadeSaysWhy) {
    const auto user = test::OrdinaryUser();
    if (!user) GTEST_SKIP() << "no user without privilege to run as";
    const fs::path path = dir_ / "state" / "velmapp" / "unfinished.keys";
    EXPECT_EQ(test::RunInChild([&] { return JournalDirectoryProblem(path); }, user),
              (dir_ / "state" / "velmapp").string() + ": Permission denied");
}

// Past a file-size limit (a full disk says the same): the answers are said
// not to be kept for as long as the writes fail, and no key is lost once
// they go through again.
TEST_F(JournalRun, AFailingWriteIsSaidForAsLongAsItLasts) {
    ASSERT_EQ(JournalDirectoryProblem(journal()), "");
    const std::string typed = Repeat("neo rider, who types", 60);  // past the limit
    const std::string result = test::RunInChild([&] {
        Journal j;
        OpenJournal(j, journal().string(), false, "velmapp");
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t was = limit.rlim_cur;
        limit.rlim_cur = 1024;  // above what the test itself writes
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (const char c : typed) AddToJournal(j, CharKey(c), 0);
        ::testing::internal::CaptureStderr();
        FlushJournal(j);
        const std::string told = ::testing::internal::GetCapturedStderr();
        std::string got = j.problem + " | " + told;
        limit.rlim_cur = was;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AddToJournal(j, CharKey('\t'), 0);
        FlushJournal(j);
        got += " | " + j.problem + " | " + ReadFile(journal());
        CloseJournal(j);
        return got;
    });
    EXPECT_EQ(result, "File too large | velmapp: cannot write the journal " + journal().string() +
                          ": File too large\n |  | " + kHeader + "\"" + typed + "\"\nTab\n");
}

// A close while the journal cannot keep the answers hands them to the
// terminal, as a file that cannot be written does, with a warning.
TEST_F(JournalRun, ACloseWhileTheAnswersAreNotKeptPrintsThem) {
    ASSERT_EQ(JournalDirectoryProblem(journal()), "");
    const std::string result = test::RunInChild([&] {
        HeadlessOptions options =
            test::Machine::Options("\"" + Repeat("neo rider", 110) + "\" to text2 \"nr\" wait 2000 Tab");
        options.journalPath = journal().string();
        std::string got;
        {
            HeadlessPlatform platform(std::move(options));
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1024;  // above what the test itself writes
            ::setrlimit(RLIMIT_FSIZE, &limit);
            platform.requestCloseAt(1500);  // once every key came
            App app(platform);
            ::testing::internal::CaptureStderr();
            const int code = RunProgram(app);
            got = std::to_string(code) + " | " + platform.text().rowText(18).substr(0, 24) + " | " +
                  std::to_string(platform.unsavedFile() == ApplicationFileText(app.forms)) + " " +
                  std::to_string(platform.unsavedFile().find("neo rider") != std::string::npos) + " | ";
            for (const JournalProblemRecord& r : platform.journalProblems())
                got += std::to_string(r.tick) + ":" + r.problem + " ";
        }
        return got + "| " + ::testing::internal::GetCapturedStderr();
    });
    EXPECT_EQ(
        result,
        "0 | velmire.appgen: aborted. | 1 1 | 1500:File too large | velmapp-headless: cannot write the "
        "journal " +
            journal().string() +
            ": File too large\nvelmapp-headless: the journal could not keep the answers (File too large): a "
            "new start cannot resume them\n");
}

}  // namespace
}  // namespace velm

/*
 * Runs WriteFileAtomically against a real file system and checks what it returns, what the file
 * then holds and what else lies in the directory. Except for the refused names, the tests repeat
 * their checks for both values of FileWay, clearing the files between rounds so that one way's
 * result cannot pass for the other's. Work that needs another user, a size limit or a signal's
 * default action runs in a child process, which hands its result back as text. The last test forks
 * its own writers, times them and kills them part-way.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "platform/file_output.h"
#include "scratch_directory.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr FileWay kWays[] = {FileWay::UnnamedFirst, FileWay::NamedOnly};

std::string WayName(FileWay way) {
    return way == FileWay::UnnamedFirst ? "unnamed first" : "named only";
}

// A child's outcome comes back as a string, so results are compared by these names. The return
// after the switch serves a value outside the enumerators.
std::string ResultName(FileResult result) {
    switch (result) {
        case FileResult::Ok: return "Ok";
        case FileResult::BadName: return "BadName";
        case FileResult::OpenFailed: return "OpenFailed";
        case FileResult::WriteFailed: return "WriteFailed";
    }
    return "?";
}

// lstat looks at a link itself, not at what it points to. The mask drops the file type and keeps
// the set-id and sticky bits with the permissions: 0100644 becomes 0644.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The scratch directory is also the current one, so a relative name in a test and the same name
// under dir_ are one file.
class WriteFile : public test::InScratchDirectory<> {
protected:
    // Sorted because directory_iterator gives no fixed order. Names that begin with a dot are
    // listed too, so a hidden temporary file would show up in the comparisons.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Binary, so that CR LF and NUL come back untouched. A file that is missing or cannot be
    // opened reads as an empty string, just like an empty file.
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(WriteFile, WritesTheBytesAsGiven) {
    // The length is given because the text has a NUL inside: without it the string would end after
    // four bytes, not eight.
    const std::string contents("a\r\nb\0c\r\n", 8);
    // The mask can be read only by setting it, so the second call puts the old one back at once.
    // With a mask of 022 the mode expected below is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const FileWay way : kWays) {
        EXPECT_EQ(WriteFileAtomically("", "out.app", contents, way), FileResult::Ok) << WayName(way);
        EXPECT_EQ(Read(dir_ / "out.app"), contents) << WayName(way);
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"}) << "no temporary file is left";
        EXPECT_EQ(ModeOf(dir_ / "out.app"), 0666 & ~mask) << "created like any new file";
        // The second way must create the file as well, not replace the one left by the first.
        fs::remove("out.app");
    }
}

// The machines write into their output directory without entering it: the
// file, and any temporary name on the way, stay there, new or replacing one.
TEST_F(WriteFile, WritesIntoTheDirectoryGivenNotTheCurrentOne) {
    fs::create_directory("out");
    const std::string out = (dir_ / "out").string();
    // The directory is given with and without a slash at its end; both must lead to the same file.
    for (const std::string& directory : {out, out + "/"}) {
        for (const FileWay way : kWays) {
            // The first write creates the file and the second replaces it, so both paths are
            // checked for strays.
            for (const char* contents : {"first", "second"}) {
                EXPECT_EQ(WriteFileAtomically(directory, "a.app", contents, way), FileResult::Ok)
                    << WayName(way);
                EXPECT_EQ(Read(dir_ / "out" / "a.app"), contents) << WayName(way);
            }
            EXPECT_EQ(Entries(), std::vector<std::string>{"out"}) << "nothing in the current directory";
            EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
            EXPECT_EQ(WriteFileAtomically(directory, "sub/a.app", "x", way), FileResult::BadName);
            fs::remove("out/a.app");
        }
    }
    EXPECT_EQ(FullFilePath(out, "a.app"), out + "/a.app");
    EXPECT_EQ(FullFilePath("", "a.app"), (fs::current_path() / "a.app").string());
}

TEST_F(WriteFile, NamesOutsideTheCurrentDirectoryAreRefused) {
    fs::create_directory("sub");
    // "sub" is a plain name but belongs to a directory. The seven-byte name would pass as "a" if
    // it were cut at its NUL, and 300 characters are more than the usual limit of 255 for one
    // name.
    const std::string names[] = {
        "", ".", "..", "sub", "sub/x", "../x", "/tmp/x", std::string("a\0/../b", 7), std::string(300, 'n')};
    for (const std::string& name : names)
        EXPECT_EQ(WriteFileAtomically("", name, "x"), FileResult::BadName) << name;
    EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty("sub"));
}

TEST_F(WriteFile, ReplacesLinksAndFilesWithoutWritingThroughThem) {
    for (const FileWay way : kWays) {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the writer runs.
        std::ofstream("target") << "keep";
        fs::create_symlink(dir_ / "target", "link.app");
        fs::create_symlink(dir_ / "nowhere", "dangling.app");
        std::ofstream("old.app") << std::string(100, 'o');
        for (const char* name : {"link.app", "dangling.app", "old.app"}) {
            EXPECT_EQ(WriteFileAtomically("", name, "new", way), FileResult::Ok)
                << name << ", " << WayName(way);
            // symlink_status does not follow links, so this holds only if the link itself gave way
            // to a regular file. A write through "dangling.app" would have created "nowhere"
            // instead.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
            EXPECT_EQ(Read(name), "new") << name;
        }
        EXPECT_EQ(Read("target"), "keep");
        EXPECT_FALSE(fs::exists("nowhere"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling.app", "link.app", "old.app", "target"}));
        for (const auto& name : Entries()) fs::remove(name);
    }
}

// Creation fails in a directory that is gone, whoever runs the test; the
// system's reason comes out with it.
TEST_F(WriteFile, CreationFailureIsAnOpenFailure) {
    fs::create_directory("gone");
    // The directory is entered first and removed afterwards: the process keeps it as its current
    // directory, but no new name can be made in it.
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    for (const FileWay way : kWays) {
        int error = 0;
        EXPECT_EQ(WriteFileAtomically("", "out.app", "x", way, &error), FileResult::OpenFailed)
            << WayName(way);
        EXPECT_EQ(FileProblem(error), "No such file or directory") << WayName(way);
    }
    // Relative names would go on failing in the removed directory, so the test steps back out.
    fs::current_path(dir_);
}

// Past a file-size limit, as on a full disk, the write fails; the signal the
// system sends there must not end the program. The child keeps the signal's
// default action, which ends a process.
TEST_F(WriteFile, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    for (const FileWay way : kWays) {
        std::ofstream("out.app") << "old";
        // The limit and the signal's action belong to the whole process. Set in a child, they end
        // with it and leave the other tests alone.
        const std::string outcome = test::RunInChild([way] {
            // An ignored signal is inherited across fork and exec. Set to default here, it would
            // end the child unless the writer itself deals with it.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered. The text has 22 bytes, so it cannot fit, while the
            // old file's three bytes lie within the limit.
            limit.rlim_cur = 4;  // a "disk" that holds four bytes
            ::setrlimit(RLIMIT_FSIZE, &limit);
            int error = 0;
            const FileResult result =
                WriteFileAtomically("", "out.app", "longer than four bytes", way, &error);
            // Asked after the call, to show that whatever the writer does about the signal is
            // undone when it returns.
            struct sigaction after {};
            ::sigaction(SIGXFSZ, nullptr, &after);
            return ResultName(result) + " (" + FileProblem(error) + ")" +
                   (after.sa_handler == SIG_DFL ? "" : ", the signal stays ignored");
        });
        EXPECT_EQ(outcome, "WriteFailed (File too large)") << WayName(way);
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"}) << WayName(way);
        EXPECT_EQ(Read("out.app"), "old") << WayName(way);
    }
}

// Renaming over a file needs only the directory; the file's own mode and
// owner must still protect it. Run as a user without privilege.
TEST_F(WriteFile, FilesTheUserMayNotWriteAreNotReplaced) {
    const auto user = test::OrdinaryUser();
    if (!user) GTEST_SKIP() << "no user without privilege to run as";
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        bool otherOwner;  // root's file, when the tests run as root
        mode_t fileMode;  // 0: no file
        mode_t directoryMode;
    } cases[] = {
        {"a read-only file of the user's own", false, 0444, 0755},
        {"another user's file", true, 0644, 0777},
        {"a read-only directory", false, 0, 0555},
    };
    for (const auto& c : cases) {
        // Without root the file cannot belong to someone else, and the case would test nothing.
        if (c.otherOwner && !root) continue;
        for (const FileWay way : kWays) {
            const std::string what = std::string(c.what) + ", " + WayName(way);
            if (c.fileMode != 0) {
                std::ofstream("out.app") << "old";
                if (!c.otherOwner) {
                    ASSERT_EQ(::chown("out.app", user->uid, user->gid), 0);
                }
                // The mode comes last, since a read-only file could no longer be opened for
                // writing its old text without privilege.
                fs::permissions("out.app", static_cast<fs::perms>(c.fileMode));
            }
            // The user owns the directory, so in the two cases with a file a rename would be
            // permitted. Only a look at the file's own permissions can bring the refusal expected
            // below.
            ASSERT_EQ(::chown(dir_.c_str(), user->uid, user->gid), 0);
            fs::permissions(dir_, static_cast<fs::perms>(c.directoryMode));
            const std::string outcome = test::RunInChild(
                [way] { return ResultName(WriteFileAtomically("", "out.app", "new", way)); }, user);
            // Mode 0555 would keep an unprivileged run from removing anything here, so the owner's
            // rights return before the checks and the clean-up.
            fs::permissions(dir_, fs::perms::owner_all);
            EXPECT_EQ(outcome, "OpenFailed") << what;
            if (c.fileMode != 0) {
                EXPECT_EQ(Read("out.app"), "old") << what;
                EXPECT_EQ(ModeOf("out.app"), c.fileMode) << what;
                EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"}) << what;
                fs::remove("out.app");
            }
            EXPECT_TRUE(Entries().empty()) << what;
        }
    }
}

TEST_F(WriteFile, ReplacedFileKeepsItsModeAndOwner) {
    const bool root = ::geteuid() == 0;
    const auto user = test::OrdinaryUser();
    // The modes differ in what group and others may do: 0604 lets others read but not the group,
    // and 02775 carries the set-group-id bit.
    std::vector<mode_t> modes = {0600, 0640, 0604, 0755, 02775};
    if (root) modes.push_back(0444);  // root may write it, and it stays read-only
    for (const FileWay way : kWays) {
        for (const mode_t mode : modes) {
            std::ofstream("out.app") << "old";
            if (root && user) {
                ASSERT_EQ(::chown("out.app", user->uid, user->gid), 0);
            }
            // Set after the chown, because changing the owner can clear the set-group-id bit of an
            // executable file such as the 02775 one.
            ASSERT_EQ(::chmod("out.app", mode), 0);
            struct stat before {};
            ::stat("out.app", &before);
            EXPECT_EQ(WriteFileAtomically("", "out.app", "new", way), FileResult::Ok) << std::oct << mode;
            struct stat after {};
            ::stat("out.app", &after);
            EXPECT_EQ(Read("out.app"), "new");
            EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode << ", " << WayName(way);
            EXPECT_EQ(after.st_uid, before.st_uid) << WayName(way);
            EXPECT_EQ(after.st_gid, before.st_gid) << WayName(way);
            EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"});
            fs::remove("out.app");
        }
    }
}

// A user who may write another's file replaces it but cannot give the new
// one away: it becomes the user's, and loses the set-user-id bit that
// would now act for the user.
TEST_F(WriteFile, AnotherUsersWritableFileBecomesTheUsers) {
    const auto user = test::OrdinaryUser();
    if (::geteuid() != 0 || !user) GTEST_SKIP() << "needs root to make another user's file";
    for (const FileWay way : kWays) {
        std::ofstream("out.app") << "old";
        // Root owns this file, and the user may write it only through the bits for others. The
        // leading 4 is the set-user-id bit.
        ASSERT_EQ(::chmod("out.app", 04666), 0);
        ASSERT_EQ(::chown(dir_.c_str(), user->uid, user->gid), 0);
        const std::string outcome = test::RunInChild(
            [way] { return ResultName(WriteFileAtomically("", "out.app", "new", way)); }, user);
        EXPECT_EQ(outcome, "Ok") << WayName(way);
        struct stat after {};
        ::stat("out.app", &after);
        EXPECT_EQ(Read("out.app"), "new");
        EXPECT_EQ(after.st_uid, user->uid) << WayName(way);
        // 04666 without its set-user-id bit is 0666. The umask must not cut it further: 022 would
        // leave 0644.
        EXPECT_EQ(after.st_mode & 07777, 0666u) << WayName(way);
        fs::remove("out.app");
    }
}

// Writers killed at random moments of the write, as a power cut or a kill
// would stop them: the name holds the old file or the whole new one, never
// part of either. What else remains is counted: an unnamed file leaves
// nothing when it is new, and at most a whole copy when it replaces one.
TEST_F(WriteFile, KilledAtRandomMomentsNeverLeavesAPartialFile) {
    // Forty numbered lines, 1630 bytes in all, so a cut-off copy differs from the whole text.
    std::string contents;
    for (int i = 0; i < 40; ++i)
        contents += "Line " + std::to_string(i) + ": " + std::string(30, 'x') + "\r\n";
    constexpr int kRuns = 50;
    // One way of writing, onto a free name or over an old file, with what its killed runs left
    // behind. The whole leftovers are counted among the leftovers too.
    struct Round {
        FileWay way;
        bool replacing;
        int leftovers = 0;
        int wholeLeftovers = 0;
        int written = 0;
    };
    Round rounds[] = {{FileWay::UnnamedFirst, false},
                      {FileWay::UnnamedFirst, true},
                      {FileWay::NamedOnly, false},
                      {FileWay::NamedOnly, true}};
    // The seed is fixed, but the moments still vary between runs, since their range comes from
    // measured times.
    std::mt19937 random(12);
    for (Round& round : rounds) {
        const std::string what = WayName(round.way) + (round.replacing ? ", replacing" : ", new");
        // Empties the directory first, so that what is found after a kill comes from that one run.
        const auto startWriter = [&] {
            for (const auto& name : Entries()) fs::remove(name);
            if (round.replacing) std::ofstream("out.app") << "old";
            const pid_t pid = ::fork();
            // _exit ends the child here without running the parent's exit handlers or flushing its
            // copied output buffers a second time.
            if (pid == 0)
                ::_exit(WriteFileAtomically("", "out.app", contents, round.way) == FileResult::Ok ? 0 : 1);
            return pid;
        };
        // How long the writer lives once forked: the kills fall within.
        std::vector<std::int64_t> micros;
        for (int i = 0; i < 5; ++i) {
            const pid_t pid = startWriter();
            const auto start = std::chrono::steady_clock::now();
            int status = 0;
            ::waitpid(pid, &status, 0);
            micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
        }
        std::sort(micros.begin(), micros.end());
        // The median, the third of five sorted times, so that one slow run does not stretch the
        // range and let the kills come mostly after the writer is done.
        std::uniform_int_distribution<std::int64_t> moment(0, micros[micros.size() / 2]);

        for (int run = 0; run < kRuns; ++run) {
            const pid_t pid = startWriter();
            // The writer may already have finished. Until waitpid collects it its process id is
            // not reused, so the kill cannot reach another process, and after the wait nothing
            // changes the directory any more.
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            for (const auto& name : Entries()) {
                const std::string text = Read(name);
                if (name == "out.app") {
                    // When the name was free at the start, it may also be missing altogether; then
                    // this check is not reached and nothing is counted as written.
                    EXPECT_TRUE(text == contents || (round.replacing && text == "old"))
                        << what << ": the target holds " << text.size() << " bytes";
                    round.written += text == contents;
                } else {
                    ++round.leftovers;
                    round.wholeLeftovers += text == contents;
                }
            }
        }
        std::printf("%s: %d of %d kills left something, %d of them a whole copy; %d found the new file\n",
                    what.c_str(), round.leftovers, kRuns, round.wholeLeftovers, round.written);
        if (round.way == FileWay::UnnamedFirst) {
            // Equal counts mean that no leftover was partial. The named way is not held to this,
            // as its temporary file has a name while it is still being filled.
            EXPECT_EQ(round.wholeLeftovers, round.leftovers)
                << what << ": an unnamed file is named only whole";
            if (!round.replacing) {
                EXPECT_EQ(round.leftovers, 0) << what;
            }
        }
    }
    // rounds[1] is the unnamed way replacing a file. Its limit is 50 / 5 = 10 leftovers, so the
    // order of the rounds above matters here.
    EXPECT_LE(rounds[1].leftovers, kRuns / 5) << "a copy remains only between naming it and the rename";
}

}  // namespace
}  // namespace velm

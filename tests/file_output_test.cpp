#include "platform/file_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velm {
namespace {

namespace fs = std::filesystem;

class WriteFile : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        char pattern[] = "/tmp/velm-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(home_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    fs::path home_, dir_;
};

TEST_F(WriteFile, WritesTheBytesAsGiven) {
    const std::string contents("a\r\nb\0c\r\n", 8);
    EXPECT_EQ(WriteFileAtomically("out.app", contents), FileResult::Ok);
    EXPECT_EQ(Read(dir_ / "out.app"), contents);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"}) << "no temporary file is left";

    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(dir_ / "out.app").permissions(), static_cast<fs::perms>(0666 & ~mask))
        << "created like any new file";
}

TEST_F(WriteFile, NamesOutsideTheCurrentDirectoryAreRefused) {
    fs::create_directory("sub");
    const std::string names[] = {
        "", ".", "..", "sub", "sub/x", "../x", "/tmp/x", std::string("a\0/../b", 7), std::string(300, 'n')};
    for (const std::string& name : names)
        EXPECT_EQ(WriteFileAtomically(name, "x"), FileResult::BadName) << name;
    EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty("sub"));
}

TEST_F(WriteFile, ReplacesLinksAndFilesWithoutWritingThroughThem) {
    std::ofstream("target") << "keep";
    fs::create_symlink(dir_ / "target", "link.app");
    fs::create_symlink(dir_ / "nowhere", "dangling.app");
    std::ofstream("old.app") << std::string(100, 'o');
    for (const char* name : {"link.app", "dangling.app", "old.app"}) {
        EXPECT_EQ(WriteFileAtomically(name, "new"), FileResult::Ok) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
        EXPECT_EQ(Read(name), "new") << name;
    }
    EXPECT_EQ(Read("target"), "keep");
    EXPECT_FALSE(fs::exists("nowhere"));
}

// Creation fails in a directory that is gone, whoever runs the test.
TEST_F(WriteFile, CreationFailureIsAnOpenFailure) {
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    EXPECT_EQ(WriteFileAtomically("out.app", "x"), FileResult::OpenFailed);
    fs::current_path(dir_);
}

TEST_F(WriteFile, FailedWriteLeavesNothingAndKeepsTheOldFile) {
    std::ofstream("out.app") << "old";
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 4;  // a "disk" that holds four bytes
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult result = WriteFileAtomically("out.app", "longer than four bytes");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(result, FileResult::WriteFailed);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.app"});
    EXPECT_EQ(Read("out.app"), "old");
}

}  // namespace
}  // namespace velm

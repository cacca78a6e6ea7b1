// A close request (the window closed, an interrupt) gives way within one
// tick wherever the program is: before the finish it aborts and writes
// nothing; in the closing animation it ends the animation and the file is
// written without a further key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "scratch_directory.h"
#include "test_machine.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// Keys typed at the start, read by the first passes after the intro: the
// quit button of form 4 without a Tab out of a numeric box.
const std::string kToQuit = "S-Tab Enter  S-Tab S-Tab Enter  S-Tab S-Tab Enter  Tab Enter ";

// A key far later, so that the script does not run out before the close.
const std::string kLater = " wait 2000 F12";

struct Case {
    const char* moment;
    std::string script;
    std::int64_t closeTick;
    bool finished;      // the application file is written
    bool messageWhole;  // all 64 glyphs were drawn, five tones each
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.moment;
}

class CloseRequest : public test::InScratchDirectory<::testing::TestWithParam<Case>> {};

TEST_P(CloseRequest, GivesWayWithinOneTick) {
    const Case& c = GetParam();
    test::Machine machine(c.script);
    machine.platform.requestCloseAt(c.closeTick);
    int code = -1;
    ASSERT_NO_THROW(code = RunProgram(*machine.app)) << "the program waited for a key";
    EXPECT_EQ(code, 0);
    EXPECT_LE(machine.platform.clock(), c.closeTick + 1) << "ended late";
    const std::string row18 = machine.platform.text().rowText(18);
    if (c.finished) {
        EXPECT_TRUE(fs::exists(dir_ / "velm-.app"));
        EXPECT_EQ(row18.rfind("velmire.appgen: zip.up.//velm-.app//", 0), 0u) << row18;
        EXPECT_EQ(machine.platform.tones().size() == 320, c.messageWhole)
            << "the close came at another moment";
    } else {
        EXPECT_TRUE(fs::is_empty(dir_)) << "a file was written";
        EXPECT_EQ(row18.rfind("velmire.appgen: aborted.", 0), 0u) << row18;
    }
}

// The intro takes ticks 0 to 111; the quit button is reached at tick 120,
// the message is drawn until tick 242, the smoke rises from tick 252 to
// about 302; then the animation waits for a key.
INSTANTIATE_TEST_SUITE_P(
    Moments, CloseRequest,
    ::testing::Values(Case{"before the intro", kLater, 3, false, false},
                      Case{"during the fade", kLater, 40, false, false},
                      Case{"during the logo's scroll-in", kLater, 150, false, false},
                      Case{"on form 1 in the rain", kLater, 400, false, false},
                      Case{"with keys waiting", kToQuit + "\"abc\"" + kLater, 115, false, false},
                      Case{"while the message is drawn", kToQuit + kLater, 180, true, false},
                      Case{"while the smoke rises", kToQuit + kLater, 275, true, true},
                      Case{"while the animation waits for a key", kToQuit + kLater, 600, true, true}),
    [](const auto& test) {
        std::string name;
        for (const char ch : std::string(test.param.moment))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

}  // namespace
}  // namespace velm

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace velm {
namespace {

// An application file on the terminal: one line per CR LF line, in UTF-8;
// the code page's pictures for control codes keep a stray byte from acting
// on the terminal.
TEST(TerminalLines, OneTerminalLinePerFileLine) {
    const struct {
        std::string file;
        std::string terminal;
    } cases[] = {
        {"", ""},
        {"Alias: \r\n\r\nend\r\n", "Alias: \n\nend\n"},
        {"caf\x82\r\n", "caf\xC3\xA9\n"},  // code page 437 to UTF-8
        {"a\rb\nc\r\n",
         "a\xE2\x99\xAA"
         "b\xE2\x97\x99"
         "c\n"},  // lone CR and LF are pictures
        {"esc\x1b[2J\r\n", "esc\xE2\x86\x90[2J\n"},
        {std::string("n\0l\r\n", 5), "n l\n"},  // NUL shows as a blank, as on the screen
        {"no end", "no end\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalLines(c.file), c.terminal) << c.file;
}

}  // namespace
}  // namespace velm

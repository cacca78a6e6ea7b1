// The docs' lists of the named keys are the key table's: README and the
// driver's manual page name every key of it, in its order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "state/key_table.h"

namespace velm {
namespace {

// The file with every run of white space as one space, as a reader sees it.
std::string ReadFlat(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    std::string flat;
    for (const char c : text.str()) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && (flat.empty() || flat.back() == ' ')) continue;
        flat += space ? ' ' : c;
    }
    return flat;
}

bool IsFunctionKey(std::string_view token) {
    return token.size() >= 2 && token[0] == 'F' && token[1] >= '0' && token[1] <= '9';
}

// The tokens in the table's order, the function keys as one range from the
// first to the last, written with `range` between them.
std::string KeyList(const std::string& range) {
    std::string list, first, last;
    int functionKeys = 0;
    for (const NamedKey& named : kNamedKeys) {
        if (IsFunctionKey(named.token)) {
            // A range says F1 to Fn, so the table must hold them all, in order.
            // Appended, not "F" + ...: GCC 12 warns falsely at -O3.
            std::string expected = "F";
            expected += std::to_string(++functionKeys);
            EXPECT_EQ(named.token, expected);
            (first.empty() ? first : last) = named.token;
            continue;
        }
        EXPECT_TRUE(first.empty()) << named.token
                                   << " after the function keys: the docs' range would hide it";
        if (!list.empty()) list += ' ';
        list += named.token;
    }
    return list + " " + first + range + last;
}

TEST(KeyTable, DocsNameEveryKey) {
    const std::string readme = ReadFlat(VELM_SOURCE_DIR "/README.md");
    const std::string want = "Named keys: `" + KeyList("`..`") + "`, with the prefixes";
    EXPECT_NE(readme.find(want), std::string::npos) << "README.md should say: " << want;

    const std::string manual = ReadFlat(VELM_SOURCE_DIR "/dist/velmapp-headless.1.in");
    const std::string wantManual = ".B " + KeyList(" ... ") + " Named keys, with the prefixes";
    EXPECT_NE(manual.find(wantManual), std::string::npos) << "the manual should say: " << wantManual;
}

}  // namespace
}  // namespace velm

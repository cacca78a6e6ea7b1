// The driver's key script: what quoted text types, what it refuses, waits
// and comments.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/headless/key_script.h"

namespace velm {
namespace {

// The codes the script types, in order.
std::vector<int> Typed(const std::string& script) {
    auto parsed = ParseKeyScript(script);
    const auto* error = std::get_if<ScriptError>(&parsed);
    if (error) ADD_FAILURE() << script << ": line " << error->line << ": " << error->message;
    std::vector<int> codes;
    if (error) return codes;
    for (const ScriptEvent& event : std::get<KeyScript>(parsed).events)
        for (const Key& key : event.keys)
            for (const char c : key.text) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

struct TypedCase {
    const char* script;
    std::vector<int> codes;
};

TEST(KeyScript, QuotedTextTypes) {
    const TypedCase cases[] = {
        {R"("\"")", {'"'}},
        {R"("\\")", {'\\'}},
        {R"("a\"b\\c")", {'a', '"', 'b', '\\', 'c'}},
        {R"("a\b\n")", {'a', '\\', 'b', '\\', 'n'}},  // other backslashes are themselves
        {R"("\\" "x")", {'\\', 'x'}},                 // an escaped backslash does not escape the quote
        {"\"\u263A\u263B\u2665\u266A\u25BC\"", {1, 2, 3, 13, 31}},  // the pictures of codes 1 to 31
        {"\"\u2302\u00E9\u2591\u00A0\"", {127, 130, 176, 255}},
        {"\"\t\"", {9}},  // a control character itself keeps its code
        {"\"a#b\" Tab # Esc\nEnter", {'a', '#', 'b', '\t', '\r'}},
        {"\"x\"# after a closing quote\nTab", {'x', '\t'}},
    };
    for (const TypedCase& c : cases) EXPECT_EQ(Typed(c.script), c.codes) << c.script;
}

struct RefusedCase {
    std::string script;
    int line;
    const char* token;
    const char* message;
};

TEST(KeyScript, RefusesWithLineAndToken) {
    const RefusedCase cases[] = {
        {"\"\xC0\x80\"", 1, "\"\xC0\x80\"", "not UTF-8"},          // overlong NUL
        {"Tab\n\"a\xC1\xA1\"", 2, "\"a\xC1\xA1\"", "not UTF-8"},   // overlong 'a'
        {"\"\xE0\x80\xAF\"", 1, "\"\xE0\x80\xAF\"", "not UTF-8"},  // overlong '/'
        {"\"\xF0\x82\x82\xAC\"", 1, "\"\xF0\x82\x82\xAC\"", "not UTF-8"},
        {"\"\xED\xA0\x80\"", 1, "\"\xED\xA0\x80\"", "not UTF-8"},  // a surrogate
        {"\"\xED\xBF\xBF\"", 1, "\"\xED\xBF\xBF\"", "not UTF-8"},
        {"\"\xF4\x90\x80\x80\"", 1, "\"\xF4\x90\x80\x80\"", "not UTF-8"},  // past U+10FFFF
        {"\"\xF7\xBF\xBF\xBF\"", 1, "\"\xF7\xBF\xBF\xBF\"", "not UTF-8"},
        {"\"\xE2\x98\"", 1, "\"\xE2\x98\"", "not UTF-8"},  // cut short
        {"\"\x80\"", 1, "\"\x80\"", "not UTF-8"},
        {"\"\xFF\"", 1, "\"\xFF\"", "not UTF-8"},
        {"\"\xF0\x9F\x98\x80\"", 1, "\"\xF0\x9F\x98\x80\"", "code page 437 lacks"},
        {std::string("\"a\0b\"", 5), 1, "\"a", "NUL"},
        {"\"abc\\\"", 1, "\"abc\\\"", "unclosed"},
        {"wait 2147483648", 1, "2147483648", "wait takes"},
        {"wait 99999999999999999999", 1, "99999999999999999999", "wait takes"},
        {"wait -1", 1, "-1", "wait takes"},
        {"Tab#x", 1, "Tab#x", "unknown token"},
    };
    for (const RefusedCase& c : cases) {
        const std::string& script = c.script;
        auto parsed = ParseKeyScript(script);
        const auto* error = std::get_if<ScriptError>(&parsed);
        ASSERT_NE(error, nullptr) << script;
        EXPECT_EQ(error->line, c.line) << script;
        EXPECT_EQ(error->token.substr(0, std::string(c.token).size()), c.token) << script;
        EXPECT_NE(error->message.find(c.message), std::string::npos) << script << ": " << error->message;
    }
}

TEST(KeyScript, WaitTakesUpTo2147483647Ticks) {
    auto parsed = ParseKeyScript("wait 2147483647 Tab wait 0000000000002 Esc");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const auto& events = std::get<KeyScript>(parsed).events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].tick, 2147483647);
    EXPECT_EQ(events[1].tick, 2147483647LL + 1 + 2);
}

}  // namespace
}  // namespace velm

// The driver's `to NAME`: the Tabs it presses are the ones a script would
// spell out, at the same ticks, even while keys typed ahead still wait; it
// refuses what no Tab reaches.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/startup.h"
#include "forms/focus_order.h"
#include "platform/headless/focus_follower.h"
#include "test_machine.h"

namespace velm {
namespace {

// Everything a run leaves that a key's tick could change.
struct Outcome {
    explicit Outcome(const std::string& script) : machine(script) {
        try {
            RunProgram(*machine.app);
        } catch (const HeadlessStop& stop) {
            reason = stop.reason;
            exitCode = stop.exitCode;
        }
        standing = test::Standing(*machine.app);
        for (const HelpRecord& h : machine.platform.help())
            help += std::to_string(h.tick) + " " + h.text + "\n";
        for (const ToneRecord& t : machine.platform.tones()) tones += std::to_string(t.tick) + " ";
        raw = machine.platform.captureRaw();
    }
    test::Machine machine;
    std::string reason, standing, help, tones, raw;
    int exitCode = 0;
};

struct SameCase {
    const char* tabs;
    const char* moves;
};

TEST(ScriptMoves, PressTheTabsTheScriptWouldSpellOut) {
    // The Tabs spelt out pass no field a form could gain after its last box
    // (form 1's next button is reached back from the alias).
    const SameCase cases[] = {
        // typed during the intro, so that the keys wait in the buffer
        {"\"Neo\" Tab \"ab\" Tab Tab Tab Tab \"x\"", "\"Neo\" to text2 \"ab\" to text6 \"x\""},
        {"S-Tab Enter Tab Enter", "S-to picture1 Enter Tab Enter"},
        {"wait 115 \"a\" S-Tab Enter \"b\"", "wait 115 \"a\" S-to picture1 Enter \"b\""},
        // across the forms; a move already there presses nothing and takes no tick
        {"S-Tab Enter Tab Tab Tab Tab Tab Tab \"4\" Tab Tab Tab Tab Tab Enter \"p\"",
         "S-to picture1 Enter to check1 to text7 \"4\" to picture2 Enter to check7 \"p\""},
        {"S-Tab Enter S-Tab Enter Enter Tab Tab",
         "S-to picture1 Enter S-to picture3 Enter to picture1 Enter to check1 Tab"},
        // one a tick, with the program reading each as it comes
        {"wait 120 Tab Tab \"z\" wait 3 Tab", "wait 120 to text3 \"z\" wait 3 to text4"},
    };
    for (const SameCase& c : cases) {
        const Outcome tabs(c.tabs), moves(c.moves);
        EXPECT_EQ(moves.reason, tabs.reason) << c.moves;
        EXPECT_EQ(moves.standing, tabs.standing) << c.moves;
        EXPECT_EQ(moves.help, tabs.help) << c.moves;
        EXPECT_EQ(moves.tones, tabs.tones) << c.moves;
        EXPECT_TRUE(moves.raw == tabs.raw) << c.moves;
    }
}

struct RefusedCase {
    const char* script;
    const char* reason;
};

// The driver's platform refuses them at the program's first call; the
// driver refuses them before the start (tests/cli/script_errors.sh).
TEST(ScriptMoves, StopWhereNoTabGoes) {
    const RefusedCase cases[] = {
        {"Tab\nto check1", "line 2: to check1: not on form 1, where the focus is"},
        {"S-to picture1 Enter S-to picture2 Enter S-to picture4 Enter to picture6 Enter to text1",
         "line 1: to text1: the forms are over"},
        {"\"x\" Esc to text2", "line 1: to text2: the forms are over"},
        {"to label1", "line 1: to label1: no control has that name"},
    };
    for (const RefusedCase& c : cases) {
        HeadlessOptions options;
        options.script = std::get<KeyScript>(ParseKeyScript(c.script));
        HeadlessPlatform platform(std::move(options));
        App app(platform);
        try {
            RunProgram(app);
            ADD_FAILURE() << c.script << ": ran";
        } catch (const HeadlessStop& stop) {
            EXPECT_EQ(stop.reason, c.reason) << c.script;
            EXPECT_EQ(stop.exitCode, 2) << c.script;
        }
    }
}

KeyScript Parsed(const std::string& text) {
    auto parsed = ParseKeyScript(text);
    EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed)) << text;
    return std::holds_alternative<KeyScript>(parsed) ? std::get<KeyScript>(parsed) : KeyScript{};
}

// Spelt out, a script is its Tabs at their ticks: what the driver runs, and
// what --spell-out prints for the page's tests.
TEST(ScriptMoves, SpeltOutAreTheTabsAtTheirTicks) {
    const auto spelt = SpellOutMoves(Parsed("\"ab\" to text3 shot s wait 2 S-to text1 to text1 \"c\""));
    ASSERT_TRUE(std::holds_alternative<KeyScript>(spelt));
    EXPECT_EQ(KeyScriptText(std::get<KeyScript>(spelt)),
              KeyScriptText(Parsed("\"ab\" Tab Tab shot s wait 2 S-Tab S-Tab \"c\"")));
    // after a journal's keys, which the program reads first
    const std::vector<ResumedKey> resumed = {{CharKey(code::kTab), 1}, {CharKey(code::kTab), 1}};
    const auto after = SpellOutMoves(Parsed("to text5"), resumed);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(after));
    EXPECT_EQ(KeyScriptText(std::get<KeyScript>(after)), "Tab\nTab\n");
}

TEST(ScriptMoves, TheFirstMoveThatCannotGoIsTheError) {
    const auto spelt = SpellOutMoves(Parsed("Tab to text1\n\"x\"\nS-to text99 to check0"));
    ASSERT_TRUE(std::holds_alternative<ScriptError>(spelt));
    const ScriptError& error = std::get<ScriptError>(spelt);
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.token, "text99");
    EXPECT_EQ(error.message, "no control has that name");
}

// The names read back as the numbers of the embedded tables, every control
// of every kind, and nothing else is a name.
TEST(ControlNames, NameEveryControlOnce) {
    const FocusFollower follower = StartFollowing();
    const FormTables& forms = follower.forms;
    for (ControlNumber n = 1; n <= ControlTotal(forms); ++n) {
        const std::string name = ControlName(forms, n);
        EXPECT_EQ(ControlNamed(forms, name), n) << name;
    }
    EXPECT_EQ(ControlNamed(forms, "text6"), 6);
    EXPECT_EQ(ControlNamed(forms, "picture1"), forms.textBoxCount + 1);
    EXPECT_EQ(ControlNamed(forms, "check1"), forms.textBoxCount + forms.pictureCount + 1);
    for (const char* bad :
         {"text0", "text06", "text", "text6x", "text+6", "label1", "check8", "picture8", ""})
        EXPECT_FALSE(ControlNamed(forms, bad)) << bad;
    EXPECT_EQ(ControlName(forms, 0), "");
    EXPECT_EQ(ControlName(forms, static_cast<ControlNumber>(ControlTotal(forms) + 1)), "");
}

}  // namespace
}  // namespace velm

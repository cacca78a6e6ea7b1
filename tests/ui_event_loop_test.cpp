// The event loop on the embedded forms, driven by key scripts: the state a
// script leaves when it runs out, or when Escape ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/loaders.h"
#include "app/startup.h"
#include "forms/form_script_parser.h"
#include "platform/key_script.h"
#include "platform/null/null_platform.h"
#include "test_machine.h"
#include "ui/event_loop.h"
#include "ui/form_painter.h"

namespace velm {
namespace {

// Keys typed during the intro wait in the buffer; the loop reads one a pass.
// Each form's next button, reached by name.
const std::string kToForm2 = "to picture1 Enter ";
const std::string kToForm3 = kToForm2 + "to picture2 Enter ";
const std::string kToForm4 = kToForm3 + "to picture4 Enter ";

std::string Repeat(const std::string& token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += token + " ";
    return s;
}

// Runs the whole program until the script runs out (or Escape ends it).
struct Session {
    // `rush`: keys ahead of an Escape are dispatched at once, as the window does.
    explicit Session(const std::string& script, bool rush = false) : machine(script) {
        // The machine would run a script it cannot read as no keys at all.
        if (!std::holds_alternative<KeyScript>(ParseKeyScript(script)))
            throw std::invalid_argument("unreadable key script: " + script);
        if (rush) machine.platform.rushBeforeEscape();
        try {
            exitCode = RunProgram(app);
        } catch (const HeadlessStop&) {
            stopped = true;
        }
    }
    test::Machine machine;
    App& app = *machine.app;
    bool stopped = false;
    int exitCode = -1;
};

TEST(EventLoop, TabAndShiftTabOrderOnForm2) {
    const std::vector<std::string> order = {"check1", "check2",   "check3",   "check4", "check5",
                                            "check6", "text7",    "text8",    "text9",  "text10",
                                            "text11", "picture2", "picture3", "check1"};
    for (int n = 0; n < static_cast<int>(order.size()); ++n) {
        Session forward(kToForm2 + Repeat("Tab", n));
        ASSERT_TRUE(forward.stopped);
        EXPECT_EQ(forward.app.currentForm, 2);
        EXPECT_EQ(forward.app.focusNumber, test::Named(forward.app, order[static_cast<std::size_t>(n)]))
            << n << " Tabs";
        Session back(kToForm2 + Repeat("S-Tab", n));
        EXPECT_EQ(back.app.focusNumber,
                  test::Named(back.app, order[order.size() - 1 - static_cast<std::size_t>(n)]))
            << n << " Shift+Tabs";
    }
}

TEST(EventLoop, ButtonsChangeFormsAndRememberTheButtonThatLeft) {
    struct Case {
        std::string script;
        std::int16_t form;
        const char* focus;
    };
    const Case cases[] = {
        {"", 1, "text1"},
        {kToForm2, 2, "check1"},
        {kToForm2 + "S-Tab Enter", 1, "picture1"},  // prev of form 2, back on next of form 1
        {kToForm2 + "S-Tab Enter Enter", 2, "picture3"},
        {kToForm3, 3, "check7"},
        {kToForm3 + "S-Tab Enter", 2, "picture2"},
        {kToForm4, 4, "text16"},
        {kToForm4 + "S-Tab Enter", 3, "picture4"},
        {kToForm4 + "S-Tab Enter Enter", 4, "picture7"},
    };
    for (const Case& c : cases) {
        Session run(c.script);
        EXPECT_EQ(run.app.currentForm, c.form) << c.script;
        EXPECT_EQ(run.app.focusNumber, test::Named(run.app, c.focus)) << c.script;
    }
    Session run(kToForm2 + "S-Tab Enter");
    const auto named = [&](const char* name) { return test::Named(run.app, name); };
    EXPECT_EQ(run.app.forms.formFocus, (std::vector<std::int16_t>{0, named("picture1"), named("picture3"),
                                                                  named("check7"), named("text16")}));
}

TEST(EventLoop, EnterTogglesTheFocusedCheckBox) {
    Session once(kToForm2 + "Enter");
    EXPECT_EQ(once.app.forms.checks[1].value, -1);
    EXPECT_EQ(once.app.forms.checks[1].redraw, 0);
    Session twice(kToForm2 + "Enter Enter");
    EXPECT_EQ(twice.app.forms.checks[1].value, 0);
    // Values outlive a form change.
    Session kept(kToForm2 + "to check2 Enter to picture2 Enter S-to picture5 Enter");
    EXPECT_EQ(kept.app.currentForm, 2);
    EXPECT_EQ(kept.app.forms.checks[2].value, -1);
    EXPECT_EQ(kept.app.forms.checks[1].value, 0);
}

TEST(EventLoop, KeysWithoutMeaningChangeNothing) {
    // On a check box and on a picture: letters, editing keys, Down, PgUp, F1.
    for (const std::string& at : {kToForm2, kToForm2 + "S-Tab "}) {
        Session plain(at);
        Session keyed(at + "\"x\" BS Del Left Right Home End Down PgUp PgDn F1 Up");
        EXPECT_EQ(keyed.app.currentForm, plain.app.currentForm);
        EXPECT_EQ(keyed.app.focusNumber, plain.app.focusNumber);
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(keyed.app.forms.checks[static_cast<std::size_t>(i)].value, 0);
    }
}

TEST(EventLoop, ArrivingAtATextBoxAnchorsAtTheEndOfItsSelection) {
    // Box 5 starts with its preset of 13 characters selected.
    Session tab("to text5");
    EXPECT_EQ(tab.app.focusNumber, test::Named(tab.app, "text5"));
    EXPECT_EQ(tab.app.editing.selectionAnchor, 13);
    Session past("to text6");
    EXPECT_EQ(past.app.focusNumber, test::Named(past.app, "text6"));
    EXPECT_EQ(past.app.editing.selectionAnchor, 0);
    Session back("to text6 S-to text5");
    EXPECT_EQ(back.app.focusNumber, test::Named(back.app, "text5"));
    EXPECT_EQ(back.app.editing.selectionAnchor, 13);
}

const TextBox& BoxNamed(const Session& s, const char* name) {
    return s.app.forms.textBoxes[static_cast<std::size_t>(test::Named(s.app, name))];
}

std::string BoxText(const Session& s, const char* name) {
    return std::string(BoxNamed(s, name).text.trimmed());
}

TEST(EventLoop, TabNormalisesANumericBoxShiftTabDoesNot) {
    // Box 4 (age, 10..40) starts as 17 with the caret before it.
    EXPECT_EQ(BoxText(Session("to text4 \"2\" Tab"), "text4"), "40");
    EXPECT_EQ(BoxText(Session("to text4 \"2\" S-Tab"), "text4"), "217");
    EXPECT_EQ(BoxText(Session("to text4 Del Del Tab"), "text4"), "10");
    // Box 7 on form 2, alone between the check boxes and the boxes 8 to 11.
    EXPECT_EQ(BoxText(Session(kToForm2 + "to text7 \"1.5\" Tab"), "text7"), "2");
}

TEST(EventLoop, TheTextBoxSeesTheShiftOfTheKeyItHandles) {
    Session s("\"abc\" S-Left S-Left");
    const TextBox& box = s.app.forms.textBoxes[1];
    EXPECT_EQ(box.selstart, 1);
    EXPECT_EQ(box.sellength, 2);
    EXPECT_EQ(s.app.editing.selectionAnchor, 1);
}

// Typing inside the last word of a full essay box pushes it to a sixth row:
// the pass after the key scrolls the window one row; Home brings it back.
TEST(EventLoop, TheEssayBoxKeepsTheCaretRowInView) {
    const std::string full = kToForm4 + Repeat("\"aaaaa \"", 50) + "Left Left Left \"xy\" ";
    Session down(full);
    const TextBox& box = BoxNamed(down, "text16");
    EXPECT_EQ(box.topLine, 1);
    EXPECT_EQ(box.layout.caretRow, 5);
    EXPECT_EQ(box.redraw, 0);
    Session up(full + "Home");
    EXPECT_EQ(BoxNamed(up, "text16").topLine, 0);
    EXPECT_EQ(BoxNamed(up, "text16").layout.caretRow, 1);
}

TEST(EventLoop, EscapeAbortsOnEveryForm) {
    for (const std::string& at : {std::string(), kToForm2, kToForm3, kToForm4}) {
        Session run(at + "Esc");
        EXPECT_FALSE(run.stopped) << at;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.machine.platform.mode(), DisplayMode::Text);
        EXPECT_EQ(run.machine.platform.text().rowText(18).substr(0, 24), "velmire.appgen: aborted.");
    }
}

TEST(EventLoop, EscapeEndsThePassAfterItsTickWait) {
    // The intro ends at tick 111; the first pass reads Escape and waits one tick.
    Session run("Esc");
    EXPECT_EQ(run.machine.platform.clock(), 112);
    EXPECT_EQ(run.app.scrollInCount, 1);
}

// Keys typed during the intro wait for the loop; behind them an Escape.
// Dispatched at once, they leave the forms as one a tick would, the essay's
// view included (two pastes take the caret rows below it, and the Escape
// comes while the view still moves), and the Escape acts in the first pass.
TEST(EventLoop, KeysAheadOfAnEscapeAreDispatchedAtOnce) {
    const std::string keys = "\"Neo\" S-Left S-Left C-c to text2 C-v S-to text1 " + kToForm4 +
                             Repeat("\"lorem ipsum \"", 20) +
                             "S-Home C-c End C-v C-v Home \"x\" End Up S-Up C-x Up ";
    Session slow(keys + "Esc");
    Session rushed(keys + "Esc", true);
    ASSERT_FALSE(slow.stopped);
    ASSERT_FALSE(rushed.stopped);
    EXPECT_EQ(test::Standing(rushed.app), test::Standing(slow.app));
    EXPECT_EQ(rushed.machine.platform.text().rowText(18), slow.machine.platform.text().rowText(18));
    EXPECT_GT(slow.machine.platform.clock(), 112 + 250);
    EXPECT_EQ(rushed.machine.platform.clock(), 112) << "the Escape waited for the keys before it";
}

// A quit among them goes on as quit does: the same file.
TEST(EventLoop, AQuitAheadOfAnEscapeFinishes) {
    const std::string keys =
        "\"ab\" to text2 \"cd\" S-to text1 " + kToForm4 + "\"an essay\" to picture6 Enter \"zz\" Esc";
    std::string files[2];
    for (const bool rush : {false, true}) {
        char pattern[] = "/tmp/velm-rush-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::filesystem::path home = std::filesystem::current_path();
        std::filesystem::current_path(pattern);
        Session run(keys, rush);
        EXPECT_EQ(run.exitCode, 0);
        std::ifstream file("velm-cd.app", std::ios::binary);
        files[rush] = std::string(std::istreambuf_iterator<char>(file), {});
        std::filesystem::current_path(home);
        std::filesystem::remove_all(pattern);
    }
    EXPECT_NE(files[0].find("an essay"), std::string::npos);
    EXPECT_EQ(files[1], files[0]);
}

TEST(EventLoop, ScrollInForEightyPassesThenRain) {
    Session run("wait 300 Esc");
    EXPECT_EQ(run.app.scrollInCount, 80);
}

// A resume on a machine whose clock stands and is counted: every pass of
// the event loop reads it, so its readings tell how many passes ran. The
// first pass after the resume ends the run.
struct ResumeDone {};
class CountingPlatform : public NullPlatform {
public:
    explicit CountingPlatform(const std::string& journal) : keys_(ParseJournal(journal).keys) {}
    std::vector<ResumedKey> takeResumedKeys() override { return std::move(keys_); }
    std::int64_t clock() override {
        ++reads;
        return 0;
    }
    std::optional<Key> pollKey() override { throw ResumeDone{}; }
    int reads = 0;

private:
    std::vector<ResumedKey> keys_;
};

struct Resumed {
    explicit Resumed(const std::string& journal) : platform(journal) {
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
        app.currentForm = 1;
        PaintForm(app.assets, app.forms, 1, app.formBuffer);
        app.focusNumber = app.forms.formFocus[1];
        platform.reads = 0;
        EXPECT_THROW(RunEventLoop(app), ResumeDone);
    }
    CountingPlatform platform;
    App app{platform};
};

// The passes a key waited for cost one step of the view, however many: a
// journal that sends the caret of a full essay to its start and its end,
// each after the longest wait, resumes in a few passes a key, and stands
// as with waits just long enough for the view to reach the caret.
TEST(EventLoop, AResumeTakesTheWaitsOfAKeyAtOnce) {
    const std::string essay =
        test::SpeltOut(kToForm4) + "\"lorem ipsum dolor sit amet \" " + Repeat("S-Home C-c End C-v", 11);
    auto journal = [&](const std::string& wait, int pairs) {
        return essay + Repeat(wait + " Home " + wait + " End", pairs) + wait + " Home " + wait + " Up\n";
    };
    const Resumed some(journal("wait 2147483647", 10));
    const Resumed more(journal("wait 2147483647", 20));
    const std::size_t essay16 = static_cast<std::size_t>(test::Named(more.app, "text16"));
    EXPECT_EQ(more.app.forms.longTexts[essay16].size(), 32000u);
    EXPECT_LE(more.platform.reads - some.platform.reads, 20 * 4) << "clock reads for 20 more keys";

    const Resumed enough(journal("wait 800", 20));  // the essay has 681 rows
    EXPECT_EQ(test::Standing(more.app), test::Standing(enough.app));
    EXPECT_EQ(more.app.forms.textBoxes[essay16].topLine, 0);
    EXPECT_TRUE(more.app.formBuffer.bytes == enough.app.formBuffer.bytes);
}

// The form change falls back to the form's lowest control when its formFocus
// entry names none of its own.
TEST(EventLoop, FormChangeFallsBackToTheLowestControlOfTheForm) {
    for (const int stale : {0, 1, 31}) {
        test::Machine machine;
        App& app = *machine.app;
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
        app.currentForm = 1;
        app.focusNumber = test::Named(app, "picture1");
        app.forms.formFocus[2] = static_cast<std::int16_t>(stale);
        machine.platform.pressKey(Key{"\r"});
        EXPECT_THROW(RunEventLoop(app), HeadlessStop);  // the keys ran out
        EXPECT_EQ(app.currentForm, 2);
        EXPECT_EQ(app.focusNumber, test::Named(app, "text7")) << "entry " << stale;
        EXPECT_EQ(app.blink.blinkControl, test::Named(app, "text7"));
    }
}

// A paste may carry a one-row box's text past its frame; once the text is
// shorter, the strip right of the frame shows what a repaint of the form
// shows there: no stale text or caret, and the labels it covered back.
TEST(EventLoop, TheStripRightOfAOneRowBoxFollowsItsText) {
    struct Case {
        std::string before, after;  // the strip is inked after `before`
        const char* box;
    };
    const std::string thirty = R"("abcdefghijklmnopqrstuvwxyz0123" )";
    const Case cases[] = {
        {thirty + "S-Home C-c End C-v ", "BS BS", "text1"},
        // Box 2's label "initials: [    ]" closes right of its frame.
        {R"("abcdefgh" S-Home C-c to text2 C-v )", "BS BS BS BS BS", "text2"},
        {kToForm2 + R"(to text8 "-2000000000.5" S-Home C-x S-to text7 C-v )", "Tab", "text7"},
    };
    for (const Case& c : cases) {
        const auto strip = [&](const Session& run) {
            const TextBox& b = BoxNamed(run, c.box);
            std::vector<std::uint8_t> pixels;
            for (int y = b.y; y < b.y + 10; ++y)
                for (int x = b.x + 6 * b.width + 3; x < kScreenWidth; ++x)
                    pixels.push_back(run.app.formBuffer.at(x, y));
            return pixels;
        };
        Session inked(c.before);
        ASSERT_TRUE(inked.stopped);
        const std::vector<std::uint8_t> past = strip(inked);
        ASSERT_NE(std::count(past.begin(), past.end(), 0), static_cast<long>(past.size())) << c.before;

        Session run(c.before + c.after);
        ASSERT_TRUE(run.stopped);
        Session repainted(c.before + c.after);
        ClearBuffer(repainted.app.formBuffer);
        PaintForm(repainted.app.assets, repainted.app.forms, repainted.app.currentForm,
                  repainted.app.formBuffer);
        EXPECT_EQ(strip(run), strip(repainted)) << c.before << c.after;
    }
}

}  // namespace
}  // namespace velm

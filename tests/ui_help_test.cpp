// The help's words: why a box refused a key, from the rule that refused it,
// and the focused control's line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text_box_fixture.h"
#include "ui/control_description.h"
#include "ui/help.h"
#include "ui/multi_line_text_box.h"

namespace velm::test {
namespace {

std::string Typed(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct RefusalCase {
    const char* name;
    int box;
    std::string clipboard;  // set first
    std::string keys;       // then these, all taken
    std::string last;       // the key looked at
    std::string reason;     // "" for a key taken whole
};

const RefusalCase kRefusals[] = {
    {"LetterInANumber", 4, "", "", Typed("x"), "age takes only digits, - or ."},
    {"MinusInsideANumber", 4, "", "End", Typed("-"), "age takes - only at the start"},
    {"MinusFirstTaken", 4, "", "Home", Typed("-"), ""},
    {"DigitTaken", 4, "", "End", Typed("5"), ""},
    {"OutsideTheCharset", 5, "", "", Typed("x"), "sex takes only m or f"},
    {"InTheCharset", 5, "", "", Typed("M"), ""},
    {"ClassesAndOthers", 2, "", "", Typed("+"), "initials takes only letters, digits, - or _"},
    {"PlusInThePhoneNumber", 13, "", "", Typed("+"), "phone number takes only digits or -"},
    {"BoxAtItsWidth", 2, "", Typed("abc"), Typed("d"), "initials: full, 3 characters"},
    // Trailing blanks took the caret to the box's edge.
    {"CaretAtTheEdge", 6, "", Typed("a" + std::string(29, ' ')), Typed(" "), "country: full, 30 characters"},
    {"EssayAtItsFullFifthRow", 16, "", Typed(Repeat("aaaaa ", 39) + "aaaa"), Typed("b"),
     "the essay is full: 5 rows of 47"},
    {"EssayBlankAtItsFullFifthRow", 16, "", Typed(Repeat("aaaaa ", 39) + "aaaa"), Typed(" "),
     "the essay is full: 5 rows of 47"},
    {"EssayTakesALetter", 16, "", Typed("aaaa"), Typed("b"), ""},
    {"EnterInAnEssayOfOneParagraph", 16, "", Typed("aaaa"), "Enter",
     "the essay takes no Enter: it is one paragraph"},
    {"EssayAtItsLimit", 16, std::string(kLongTextLimit, 'a'), "C-v", Typed("b"),
     "the essay is full: 32000 characters"},
    // A paste obeys no rule of the box; it is cut where the field or the
    // screen ends (38 characters for a box at x 86), or the essay's limit.
    {"PasteCut", 1, std::string(40, 'p'), Typed(std::string(26, 'a')), "C-v",
     "pasted 12 of 40 characters: the box is full"},
    {"PastePushesTheTextOut", 1, std::string(37, 'p'), Typed("abc") + " Home", "C-v",
     "pasted 37 characters: the box is full, 2 after them were cut"},
    {"PasteCutAndTextPushedOut", 1, std::string(40, 'p'), Typed("abc") + " Home", "C-v",
     "pasted 38 of 40 characters: the box is full, 3 after them were cut"},
    {"PasteFits", 1, std::string(38, 'p'), "", "C-v", ""},
    {"PasteCutInTheEssay", 16, std::string(kLongTextLimit + 1, 'p'), "", "C-v",
     "pasted 32000 of 32001 characters: the essay is full"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheirReason) {
    const RefusalCase& c = GetParam();
    TextBoxBench bench;
    bench.app.editing.clipboardText = c.clipboard;
    bench.keys(c.box, c.keys);
    const KeyScript last = Keys(c.last);
    ASSERT_EQ(last.events.size(), 1u);
    ASSERT_EQ(last.events[0].keys.size(), 1u);
    TextBox& box = bench.box(c.box);
    const std::string before = box.height != 0 ? bench.longText(c.box) : bench.text(c.box);
    const KeyOutcome outcome =
        TextBoxKey(box, bench.longText(c.box), bench.app.editing, last.events[0].keys[0]);
    EXPECT_EQ(RefusalText(DescribeControl(bench.app.forms, static_cast<ControlNumber>(c.box)), outcome),
              c.reason);
    // A refused character or Enter leaves the text as it was; a taken one or a paste changes it.
    const std::string after = box.height != 0 ? bench.longText(c.box) : bench.text(c.box);
    const bool refused = !c.reason.empty() && c.last != "C-v";
    EXPECT_EQ(after == before, refused);
}

INSTANTIATE_TEST_SUITE_P(Help, Refusals, testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

// The lines the page's help line says too; the rest of the forms' controls
// are in the driver's help log test.
TEST(HelpLine, SaysWhatTheFocusedControlTakes) {
    TextBoxBench bench;
    FormTables& forms = bench.app.forms;
    forms.checks[1].value = -1;
    const struct {
        const char* control;
        const char* line;
    } cases[] = {
        {"text5", "sex: only m or f."},
        {"text6", "country: up to 30 characters."},
        {"text7", "pieces of art/month: a number of up to 5 characters, rounded by Tab."},
        {"text13", "phone number: up to 15 digits or -."},
        {"text15", "distros, if any: up to 49 characters."},
        {"check1", "do you do ... hirez: ticked. Enter ticks or unticks it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpLine(DescribeControl(forms, Named(forms, c.control))), c.line) << c.control;
    EXPECT_EQ(HelpLine(DescribeControl(forms, 0)), "");
}

}  // namespace
}  // namespace velm::test

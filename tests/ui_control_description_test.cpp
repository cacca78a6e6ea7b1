// What the help and the screen reader's view are told of each control of the
// embedded forms: every fact from the records.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"
#include "ui/control_description.h"

namespace velm {
namespace {

class Described : public ::testing::Test {
protected:
    void SetUp() override {
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
    }
    test::Machine machine;
    App& app = *machine.app;
};

// One line a record, so that a failure shows which fact differs.
std::string Show(const ControlDescription& d) {
    std::ostringstream s;
    s << "kind " << d.kind << " control " << d.control << " form " << d.form << " label '" << d.label << "'";
    s << " number " << d.number << " bounded " << d.bounded << " " << d.minValue << ".." << d.maxValue;
    s << " any " << d.anyCharacter << " letters " << d.letters << " digits " << d.digits << " others '"
      << d.otherCharacters << "'";
    s << " length " << d.maxLength << " rows " << d.rows << "x" << d.rowLength << " locked " << d.rowsLocked
      << " paragraphs " << d.paragraphs;
    s << " text '" << d.text << "' selection " << d.selectionStart << "+" << d.selectionLength;
    s << " caption '" << d.caption << "' ticked " << d.ticked << " function " << d.function;
    return s.str();
}

TEST_F(Described, EveryKindOfControlOfTheForms) {
    const auto N = [&](const char* name) { return test::Named(app, name); };
    constexpr std::int32_t kBound = kNumberBound;
    const ControlDescription cases[] = {
        {.kind = kTextBoxKind, .control = N("text1"), .form = 1, .label = "alias:", .maxLength = 36},
        // The bracket of blanks in the caption frames the field; letters and digits as classes.
        {.kind = kTextBoxKind,
         .control = N("text2"),
         .form = 1,
         .label = "initials:",
         .anyCharacter = false,
         .letters = true,
         .digits = true,
         .otherCharacters = "-_",
         .maxLength = 3},
        {.kind = kTextBoxKind,
         .control = N("text4"),
         .form = 1,
         .label = "age:",
         .number = true,
         .bounded = true,
         .minValue = 10,
         .maxValue = 40,
         .maxLength = 36,
         .text = "17"},
        // Either case of a letter is one character of the set.
        {.kind = kTextBoxKind,
         .control = N("text5"),
         .form = 1,
         .label = "sex:",
         .anyCharacter = false,
         .otherCharacters = "mf",
         .maxLength = 13,
         .text = "(yes please!)",
         .selectionLength = 13},
        {.kind = kTextBoxKind, .control = N("text6"), .form = 1, .label = "country:", .maxLength = 30},
        // A number box without bounds in the script.
        {.kind = kTextBoxKind,
         .control = N("text7"),
         .form = 2,
         .label = "pieces of art/month:",
         .number = true,
         .minValue = -kBound,
         .maxValue = kBound,
         .maxLength = 5},
        {.kind = kTextBoxKind,
         .control = N("text13"),
         .form = 3,
         .label = "phone number:",
         .anyCharacter = false,
         .digits = true,
         .otherCharacters = "-",
         .maxLength = 15},
        // No label on its row: the one above it, not the country box's beyond it.
        {.kind = kTextBoxKind,
         .control = N("text15"),
         .form = 3,
         .label = "distros, if any:",
         .maxLength = 49},
        // The two rows above the essay read as one.
        {.kind = kTextBoxKind,
         .control = N("text16"),
         .form = 4,
         .label = "please write a four-line essay on why you wish to join velmire:",
         .rows = 5,
         .rowLength = 47,
         .rowsLocked = true},
        {.kind = kPictureKind, .control = N("picture1"), .form = 1, .function = kButtonNext},
        {.kind = kPictureKind, .control = N("picture3"), .form = 2, .function = kButtonPrev},
        {.kind = kPictureKind, .control = N("picture6"), .form = 4, .function = kButtonQuit},
        {.kind = kCheckBoxKind,
         .control = N("check1"),
         .form = 2,
         .label = "do you do ...",
         .caption = "hirez"},
        {.kind = kCheckBoxKind,
         .control = N("check6"),
         .form = 2,
         .label = "do you do ...",
         .caption = "menus"},
        {.kind = kCheckBoxKind,
         .control = N("check7"),
         .form = 3,
         .label = "do you run a board?",
         .caption = "yes"}};
    for (const ControlDescription& expected : cases)
        EXPECT_EQ(Show(DescribeControl(app.forms, expected.control)), Show(expected));
}

TEST_F(Described, TheAnswersAsTyped) {
    FormTables& f = app.forms;
    TextBox& alias = f.textBoxes[1];
    alias.text.assign("zaphod");
    alias.selstart = 1;
    alias.sellength = 3;
    const ControlDescription a = DescribeControl(f, 1);
    EXPECT_EQ(a.text, "zaphod");
    EXPECT_EQ(a.selectionStart, 1);
    EXPECT_EQ(a.selectionLength, 3);

    f.checks[7].value = -1;
    EXPECT_TRUE(DescribeControl(f, test::Named(f, "check7")).ticked);

    // The essay: its long text, not the field the one-row boxes use.
    f.longTexts[16] = "why\rnot";
    f.textBoxes[16].selstart = 4;
    const ControlDescription e = DescribeControl(f, 16);
    EXPECT_EQ(e.text, "why\rnot");
    EXPECT_EQ(e.selectionStart, 4);
}

TEST_F(Described, NumbersThatNameNoControl) {
    for (const int n : {0, -1, ControlTotal(app.forms) + 1, 400})
        EXPECT_EQ(DescribeControl(app.forms, static_cast<ControlNumber>(n)).kind, kNoKind) << n;
}

// A form of its own: a label on a row beside another control is that
// control's; a label further left on the box's own row is passed over for
// the nearer one.
TEST(DescribedByHand, LabelsBelongToTheirRows) {
    FormTables f;
    f.formCount = 1;
    f.labelCount = 3;
    f.textBoxCount = 2;
    f.labels.resize(4);
    f.textBoxes.resize(3);
    f.longTexts.resize(3);
    const struct {
        int x, y;
        const char* caption;
    } labels[] = {{0, 0, ""}, {20, 20, "name:"}, {20, 40, "far"}, {60, 40, "near  [  ] "}};
    for (int i = 1; i <= 3; ++i) {
        Label& l = f.labels[static_cast<std::size_t>(i)];
        l.form = 1, l.x = static_cast<std::int16_t>(labels[i].x),
        l.y = static_cast<std::int16_t>(labels[i].y);
        l.caption.assign(labels[i].caption);
    }
    for (TextBox& box : f.textBoxes) box.form = 1, box.width = 10;
    f.textBoxes[1].x = 80, f.textBoxes[1].y = 20;
    f.textBoxes[2].x = 20, f.textBoxes[2].y = 30;
    f.textBoxes[2].charset.assign("ab");
    EXPECT_EQ(DescribeControl(f, 2).label, "");  // "name:" is the first box's
    EXPECT_EQ(DescribeControl(f, 2).otherCharacters, "ab");
    f.textBoxes[2].y = 40;
    f.textBoxes[2].x = 100;
    EXPECT_EQ(DescribeControl(f, 2).label, "near");
}

}  // namespace
}  // namespace velm

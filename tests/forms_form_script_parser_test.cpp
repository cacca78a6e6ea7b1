// The parser's reading rules, item by item.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "form_script_items.h"

namespace velm {
namespace {

using Items = std::vector<std::string>;

// A definition with a few of each control, around the items of form 1.
Items InForm1(const Items& items) {
    Items script = {"begin def", "forms 2",  "textboxes 3", "pictures 2",
                    "labels 3",  "checks 2", "begin form1"};
    script.insert(script.end(), items.begin(), items.end());
    script.insert(script.end(), {"end form", "end def"});
    return script;
}

std::string Blanked(std::string s) {
    s.resize(64, ' ');
    return s;
}

TEST(ScriptText, LowerOutsideQuotes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"CAPTION 'ABC'", "caption 'abc'"},
        {"A\"BC\"D\"EF\"G", "a\"BC\"d\"EF\"g"},
        {"\"\"X", "\"\"x"},
        {"AB\"CD", "ab\"CD"},                      // an unclosed double quote protects the rest
        {"\xC4\xB3\xDB@[`{", "\xC4\xB3\xDB@[`{"},  // only A to Z change
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LowerOutsideQuotes(c.in), c.out) << c.in;
}

TEST(ScriptText, FirstWord) {
    EXPECT_EQ(FirstWord("begin form1"), "begin");
    EXPECT_EQ(FirstWord("end"), "end");
    EXPECT_EQ(FirstWord(" x 5"), "");
    EXPECT_EQ(FirstWord(""), "");
}

// The lenient number reader, through an x item.
TEST(ScriptNumbers, SixteenBit) {
    const struct {
        std::string argument;
        std::int16_t x;
    } cases[] = {
        {"20.5", 20},
        {"21.5", 22},
        {"-20.5", -20},
        {"-21.5", -22},
        {"0.5", 0},
        {"1.5", 2},
        {"20.500001", 21},
        {".5", 0},
        {".51", 1},
        {"5.", 5},
        {"+3", 3},
        {"-0", 0},
        {"  7abc", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"--1", 0},
        {"1 2", 1},
        {"2.5e1", 25},
        {"1e", 1},
        {"1e+", 1},
        {"1E2", 100},
        {"15e-1", 2},
        {"25E-1", 2},
        {"99999", 32767},
        {"-99999", -32768},
        {"32767.5", 32767},
        {"-32768.5", -32768},
        {"1e400", 32767},
        {"-1e400", -32768},
        {"1e-400", 0},
        {"1e99999999999999999999", 32767},
        {"0.0000000000000000000000000001e28", 1},
        {std::string(5000, '9'), 32767},
        {std::string(5000, '0') + "12", 12},
        {"12." + std::string(5000, '0') + "1", 12},
        {"0." + std::string(5000, '0') + "5e5001", 5},
    };
    test::ScriptRun run;
    for (const auto& c : cases) {
        const FormTables& f = run.parse(InForm1({"begin label1", "x " + c.argument, "end"}));
        EXPECT_EQ(f.labels[1].x, c.x) << "x " << c.argument.substr(0, 40);
    }
}

TEST(ScriptNumbers, ThirtyTwoBitBounds) {
    const struct {
        std::string argument;
        std::int32_t value;
    } cases[] = {
        {"2000000000", 2000000000}, {"2147483646.5", 2147483646},     {"2147483647.5", 2147483647},
        {"3000000000", 2147483647}, {"-3000000000", -2147483647 - 1}, {"-2147483648.5", -2147483647 - 1},
        {"70000", 70000},
    };
    test::ScriptRun run;
    for (const auto& c : cases) {
        const FormTables& f =
            run.parse(InForm1({"begin text1", "minval " + c.argument, "maxval " + c.argument, "end"}));
        EXPECT_EQ(f.textBoxes[1].minval, c.value) << c.argument;
        EXPECT_EQ(f.textBoxes[1].maxval, c.value) << c.argument;
    }
}

struct ItemCase {
    const char* name;
    Items script;
    std::function<void(const FormTables&)> check;
};

const ItemCase
    kItemCases
        [] =
            {
                // Quoted arguments.
                {"caption with a comma", InForm1({"begin label1", "caption 'distros, if any:'", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "distros, if any:"); }},
                {"adjacent quotes keep the caption",
                 InForm1({"begin label1", "caption ''", "end", "begin label2", "caption 'a'", "caption ''",
                          "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[1].caption.view(), Blanked(""));
                     EXPECT_EQ(f.labels[2].caption.view(), Blanked("a"));
                 }},
                {"a quote as last character keeps the caption",
                 InForm1({"begin label1", "caption 'a'", "caption abc'", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "a"); }},
                {"no closing quote runs to the end", InForm1({"begin label1", "caption 'abc  def  ", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.view(), Blanked("abc  def")); }},
                {"no quote at all stores the whole item", InForm1({"begin label1", "caption abc", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "caption abc"); }},
                {"captions are lower-cased, double quotes protect",
                 InForm1({"begin label1", "CAPTION 'HELLO \"World\" X'", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "hello \"World\" x"); }},
                {"unclosed double quote protects the rest",
                 InForm1({"begin label1", "caption 'AB\"CD'", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "ab\"CD"); }},
                {"bytes above 127 are kept", InForm1({"begin label1", "caption '\xC4\xB3\xDB\xFF'", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.trimmed(), "\xC4\xB3\xDB\xFF"); }},
                {"long texts are cut to their fields",
                 InForm1({"begin text1", "charset '" + std::string(300, 'q'),
                          "text '" + std::string(100, 'w'), "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].charset.view(), std::string(250, 'q'));
                     EXPECT_EQ(f.textBoxes[1].text.view(), std::string(64, 'w'));
                 }},

                // Text boxes.
                {"text before isnumber is quoted", InForm1({"begin text1", "text 17", "isnumber", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.textBoxes[1].text.trimmed(), "text 17"); }},
                {"text after isnumber is the number",
                 InForm1({"begin text1", "isnumber", "text 17", "end", "begin text2", "isnumber", "text  -5x",
                          "end", "begin text3", "isnumber", "text '9'", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].text.view(), Blanked("17"));
                     EXPECT_EQ(f.textBoxes[2].text.view(), Blanked("-5"));
                     EXPECT_EQ(f.textBoxes[3].text.view(), Blanked("0"));  // a quote is no number
                 }},
                {"a text number that is not whole is rounded",
                 InForm1({"begin text1", "isnumber", "text 16.5", "end", "begin text2", "isnumber",
                          "text 1e20", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].text.trimmed(), "16");
                     EXPECT_EQ(f.textBoxes[2].text.trimmed(), "2147483647");
                 }},
                {"isnumber sets wide bounds unless given",
                 InForm1({"begin text1", "isnumber", "end", "begin text2", "minval 5", "isnumber", "end",
                          "begin text3", "isnumber 0", "minval 7", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].isnumber, -1);
                     EXPECT_EQ(f.textBoxes[1].minval, -2000000000);
                     EXPECT_EQ(f.textBoxes[1].maxval, 2000000000);
                     EXPECT_EQ(f.textBoxes[2].minval, 5);
                     EXPECT_EQ(f.textBoxes[2].maxval, 0);
                     EXPECT_EQ(f.textBoxes[3].isnumber, 0);
                     EXPECT_EQ(f.textBoxes[3].minval, 7);
                     EXPECT_EQ(f.textBoxes[3].maxval, 2000000000);
                 }},
                {"bounds given in one block do not carry into the next",
                 InForm1({"begin text1", "maxval 9", "end", "begin text1", "isnumber", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].minval, -2000000000);
                     EXPECT_EQ(f.textBoxes[1].maxval, 2000000000);
                 }},
                {"flags",
                 InForm1({"begin text1", "numlineslocked", "multiparagraph 0", "end", "begin text2",
                          "numlineslocked 2", "multiparagraph 0.3", "end", "begin text3", "numlineslocked x",
                          "multiparagraph ", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].numlineslocked, -1);
                     EXPECT_EQ(f.textBoxes[1].multiparagraph, 0);
                     EXPECT_EQ(f.textBoxes[2].numlineslocked, -1);
                     EXPECT_EQ(f.textBoxes[2].multiparagraph, -1);  // any number but 0
                     EXPECT_EQ(f.textBoxes[3].numlineslocked, 0);
                     EXPECT_EQ(f.textBoxes[3].multiparagraph, -1);  // nothing from the column on
                 }},
                {"multiline sets nothing, height does",
                 InForm1({"begin text1", "multiline", "end", "begin text2", "height 5", "selstart 2",
                          "sellength 3", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].height, 0);
                     EXPECT_EQ(f.textBoxes[2].height, 5);
                     EXPECT_EQ(f.textBoxes[2].selstart, 2);
                     EXPECT_EQ(f.textBoxes[2].sellength, 3);
                 }},
                {"maxlen and width set one field; the default applies only to 0",
                 InForm1({"begin text1", "x 100", "maxlen 9", "width 0", "end", "begin text2", "x 100",
                          "width 9", "end", "begin text3", "x 100", "maxlen -4", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].width, 33);
                     EXPECT_EQ(f.textBoxes[2].width, 9);
                     EXPECT_EQ(f.textBoxes[3].width, -4);
                 }},
                {"default width divides toward zero and applies at end form",
                 InForm1({"begin text1", "x -7", "end", "begin text2", "x 4", "end form", "begin text3",
                          "x 32767", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].width, 54);
                     EXPECT_EQ(f.textBoxes[2].width, 53);
                     EXPECT_EQ(f.textBoxes[3].width, 53 - 6553);
                 }},

                // Pictures and check boxes.
                {"image numbers",
                 InForm1({"begin picture1", "imageon 2", "imageoff 1.5", "end", "begin picture2", "imageon 6",
                          "imageon 7", "imageoff 5", "imageoff -1", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.pictures[1].imageOn, 1254);
                     EXPECT_EQ(f.pictures[1].imageOff, 1254);  // 1.5 rounds to image 2
                     EXPECT_EQ(f.pictures[2].imageOn, 6270);   // no image 7: kept
                     EXPECT_EQ(f.pictures[2].imageOff, 5016);
                 }},
                {"functions",
                 InForm1({"begin picture1", "FUNCTION ButtonQuit", "function", "function other",
                          "function  buttonnext", "end", "begin picture2", "function buttonprev extra",
                          "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.pictures[1].function, kButtonQuit);
                     EXPECT_EQ(f.pictures[2].function, kButtonPrev);
                 }},
                {"check box settings",
                 InForm1({"begin check2", "x 3", "y 4", "caption 'yes'", "value -1", "selectedcolor -1",
                          "normalcolor 2", "pickedcolor 1", "end"}),
                 [](const FormTables& f) {
                     const CheckBox& c = f.checks[2];
                     EXPECT_EQ(c.form, 1);
                     EXPECT_EQ(c.x, 3);
                     EXPECT_EQ(c.y, 4);
                     EXPECT_EQ(c.caption.trimmed(), "yes");
                     EXPECT_EQ(c.value, 0);
                     EXPECT_EQ(c.selectedcolor, -1);
                     EXPECT_EQ(c.normalcolor, 2);
                     EXPECT_EQ(c.pickedcolor, 1);
                 }},
                {"properties of other kinds are skipped",
                 InForm1({"begin label1", "width 5", "imageon 2", "pickedcolor 1", "capswords", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].caption.view(), Blanked("")); }},

                // Blocks and levels.
                {"keywords in capitals", InForm1({"BEGIN LABEL1", "X 20", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[1].form, 1);
                     EXPECT_EQ(f.labels[1].x, 20);
                 }},
                {"an item starting with a blank matches nothing",
                 InForm1({"begin label1", " x 5", "", "x", "end"}),
                 [](const FormTables& f) { EXPECT_EQ(f.labels[1].x, 0); }},
                {"begin form with a blank opens the same form",
                 {"begin def", "forms 2", "labels 2", "begin form 2", "begin label1", "end", "end form",
                  "begin form2", "begin label2", "end", "end form", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[1].form, 2);
                     EXPECT_EQ(f.labels[2].form, 2);
                 }},
                {"end form ends only the control block",
                 InForm1({"begin label1", "x 5", "end form", "begin label2", "x 6", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[1].x, 5);
                     EXPECT_EQ(f.labels[2].form, 1);
                     EXPECT_EQ(f.labels[2].x, 6);
                 }},
                {"a begin of no known kind continues the previous control",
                 InForm1({"begin gadget", "x 1", "end", "begin label2", "x 6", "end", "begin gadget", "y 7",
                          "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[2].x, 6);
                     EXPECT_EQ(f.labels[2].y, 7);
                     EXPECT_EQ(f.labels[1].x, 0);
                 }},
                {"focus entries are control numbers",
                 {"begin def", "forms 4", "textboxes 3", "pictures 2", "checks 2", "begin form1",
                  "focus text3", "end form", "begin form2", "focus picture2", "end form", "begin form3",
                  "focus check1", "focus label1", "focus", "end form", "begin form4", "end form", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.formFocus, (std::vector<std::int16_t>{0, 3, 5, 6, 0}));
                 }},
                {"focus of a form outside the table is dropped",
                 {"begin def", "forms 1", "begin form9", "focus text1", "end form", "begin form-1",
                  "focus text1", "end form", "begin form0", "focus text2", "end form", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.formFocus, (std::vector<std::int16_t>{2, 0}));
                 }},
                {"focus without a forms line is dropped",
                 {"begin def", "begin form1", "focus text1", "end form", "end def"},
                 [](const FormTables& f) { EXPECT_TRUE(f.formFocus.empty()); }},
                {"control numbers outside their table drop the block",
                 InForm1({"begin label1", "x 1", "end", "begin label4", "x 9", "caption 'no'", "end",
                          "begin label-1", "x 9", "end", "begin text9", "x 9", "end", "begin picture99999",
                          "x 9", "end", "begin check3", "x 9", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[1].x, 1);
                     for (const Label& l : f.labels) EXPECT_NE(l.x, 9);
                     for (const TextBox& b : f.textBoxes) EXPECT_NE(b.x, 9);
                     for (const Picture& p : f.pictures) EXPECT_NE(p.x, 9);
                     for (const CheckBox& c : f.checks) EXPECT_NE(c.x, 9);
                     EXPECT_EQ(f.labels.size(), 4u);
                 }},
                {"entry 0 is a record like the others",
                 InForm1({"begin label0", "x 4", "end", "begin label", "y 5", "end"}),
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labels[0].form, 1);
                     EXPECT_EQ(f.labels[0].x, 4);
                     EXPECT_EQ(f.labels[0].y, 5);
                 }},
                {"a form without end form reads on to the end",
                 {"begin def", "forms 1", "labels 1", "begin form1", "end def", "labels 5", "begin label1",
                  "x 3", "end"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labelCount, 1);
                     EXPECT_EQ(f.labels[1].x, 3);
                 }},
                {"the end of data inside a block leaves the width at 0",
                 {"begin def", "textboxes 1", "begin form1", "begin text1", "x 50"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxes[1].x, 50);
                     EXPECT_EQ(f.textBoxes[1].width, 0);
                 }},
                {"only the first definition counts",
                 {"labels 5", "begin  def", "labels 6", "begin def", "labels 2", "end def", "begin def",
                  "labels 3", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labelCount, 2);
                     EXPECT_EQ(f.labels.size(), 3u);
                 }},

                // Counts.
                {"tables and their fresh texts",
                 {"begin def", "forms 0", "labels 2", "checks 1", "textboxes 2", "pictures 0", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.formFocus.size(), 1u);
                     EXPECT_EQ(f.labels.size(), 3u);
                     EXPECT_EQ(f.checks.size(), 2u);
                     EXPECT_EQ(f.textBoxes.size(), 3u);
                     EXPECT_EQ(f.longTexts.size(), 3u);
                     EXPECT_EQ(f.pictures.size(), 1u);
                     EXPECT_EQ(f.labels[2].caption.view(), Blanked(""));
                     EXPECT_EQ(f.checks[1].caption.view(), Blanked(""));
                     EXPECT_EQ(f.textBoxes[2].text.view(), Blanked(""));
                     EXPECT_EQ(f.textBoxes[2].charset.view(), std::string(250, '\0'));
                 }},
                {"a missing count leaves its kind without a table",
                 {"begin def", "forms 1", "begin form1", "begin label1", "x 3", "end", "begin text1", "end",
                  "end form", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labelCount, 0);
                     EXPECT_TRUE(f.labels.empty());
                     EXPECT_TRUE(f.textBoxes.empty());
                     EXPECT_TRUE(f.longTexts.empty());
                 }},
                {"a negative count is skipped",
                 {"begin def", "labels -3", "forms -1", "textboxes 2", "textboxes -1", "checks -32768",
                  "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labelCount, 0);
                     EXPECT_TRUE(f.labels.empty());
                     EXPECT_TRUE(f.formFocus.empty());
                     EXPECT_EQ(f.textBoxCount, 2);
                     EXPECT_EQ(f.textBoxes.size(), 3u);
                     EXPECT_TRUE(f.checks.empty());
                 }},
                {"a second count line makes the table afresh",
                 {"begin def", "labels 2", "begin form1", "begin label1", "x 5", "end", "end form",
                  "labels 4", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.labelCount, 4);
                     EXPECT_EQ(f.labels.size(), 5u);
                     EXPECT_EQ(f.labels[1].x, 0);
                 }},
                {"counts that would overflow the control numbers are skipped",
                 {"begin def", "textboxes 30000", "pictures 2767", "checks 1", "textboxes 29999", "checks 1",
                  "labels 99999", "end def"},
                 [](const FormTables& f) {
                     EXPECT_EQ(f.textBoxCount, 29999);
                     EXPECT_EQ(f.pictureCount, 2767);
                     EXPECT_EQ(f.checkCount, 1);
                     EXPECT_EQ(ControlTotal(f), 32767);
                     EXPECT_EQ(f.checks.size(), 2u);
                     EXPECT_EQ(f.labelCount, 32767);  // labels take no number
                 }},
};

void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemCases : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemCases, Parse) {
    test::ScriptRun run;
    GetParam().check(run.parse(GetParam().script));
}

std::string CaseName(const ::testing::TestParamInfo<ItemCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(FormScript, ItemCases, ::testing::ValuesIn(kItemCases), CaseName);

}  // namespace
}  // namespace velm

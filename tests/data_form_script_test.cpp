// What the embedded form script yields after start-up's first two steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loaders.h"
#include "app/startup.h"
#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"

namespace velm {
namespace {

class EmbeddedScript : public ::testing::Test {
protected:
    void SetUp() override {
        LoadImages(app.store, app.assets.imageStore,
                   app.assets.imageOffsets);  // first, as at start-up: the script stores image offsets
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
    }
    test::Machine machine;
    App& app = *machine.app;
    const FormTables& f = app.forms;
};

std::string Blanked(std::string s) {
    s.resize(64, ' ');
    return s;
}

// The script's records as made: 309 items in records 17300 to 17353, the
// last of the store's 537.
TEST(EmbeddedScriptRecords, FillTheLastBlock) {
    const DataBlock& script = std::end(kDataBlocks)[-1];
    EXPECT_EQ(script.first, kFormScriptRecord);
    EXPECT_EQ(script.last, 17353);
    EXPECT_EQ(script.values, 309);
    EXPECT_EQ(kDataRecordCount, 537u);
}

TEST_F(EmbeddedScript, CountsAndFocus) {
    EXPECT_EQ(f.formCount, 4);
    EXPECT_EQ(f.textBoxCount, 16);
    EXPECT_EQ(f.labelCount, 20);
    EXPECT_EQ(f.pictureCount, 7);
    EXPECT_EQ(f.checkCount, 7);
    EXPECT_EQ(f.formFocus, (std::vector<std::int16_t>{0, 1, 24, 30, 16}));
    EXPECT_EQ(f.labels.size(), 21u);
    EXPECT_EQ(f.textBoxes.size(), 17u);
    EXPECT_EQ(f.longTexts, std::vector<std::string>(17));
    EXPECT_EQ(f.pictures.size(), 8u);
    EXPECT_EQ(f.checks.size(), 8u);
}

TEST_F(EmbeddedScript, Labels) {
    struct Row {
        std::int16_t form, x, y;
        const char* caption;
    };
    const Row rows[] = {
        {1, 20, 20, "alias:"},
        {1, 20, 35, "initials: [    ]"},
        {1, 20, 50, "real name:"},
        {1, 20, 65, "age:"},
        {1, 20, 80, "sex:"},
        {1, 20, 95, "country:"},
        {2, 20, 20, "do you do ..."},
        {2, 20, 35, "do you do ..."},
        {2, 20, 50, "pieces of art/month:"},
        {2, 20, 65, "current groups:"},
        {2, 20, 80, "previous groups:"},
        {2, 20, 125, "favorite artist:"},
        {2, 20, 140, "favorite group:"},
        {3, 20, 20, "do you run a board?"},
        {3, 20, 35, "name:"},
        {3, 20, 50, "phone number:"},
        {3, 20, 65, "country:"},
        {3, 20, 80, "distros, if any:"},
        {4, 64, 40, "please write a four-line essay"},
        {4, 58, 50, "on why you wish to join velmire:"},
    };
    for (std::size_t n = 1; n <= 20; ++n) {
        SCOPED_TRACE("label " + std::to_string(n));
        const Row& r = rows[n - 1];
        const Label& l = f.labels[n];
        EXPECT_EQ(l.form, r.form);
        EXPECT_EQ(l.x, r.x);
        EXPECT_EQ(l.y, r.y);
        EXPECT_EQ(l.caption.view(), Blanked(r.caption));
        EXPECT_EQ(l.colour, 0);
    }
}

TEST_F(EmbeddedScript, TextBoxes) {
    struct Row {
        std::int16_t form, x, y, width;
        std::string text = "", charset = "";
        std::int16_t isnumber = 0;
        std::int32_t minval = 0, maxval = 0;
        std::int16_t sellength = 0, height = 0, numlineslocked = 0;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const Row rows[] = {
        {1, 86, 20, 36},
        {1, 86, 35, 3, "", letters + letters + "0123456789-_"},
        {1, 86, 50, 36},
        {1, 86, 65, 36, "17", "", -1, 10, 40},
        {1, 86, 80, 13, "(yes please!)", "mfmf", 0, 0, 0, 13},
        {1, 86, 95, 30},
        {2, 146, 50, 5, "", "", -1, -2000000000, 2000000000},
        {2, 122, 65, 29},
        {2, 122, 80, 29},
        {2, 122, 125, 29},
        {2, 122, 140, 29},
        {3, 56, 35, 42},
        {3, 104, 50, 15, "", "0123456789-"},
        {3, 74, 65, 39},
        {3, 20, 90, 49},
        {4, 20, 60, 47, "", "", 0, 0, 0, 0, 5, -1},
    };
    for (std::size_t n = 1; n <= 16; ++n) {
        SCOPED_TRACE("text box " + std::to_string(n));
        const Row& r = rows[n - 1];
        const TextBox& b = f.textBoxes[n];
        EXPECT_EQ(b.form, r.form);
        EXPECT_EQ(b.x, r.x);
        EXPECT_EQ(b.y, r.y);
        EXPECT_EQ(b.width, r.width);
        EXPECT_EQ(b.text.view(), Blanked(r.text));
        if (r.charset.empty()) {
            EXPECT_EQ(b.charset.view(), std::string(250, '\0'));  // never set: any character
        } else {
            EXPECT_EQ(b.charset.trimmed(), r.charset);
            EXPECT_EQ(b.charset.view().size(), 250u);
        }
        EXPECT_EQ(b.isnumber, r.isnumber);
        EXPECT_EQ(b.minval, r.minval);
        EXPECT_EQ(b.maxval, r.maxval);
        EXPECT_EQ(b.selstart, 0);
        EXPECT_EQ(b.sellength, r.sellength);
        EXPECT_EQ(b.height, r.height);
        EXPECT_EQ(b.numlineslocked, r.numlineslocked);
        EXPECT_EQ(b.multiparagraph, 0);
        EXPECT_EQ(b.colour, 0);
        EXPECT_EQ(b.topLine, 0);
        EXPECT_EQ(b.redraw, 0);
    }
}

TEST_F(EmbeddedScript, Pictures) {
    struct Row {
        std::int16_t form, x, y, imageOn, imageOff, function;
    };
    const Row rows[] = {
        {1, 250, 110, 1254, 0, kButtonNext},   {2, 250, 160, 1254, 0, kButtonNext},
        {2, 20, 160, 3762, 2508, kButtonPrev}, {3, 250, 120, 1254, 0, kButtonNext},
        {3, 20, 120, 3762, 2508, kButtonPrev}, {4, 250, 140, 6270, 5016, kButtonQuit},
        {4, 20, 110, 3762, 2508, kButtonPrev},
    };
    for (std::size_t n = 1; n <= 7; ++n) {
        SCOPED_TRACE("picture " + std::to_string(n));
        const Row& r = rows[n - 1];
        const Picture& p = f.pictures[n];
        EXPECT_EQ(p.form, r.form);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
        EXPECT_EQ(p.imageOn, r.imageOn);
        EXPECT_EQ(p.imageOff, r.imageOff);
        EXPECT_EQ(p.function, r.function);
        EXPECT_EQ(p.redraw, 0);
    }
}

TEST_F(EmbeddedScript, CheckBoxes) {
    struct Row {
        std::int16_t form, x, y;
        const char* caption;
    };
    const Row rows[] = {
        {2, 104, 20, "hirez"}, {2, 140, 20, "ansi"},  {2, 170, 20, "ascii"}, {2, 104, 35, "logos"},
        {2, 140, 35, "pics"},  {2, 170, 35, "menus"}, {3, 140, 20, "yes"},
    };
    for (std::size_t n = 1; n <= 7; ++n) {
        SCOPED_TRACE("check box " + std::to_string(n));
        const Row& r = rows[n - 1];
        const CheckBox& c = f.checks[n];
        EXPECT_EQ(c.form, r.form);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.caption.view(), Blanked(r.caption));
        EXPECT_EQ(c.value, 0);
        EXPECT_EQ(c.selectedcolor, -1);
        EXPECT_EQ(c.normalcolor, 0);
        EXPECT_EQ(c.pickedcolor, 1);
    }
}

// Entry 0 of every table is created zero-filled and no block touches it.
TEST_F(EmbeddedScript, EntryZeroStaysEmpty) {
    const std::string zeros(64, '\0');
    EXPECT_EQ(f.labels[0].form, 0);
    EXPECT_EQ(f.labels[0].caption.view(), zeros);
    EXPECT_EQ(f.textBoxes[0].form, 0);
    EXPECT_EQ(f.textBoxes[0].text.view(), zeros);
    EXPECT_EQ(f.textBoxes[0].width, 0);
    EXPECT_EQ(f.pictures[0].form, 0);
    EXPECT_EQ(f.checks[0].form, 0);
    EXPECT_EQ(f.checks[0].caption.view(), zeros);
}

TEST_F(EmbeddedScript, ControlNumbering) {
    struct Row {
        ControlNumber n;
        ControlKind kind;
        std::int16_t index, form;
    };
    const Row rows[] = {
        {-32768, kTextBoxKind, -32768, 0}, {-1, kTextBoxKind, -1, 0},  // no record below entry 0: no form
        {0, kTextBoxKind, 0, 0},                                       // entry 0 matches no form
        {1, kTextBoxKind, 1, 1},           {7, kTextBoxKind, 7, 2},   {16, kTextBoxKind, 16, 4},
        {17, kPictureKind, 1, 1},          {23, kPictureKind, 7, 4},  {24, kCheckBoxKind, 1, 2},
        {30, kCheckBoxKind, 7, 3},         {31, kNoKind, 0, 0},       {32767, kNoKind, 0, 0},
    };
    EXPECT_EQ(ControlTotal(f), 30);
    for (const Row& r : rows) {
        SCOPED_TRACE("control number " + std::to_string(r.n));
        EXPECT_EQ(KindOf(f, r.n), r.kind);
        EXPECT_EQ(IndexInKind(f, r.n), r.index);
        EXPECT_EQ(FormOf(f, r.n), r.form);
    }
}

// Start-up loads the images before it parses, so the offsets are in place,
// and starts the focus at the entry of form 1.
TEST(StartUpForms, ParsesTheScriptAfterTheImages) {
    test::Machine machine("Esc");
    App& app = *machine.app;
    EXPECT_EQ(RunProgram(app), 0);
    EXPECT_EQ(app.forms.formCount, 4);
    EXPECT_EQ(app.forms.pictures[6].imageOn, 6270);
    EXPECT_EQ(app.forms.pictures[6].imageOff, 5016);
    EXPECT_EQ(app.focusNumber, 1);
}

}  // namespace
}  // namespace velm

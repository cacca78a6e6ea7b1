// Painting a form and the focus blink, on records filled by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"
#include "ui/form_painter.h"
#include "ui/text_box.h"

namespace velm {
namespace {

// Two forms. Control numbers: text boxes 1 and 2, picture 3, check boxes 4 to 6.
class Painter : public ::testing::Test {
protected:
    void SetUp() override {
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
        FormTables& f = app.forms;
        f.formCount = 2;
        f.labelCount = 2;
        f.textBoxCount = 2;
        f.pictureCount = 1;
        f.checkCount = 3;
        f.formFocus = {0, 1, 2};
        f.labels.resize(3);
        f.textBoxes.resize(3);
        f.longTexts.resize(3);
        f.pictures.resize(2);
        f.checks.resize(4);
        Label& l1 = f.labels[1];
        l1 = {1, 20, 20, {}, 0};
        l1.caption.assign("alias:");
        Label& l2 = f.labels[2];
        l2 = {2, 20, 120, {}, 0};
        l2.caption.assign("other");
        TextBox& t1 = f.textBoxes[1];
        t1.form = 1, t1.x = 86, t1.y = 20, t1.width = 36;
        t1.text.assign("ab");
        TextBox& t2 = f.textBoxes[2];
        t2.form = 2, t2.x = 86, t2.y = 120, t2.width = 10;
        t2.text.assign("");
        f.pictures[1] = {1, 250, 110, app.assets.imageOffsets[2], app.assets.imageOffsets[1], kButtonNext, 0};
        const char* captions[] = {"", "hirez", "ansi", "yes"};
        const std::int16_t forms[] = {0, 1, 1, 2};
        const std::int16_t xs[] = {0, 104, 140, 20};
        const std::int16_t ys[] = {0, 60, 60, 150};
        for (int i = 1; i <= 3; ++i) {
            CheckBox& c = f.checks[static_cast<std::size_t>(i)];
            c.form = forms[i], c.x = xs[i], c.y = ys[i];
            c.caption.assign(captions[i]);
            c.selectedcolor = -1, c.normalcolor = 0, c.pickedcolor = 1;
        }
        app.currentForm = 1;
    }

    // The colours found in a rectangle (corners included), 0 left out.
    std::set<int> Colours(int x0, int y0, int x1, int y1) const {
        std::set<int> found;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (app.formBuffer.at(x, y) != 0) found.insert(app.formBuffer.at(x, y));
        return found;
    }
    std::set<int> CheckColours(int n) const {
        const CheckBox& c = app.forms.checks[static_cast<std::size_t>(n)];
        const int length = static_cast<int>(c.caption.trimmed().size());
        return Colours(c.x, c.y, c.x + 6 * length - 1, c.y + 6);
    }

    void Tick() { machine.platform.waitForClockChange(machine.platform.clock()); }
    void TickTo(std::int64_t tick) {
        while (machine.platform.clock() < tick) Tick();
    }

    test::Machine machine;
    App& app = *machine.app;
};

TEST_F(Painter, PaintFormDrawsOnlyItsFormInTheUnfocusedLook) {
    app.forms.checks[2].value = -1;
    PaintForm(app.assets, app.forms, 1, app.formBuffer);
    ScreenBuffer& b = app.formBuffer;

    // Single-line box at (86, 20), width 36: frame 86..304 x 20..30 in colour 11.
    for (int x = 86; x <= 304; ++x) {
        EXPECT_EQ(b.at(x, 20), 11) << x;
        EXPECT_EQ(b.at(x, 30), 11) << x;
    }
    for (int y = 20; y <= 30; ++y) {
        EXPECT_EQ(b.at(86, y), 11) << y;
        EXPECT_EQ(b.at(304, y), 11) << y;
    }
    EXPECT_EQ(b.at(85, 25), 0);
    EXPECT_EQ(b.at(305, 25), 0);
    // Its text starts at (88, 22): the two letters lie in cells 88..92 and 94..98.
    EXPECT_EQ(Colours(88, 22, 98, 28), std::set<int>{11});
    EXPECT_EQ(Colours(87, 21, 87, 29), std::set<int>{});
    EXPECT_EQ(Colours(99, 21, 303, 29), std::set<int>{});

    EXPECT_EQ(Colours(20, 20, 55, 26), std::set<int>{11});  // label
    EXPECT_EQ(CheckColours(1), std::set<int>{11});          // not ticked
    EXPECT_EQ(CheckColours(2), std::set<int>{15});          // ticked

    // The picture in its unfocused image.
    ScreenBuffer expected;
    DrawSprite(expected, app.assets.imageStore, app.assets.imageOffsets[1], 250, 110);
    const SpriteSize size = SpriteSizeAt(app.assets.imageStore, app.assets.imageOffsets[1]);
    ASSERT_GT(size.width * size.height, 0);
    for (int y = 110; y < 110 + size.height; ++y)
        for (int x = 250; x < 250 + size.width; ++x)
            ASSERT_EQ(b.at(x, y), expected.at(x, y)) << x << "," << y;

    // Nothing of form 2.
    EXPECT_EQ(Colours(0, 115, 249, 199), std::set<int>{});
}

TEST_F(Painter, CheckBoxLooks) {
    struct Case {
        std::int16_t value;
        int phase;  // -1: the unfocused look
        int colour;
    };
    const Case cases[] = {{0, -1, 11}, {-1, -1, 15}, {0, 1, 9}, {-1, 1, 9}, {0, 0, 11}, {-1, 0, 15}};
    for (const Case& c : cases) {
        ClearBuffer(app.formBuffer);
        app.forms.checks[1].value = c.value;
        if (c.phase < 0)
            DrawCheckBox(app.assets.textFont, app.formBuffer, app.forms.checks[1]);
        else
            DrawCheckBoxFocused(app.assets.textFont, app.formBuffer, app.forms.checks[1], c.phase);
        EXPECT_EQ(CheckColours(1), std::set<int>{c.colour}) << c.value << " phase " << c.phase;
    }
}

TEST_F(Painter, FocusedCheckBoxClearsItsRowsButTheLast) {
    // "hirez" at (104, 60): five cells, 104..134 x 60..65 cleared; row 66 kept.
    FillRect(app.formBuffer, 100, 55, 140, 70, 3);
    DrawCheckBoxFocused(app.assets.textFont, app.formBuffer, app.forms.checks[1], 1);
    EXPECT_EQ(Colours(104, 60, 134, 65), std::set<int>{9});
    EXPECT_EQ(Colours(104, 66, 134, 66), (std::set<int>{3, 9}));
    EXPECT_EQ(app.formBuffer.at(103, 60), 3);
    EXPECT_EQ(app.formBuffer.at(135, 60), 3);

    // The unfocused look clears nothing: the caption is drawn over what is there.
    FillRect(app.formBuffer, 100, 55, 140, 70, 3);
    DrawCheckBox(app.assets.textFont, app.formBuffer, app.forms.checks[1]);
    EXPECT_EQ(Colours(104, 60, 134, 65), (std::set<int>{3, 11}));
}

TEST_F(Painter, BlinkCountsTickBytesAcrossTheWrap) {
    struct Case {
        std::int16_t last;
        std::int64_t tick;
        std::int16_t added;
    };
    const Case cases[] = {{0, 0, 0}, {10, 14, 4}, {255, 256, 1}, {250, 259, 9}};  // in tick order
    for (const Case& c : cases) {
        TickTo(c.tick);
        app.focusNumber = 4;
        app.blink = {c.last, 0, 4, 100, 1};  // already drawn, a long period
        BlinkFocus(app);
        EXPECT_EQ(app.blink.blinkTicks, c.added) << c.last << " to " << c.tick;
        EXPECT_EQ(app.blink.blinkLastTick, c.tick & 0xFF);
    }
}

TEST_F(Painter, OneFlipPerCallAndTheSurplusCarriesOver) {
    app.focusNumber = 1;
    app.blink = {0, 9, 1, 4, 1};
    BlinkFocus(app);
    EXPECT_EQ(app.blink.blinkPhase, 0);
    EXPECT_EQ(app.blink.blinkTicks, 5);
    BlinkFocus(app);  // no tick has passed
    EXPECT_EQ(app.blink.blinkPhase, 1);
    EXPECT_EQ(app.blink.blinkTicks, 1);
    BlinkFocus(app);
    EXPECT_EQ(app.blink.blinkPhase, 1);
    EXPECT_EQ(app.blink.blinkTicks, 1);
    EXPECT_EQ(app.forms.textBoxes[1].redraw, 0);
}

// The ticks at which the focused control changes phase, over 30 ticks.
TEST_F(Painter, PeriodsByKind) {
    struct Case {
        ControlNumber focus;
        int period;
    };
    for (const Case c : {Case{1, 4}, Case{3, 12}, Case{4, 8}}) {
        app.focusNumber = c.focus;
        app.blink = {};
        const std::int64_t start = machine.platform.clock();
        BlinkFocus(app);
        EXPECT_EQ(app.blink.blinkPeriod, c.period);
        EXPECT_EQ(app.blink.blinkPhase, 1);
        std::vector<std::int64_t> flips, expected;
        for (int k = 1; k <= 30; ++k) {
            Tick();
            const auto before = app.blink.blinkPhase;
            BlinkFocus(app);
            BlinkFocus(app);  // a second call in the same tick changes nothing
            if (app.blink.blinkPhase != before) flips.push_back(machine.platform.clock() - start);
            if (k % c.period == 0) expected.push_back(k);
        }
        EXPECT_EQ(flips, expected) << "focus " << c.focus;
    }
}

TEST_F(Painter, MovingTheFocusRepaintsBothChecksAtOnce) {
    PaintForm(app.assets, app.forms, 1, app.formBuffer);
    app.focusNumber = 4;
    BlinkFocus(app);
    EXPECT_EQ(CheckColours(1), std::set<int>{9});
    app.focusNumber = 5;
    BlinkFocus(app);
    EXPECT_EQ(CheckColours(1), std::set<int>{11});
    EXPECT_EQ(CheckColours(2), std::set<int>{9});
    for (int k = 1; k <= 7; ++k) {
        Tick();
        BlinkFocus(app);
        EXPECT_EQ(CheckColours(2), std::set<int>{9}) << k;
    }
    Tick();
    BlinkFocus(app);
    EXPECT_EQ(CheckColours(2), std::set<int>{11});
}

TEST_F(Painter, AControlOfAnotherFormIsNotPutBack) {
    app.focusNumber = 4;
    BlinkFocus(app);
    // The form changes: the buffer is cleared and form 2 painted, focus on its check box.
    app.currentForm = 2;
    ClearBuffer(app.formBuffer);
    PaintForm(app.assets, app.forms, 2, app.formBuffer);
    app.focusNumber = 6;
    BlinkFocus(app);
    EXPECT_EQ(Colours(0, 0, 319, 100), std::set<int>{});
    EXPECT_EQ(CheckColours(3), std::set<int>{9});
}

TEST_F(Painter, AToggleShowsAtTheNextPlainPhase) {
    app.focusNumber = 4;
    BlinkFocus(app);
    app.forms.checks[1].value = -1;
    for (int k = 1; k <= 7; ++k) {
        Tick();
        BlinkFocus(app);
        EXPECT_EQ(CheckColours(1), std::set<int>{9}) << k;
        EXPECT_EQ(app.forms.checks[1].redraw, 0);
    }
    Tick();
    BlinkFocus(app);
    EXPECT_EQ(CheckColours(1), std::set<int>{15});
}

TEST_F(Painter, AQuietCallDrawsNothing) {
    PaintForm(app.assets, app.forms, 1, app.formBuffer);
    app.focusNumber = 3;
    BlinkFocus(app);
    for (int k = 1; k <= 11; ++k) {
        // Scribble where the picture is: a call that draws would repair it.
        app.formBuffer.at(260, 115) = 77;
        Tick();
        BlinkFocus(app);
        EXPECT_EQ(app.formBuffer.at(260, 115), 77) << k;
    }
    Tick();
    BlinkFocus(app);
    EXPECT_NE(app.formBuffer.at(260, 115), 77);
    EXPECT_EQ(app.forms.pictures[1].redraw, 0);
}

TEST_F(Painter, NoFocusDrawsNothing) {
    app.focusNumber = 0;
    BlinkFocus(app);
    app.focusNumber = 7;  // past the last control
    BlinkFocus(app);
    EXPECT_EQ(Colours(0, 0, 319, 199), std::set<int>{});
}

// The places of the embedded script's controls hold every pixel the painter
// draws or clears of them, in each look; a text box's frame runs along its
// place's edges.
TEST(ControlPlaces, HoldAllThePainterDrawsOfEachControl) {
    test::Machine machine;
    App& app = *machine.app;
    LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
    FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
    LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    app.forms.longTexts[16] = "an essay\rover two rows";
    app.forms.textBoxes[16].selstart = 3;     // a caret inside the box
    constexpr std::uint8_t kUntouched = 200;  // no colour of the forms
    int listed = 0;
    for (int form = 1; form <= app.forms.formCount; ++form) {
        app.currentForm = static_cast<std::int16_t>(form);
        ControlNumber previous = 0;
        for (const ControlPlace& place : FormControlPlaces(app.forms, app.assets.imageStore, form)) {
            ++listed;
            EXPECT_GT(place.number, previous);
            previous = place.number;
            EXPECT_EQ(FormOf(app.forms, place.number), form);
            EXPECT_EQ(place.kind, KindOf(app.forms, place.number));
            const int i = IndexInKind(app.forms, place.number);
            const int right = place.x + place.width - 1, bottom = place.y + place.height - 1;
            // A locked essay box clears a strip right of its frame for a caret past a full row.
            const bool locked =
                place.kind == kTextBoxKind && app.forms.textBoxes[static_cast<std::size_t>(i)].numlineslocked;
            for (int look = 0; look < 3; ++look) {  // unfocused, focused in phase 0 and in phase 1
                ScreenBuffer& b = app.formBuffer;
                b.bytes.fill(kUntouched);
                const int phase = look - 1;
                const auto index = static_cast<std::size_t>(i);
                const TextFont& font = app.assets.textFont;
                const ImageStore& images = app.assets.imageStore;
                switch (place.kind) {
                    case kTextBoxKind: {
                        TextBox& t = app.forms.textBoxes[index];
                        const std::string& text = app.forms.longTexts[index];
                        phase < 0 ? DrawTextBox(font, b, t, text)
                                  : DrawFocusedTextBox(font, b, t, text, phase);
                        break;
                    }
                    case kPictureKind: {
                        const Picture& p = app.forms.pictures[index];
                        phase < 0 ? DrawPicture(images, b, p) : DrawPictureFocused(images, b, p, phase);
                        break;
                    }
                    default: {
                        const CheckBox& c = app.forms.checks[index];
                        phase < 0 ? DrawCheckBox(font, b, c) : DrawCheckBoxFocused(font, b, c, phase);
                        break;
                    }
                }
                int drawn = 0;
                for (int y = 0; y < kScreenHeight; ++y) {
                    for (int x = 0; x < kScreenWidth; ++x) {
                        if (b.at(x, y) == kUntouched) continue;
                        const bool in = x >= place.x && x <= right && y >= place.y && y <= bottom;
                        const bool strip = locked && b.at(x, y) == 0 && x > right && x <= right + 5;
                        ASSERT_TRUE(in || strip)
                            << "control " << place.number << " look " << look << " at " << x << "," << y;
                        drawn += b.at(x, y) != 0;
                    }
                }
                EXPECT_GT(drawn, 0) << place.number;
                if (place.kind == kTextBoxKind) {
                    for (const auto& [x, y] : {std::pair{place.x, place.y}, std::pair{right, place.y},
                                               std::pair{place.x, bottom}, std::pair{right, bottom}})
                        EXPECT_NE(b.at(x, y), 0) << "control " << place.number << " corner " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(listed, ControlTotal(app.forms));

    // Form 1's controls in Tab's order, every one of them: the number box
    // among the boxes, and the next button.
    const std::vector<ControlPlace> form1 = FormControlPlaces(app.forms, app.assets.imageStore, 1);
    std::vector<ControlNumber> numbers, ofForm1;
    for (const ControlPlace& p : form1) numbers.push_back(p.number);
    for (ControlNumber n = 1; n <= ControlTotal(app.forms); ++n)
        if (FormOf(app.forms, n) == 1) ofForm1.push_back(n);
    EXPECT_EQ(numbers, ofForm1);
    const auto place = [&](const char* name) {
        const ControlNumber n = test::Named(app, name);
        const auto found =
            std::find_if(form1.begin(), form1.end(), [&](const ControlPlace& p) { return p.number == n; });
        return found == form1.end() ? ControlPlace{} : *found;
    };
    EXPECT_TRUE(place("text4").numeric);
    EXPECT_FALSE(place("text3").numeric);
    EXPECT_EQ(place("text6").x, 86);
    EXPECT_EQ(place("text6").y, 95);
    EXPECT_EQ(place("text6").height, 11);
    EXPECT_EQ(place("picture1").kind, kPictureKind);
    EXPECT_EQ(place("picture1").x, 250);
}

}  // namespace
}  // namespace velm

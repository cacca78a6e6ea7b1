// Fixed-length texts and the control numbering on tables made by hand.
#include <gtest/gtest.h>

#include <string>

#include "forms/controls.h"

namespace velm {
namespace {

TEST(FixedText, PadsCutsAndTrimsBlanksOnly) {
    Text64 t;
    EXPECT_EQ(t.view(), std::string(64, '\0'));  // never assigned
    t.assign("  ab\t ");
    EXPECT_EQ(t.view(), "  ab\t" + std::string(59, ' '));
    EXPECT_EQ(t.trimmed(), "  ab\t");  // leading blanks and other codes stay
    t.assign(std::string(70, 'x'));
    EXPECT_EQ(t.view(), std::string(64, 'x'));
    t.assign("");
    EXPECT_EQ(t.view(), std::string(64, ' '));
    EXPECT_EQ(t.trimmed(), "");
}

// Three text boxes, no pictures, two check boxes; record n of each kind
// belongs to form 10 * kind + n.
FormTables Tables() {
    FormTables f;
    f.textBoxCount = 3;
    f.checkCount = 2;
    f.textBoxes.resize(4);
    f.pictures.resize(1);
    f.checks.resize(3);
    for (std::size_t n = 0; n < 4; ++n) f.textBoxes[n].form = static_cast<std::int16_t>(10 + n);
    for (std::size_t n = 0; n < 3; ++n) f.checks[n].form = static_cast<std::int16_t>(30 + n);
    return f;
}

TEST(ControlNumbers, KindIndexAndForm) {
    const FormTables f = Tables();
    const struct {
        ControlNumber n;
        ControlKind kind;
        std::int16_t index, form;
    } cases[] = {
        {-7, kTextBoxKind, -7, 0}, {0, kTextBoxKind, 0, 10},  {3, kTextBoxKind, 3, 13},
        {4, kCheckBoxKind, 1, 31}, {5, kCheckBoxKind, 2, 32}, {6, kNoKind, 0, 0},
    };
    EXPECT_EQ(ControlTotal(f), 5);
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(f, c.n), c.kind) << c.n;
        EXPECT_EQ(IndexInKind(f, c.n), c.index) << c.n;
        EXPECT_EQ(FormOf(f, c.n), c.form) << c.n;
    }
}

// Before any script, or for a script without counts, no number names a record.
TEST(ControlNumbers, WithoutTables) {
    const FormTables f;
    EXPECT_EQ(ControlTotal(f), 0);
    EXPECT_EQ(KindOf(f, 0), kTextBoxKind);
    EXPECT_EQ(FormOf(f, 0), 0);
    EXPECT_EQ(KindOf(f, 1), kNoKind);
    EXPECT_EQ(IndexInKind(f, 1), 0);
    EXPECT_EQ(FormOf(f, 1), 0);
}

}  // namespace
}  // namespace velm

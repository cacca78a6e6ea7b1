#include "forms/controls.h"

namespace velm {

std::int16_t ControlTotal(const FormTables& forms) {
    return static_cast<std::int16_t>(forms.textBoxCount + forms.pictureCount + forms.checkCount);
}

ControlKind KindOf(const FormTables& forms, ControlNumber n) {
    const int t = forms.textBoxCount, p = forms.pictureCount, k = forms.checkCount;
    if (n <= t) return kTextBoxKind;
    if (n - t <= p) return kPictureKind;
    if (n - t - p <= k) return kCheckBoxKind;
    return kNoKind;
}

std::int16_t IndexInKind(const FormTables& forms, ControlNumber n) {
    switch (KindOf(forms, n)) {
        case kTextBoxKind: return n;
        case kPictureKind: return static_cast<std::int16_t>(n - forms.textBoxCount);
        case kCheckBoxKind: return static_cast<std::int16_t>(n - forms.textBoxCount - forms.pictureCount);
        default: return 0;
    }
}

namespace {
template <typename Table>
std::int16_t FormIn(const Table& table, int index) {
    // A number below 0 has no record; it matches no form, like entry 0.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return 0;
    return table[static_cast<std::size_t>(index)].form;
}
}  // namespace

std::int16_t FormOf(const FormTables& forms, ControlNumber n) {
    const int index = IndexInKind(forms, n);
    switch (KindOf(forms, n)) {
        case kTextBoxKind: return FormIn(forms.textBoxes, index);
        case kPictureKind: return FormIn(forms.pictures, index);
        case kCheckBoxKind: return FormIn(forms.checks, index);
        default: return 0;
    }
}

}  // namespace velm

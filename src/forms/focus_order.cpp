#include "forms/focus_order.h"

#include <charconv>

namespace velm {

ControlNumber StepFocus(const FormTables& forms, std::int16_t form, ControlNumber from, int step) {
    const std::int16_t total = ControlTotal(forms);
    if (total < 1) return from;
    ControlNumber at = from;
    for (;;) {
        int n = at + step;
        if (n > total) n = 1;
        if (n < 1) n = total;
        at = static_cast<ControlNumber>(n);
        if (at == from || FormOf(forms, at) == form) return at;
    }
}

ControlNumber StartFocus(const FormTables& forms) {
    return forms.formFocus.size() > 1 ? forms.formFocus[1] : ControlNumber{1};
}

ControlNumber ArrivalFocus(const FormTables& forms, std::int16_t form) {
    const auto& table = forms.formFocus;
    const bool listed = form >= 0 && static_cast<std::size_t>(form) < table.size();
    const ControlNumber entry = listed ? table[static_cast<std::size_t>(form)] : ControlNumber{0};
    if (FormOf(forms, entry) == form) return entry;
    const std::int16_t total = ControlTotal(forms);
    for (ControlNumber n = 1; n <= total; ++n)
        if (FormOf(forms, n) == form) return n;
    return entry;
}

bool PressButton(FormTables& forms, std::int16_t& form, ControlNumber focus, const Picture& button) {
    auto& table = forms.formFocus;
    std::int16_t* leaving = form >= 0 && static_cast<std::size_t>(form) < table.size()
                                ? &table[static_cast<std::size_t>(form)]
                                : nullptr;
    switch (button.function) {
        case kButtonNext:
            if (leaving) *leaving = focus;
            if (++form > forms.formCount) form = 1;
            break;
        case kButtonPrev:
            if (leaving) *leaving = focus;
            if (--form < 1) form = forms.formCount;
            break;
        case kButtonQuit: return true;
        default: break;
    }
    return false;
}

namespace {

struct KindName {
    std::string_view prefix;
    ControlKind kind;
};
constexpr KindName kKindNames[] = {
    {"text", kTextBoxKind}, {"picture", kPictureKind}, {"check", kCheckBoxKind}};

// The number of the kind's first control, less one.
int KindBase(const FormTables& forms, ControlKind kind) {
    if (kind == kTextBoxKind) return 0;
    if (kind == kPictureKind) return forms.textBoxCount;
    return forms.textBoxCount + forms.pictureCount;
}

int KindCount(const FormTables& forms, ControlKind kind) {
    if (kind == kTextBoxKind) return forms.textBoxCount;
    if (kind == kPictureKind) return forms.pictureCount;
    return forms.checkCount;
}

}  // namespace

std::optional<ControlNumber> ControlNamed(const FormTables& forms, std::string_view name) {
    for (const KindName& k : kKindNames) {
        if (!name.starts_with(k.prefix)) continue;
        const std::string_view digits = name.substr(k.prefix.size());
        int index = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (digits.empty() || digits[0] == '0' || error != std::errc{} ||
            end != digits.data() + digits.size())
            return std::nullopt;
        if (index < 1 || index > KindCount(forms, k.kind)) return std::nullopt;
        return static_cast<ControlNumber>(KindBase(forms, k.kind) + index);
    }
    return std::nullopt;
}

std::string ControlName(const FormTables& forms, ControlNumber n) {
    if (n < 1) return "";
    const ControlKind kind = KindOf(forms, n);
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return std::string(k.prefix) + std::to_string(IndexInKind(forms, n));
    return "";
}

}  // namespace velm

#include "ui/control_description.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_script_parser.h"
#include "ui/multi_line_text_box.h"

namespace velm {

namespace {

template <typename T>
const T* Record(const std::vector<T>& table, int index) {
    return index >= 1 && static_cast<std::size_t>(index) < table.size()
               ? &table[static_cast<std::size_t>(index)]
               : nullptr;
}

// A caption's words: a bracket of blanks at its end only frames the field
// beside it.
std::string_view Words(std::string_view caption) {
    auto trim = [&caption] {
        caption.remove_prefix(std::min(caption.find_first_not_of(' '), caption.size()));
        caption = caption.substr(0, caption.find_last_not_of(' ') + 1);
    };
    trim();
    const std::size_t open = caption.find_last_of('[');
    if (caption.ends_with(']') && open != std::string_view::npos &&
        caption.find_first_not_of(' ', open + 1) == caption.size() - 1) {
        caption = caption.substr(0, open);
        trim();
    }
    return caption;
}

// The label of `form` nearest to the left of (x, y) on its row.
const Label* LabelLeftOf(const FormTables& forms, int form, int x, int y) {
    const Label* found = nullptr;
    for (int i = 1; i <= forms.labelCount; ++i) {
        const Label* l = Record(forms.labels, i);
        if (l != nullptr && l->form == form && l->y == y && l->x < x && (found == nullptr || l->x > found->x))
            found = l;
    }
    return found;
}

std::string_view RowLabel(const FormTables& forms, int form, int x, int y) {
    const Label* l = LabelLeftOf(forms, form, x, y);
    return l != nullptr ? Words(l->caption.view()) : std::string_view();
}

// The nearest row above `bottom` that holds a label of `form`; -1 for none.
int RowAbove(const FormTables& forms, int form, int bottom) {
    int row = -1;
    for (int i = 1; i <= forms.labelCount; ++i) {
        const Label* l = Record(forms.labels, i);
        if (l != nullptr && l->form == form && l->y < bottom && l->y > row) row = l->y;
    }
    return row;
}

// Whether any control of `form` stands on a row from `top` to below `bottom`.
bool ControlBetween(const FormTables& forms, int form, int top, int bottom) {
    auto between = [&](const auto& table) {
        for (std::size_t i = 1; i < table.size(); ++i)
            if (table[i].form == form && table[i].y >= top && table[i].y < bottom) return true;
        return false;
    };
    return between(forms.textBoxes) || between(forms.pictures) || between(forms.checks);
}

// The rows of labels right above a box, up to one that holds a control:
// they read as one sentence, top to bottom.
std::string LabelsAbove(const FormTables& forms, const TextBox& box) {
    std::string out;
    for (int bottom = box.y;;) {
        const int row = RowAbove(forms, box.form, bottom);
        if (row < 0 || ControlBetween(forms, box.form, row, bottom)) return out;
        // Right to left along the row, each before the words after it.
        for (const Label* l = LabelLeftOf(forms, box.form, std::numeric_limits<int>::max(), row);
             l != nullptr; l = LabelLeftOf(forms, box.form, l->x, row)) {
            if (!out.empty()) out.insert(0, 1, ' ');
            out.insert(0, Words(l->caption.view()));
        }
        bottom = row;
    }
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The charset as the script gave it; the blanks that pad the field are not
// part of it. A box takes either case of a letter of its set.
void DescribeCharset(const TextBox& box, ControlDescription& d) {
    if (box.charset.chars[0] == '\0') return;
    bool in[256] = {};
    for (const char c : box.charset.trimmed()) in[static_cast<std::uint8_t>(Upper(c))] = true;
    auto all = [&in](char from, char to) {
        for (char c = from; c <= to; ++c)
            if (!in[static_cast<std::uint8_t>(c)]) return false;
        return true;
    };
    d.anyCharacter = false;
    d.letters = all('A', 'Z');
    d.digits = all('0', '9');
    for (const char c : box.charset.trimmed()) {
        const char u = Upper(c);
        const bool letter = u >= 'A' && u <= 'Z', digit = u >= '0' && u <= '9';
        if (!in[static_cast<std::uint8_t>(u)] || (letter && d.letters) || (digit && d.digits)) continue;
        in[static_cast<std::uint8_t>(u)] = false;  // listed once, as it first stands
        d.otherCharacters += c;
    }
}

void DescribeTextBox(const FormTables& forms, int index, ControlDescription& d) {
    const TextBox& box = *Record(forms.textBoxes, index);
    d.label = RowLabel(forms, box.form, box.x, box.y);
    if (d.label.empty()) d.label = LabelsAbove(forms, box);
    DescribeCharset(box, d);
    d.selectionStart = box.selstart;
    d.selectionLength = box.sellength;
    if (box.height == 0) {
        d.number = box.isnumber != 0;
        d.bounded = d.number && (box.minval != -kNumberBound || box.maxval != kNumberBound);
        d.minValue = box.minval;
        d.maxValue = box.maxval;
        d.maxLength = std::clamp<int>(box.width, 0, static_cast<int>(Text64::size()));
        d.text = box.text.trimmed();
    } else {
        d.rows = box.height;
        d.rowLength = std::max(RowLimit(box), 0);
        d.rowsLocked = box.numlineslocked != 0;
        d.paragraphs = box.multiparagraph != 0;
        if (static_cast<std::size_t>(index) < forms.longTexts.size())
            d.text = forms.longTexts[static_cast<std::size_t>(index)];
    }
}

}  // namespace

ControlDescription DescribeControl(const FormTables& forms, ControlNumber n) {
    ControlDescription d;
    const ControlKind kind = n >= 1 ? KindOf(forms, n) : kNoKind;
    const int index = IndexInKind(forms, n);
    switch (kind) {
        case kTextBoxKind:
            if (Record(forms.textBoxes, index) == nullptr) return d;
            DescribeTextBox(forms, index, d);
            break;
        case kCheckBoxKind: {
            const CheckBox* check = Record(forms.checks, index);
            if (check == nullptr) return d;
            d.label = RowLabel(forms, check->form, check->x, check->y);
            d.caption = Words(check->caption.view());
            d.ticked = check->value != 0;
            break;
        }
        case kPictureKind: {
            const Picture* picture = Record(forms.pictures, index);
            if (picture == nullptr) return d;
            d.function = picture->function;
            break;
        }
        case kNoKind: return d;
    }
    d.kind = kind;
    d.control = n;
    d.form = FormOf(forms, n);
    return d;
}

}  // namespace velm

#include "forms/form_script_parser.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/record_ids.h"
#include "forms/decimal_number.h"

namespace velm {

namespace {

// The text of an item from a 1-based column on; empty past the end.
std::string_view FromColumn(std::string_view item, int column) {
    const std::size_t start = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    return start <= item.size() ? item.substr(start) : std::string_view{};
}

std::int32_t ScriptNumber(std::string_view text, std::int32_t lo, std::int32_t hi) {
    return RoundDecimal(ReadDecimal(text, Exponent::Read), lo, hi);
}

}  // namespace

std::string FirstWord(std::string_view text) {
    return std::string(text.substr(0, text.find(' ')));
}

// A double quote without a closing one protects the rest of the text.
std::string LowerOutsideQuotes(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            const std::size_t close = out.find('"', i + 1);
            if (close == std::string::npos) break;
            i = close;
        } else if (out[i] >= 'A' && out[i] <= 'Z') {
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
        }
    }
    return out;
}

std::int16_t ScriptNumber16(std::string_view text) {
    return static_cast<std::int16_t>(ScriptNumber(text, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

std::int32_t ScriptNumber32(std::string_view text) {
    return ScriptNumber(text, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
}

std::int16_t ParseFlag(std::string_view argument) {
    if (argument.empty()) return -1;
    const Decimal d = ReadDecimal(argument, Exponent::Read);
    for (std::size_t k = 0; k < d.size(); ++k)
        if (d.digit(k) != 0) return -1;
    return 0;
}

std::optional<std::string_view> QuotedValue(std::string_view item) {
    std::string_view value = item;
    const std::size_t open = item.find('\'');
    if (open != std::string_view::npos) {
        value = item.substr(open + 1);
        value = value.substr(0, value.find('\''));
    }
    if (value.empty()) return std::nullopt;
    return value;
}

std::int16_t DefaultWidth(std::int16_t x) {
    return static_cast<std::int16_t>(53 - x / 5);
}

namespace {

enum class BlockKind { kNone, kLabel, kTextBox, kPicture, kCheck };

struct Parser {
    FormTables& forms;
    DataStore& store;
    const ImageOffsets& imageOffsets;
    std::int16_t form = 0;
    BlockKind kind = BlockKind::kNone;
    std::int16_t number = 0;
    bool boundsGiven = false;
};

struct Item {
    std::string text;  // lower-cased outside double quotes
    std::string word;

    std::string_view from(int column) const { return FromColumn(text, column); }
    std::int16_t number(int column) const { return ScriptNumber16(from(column)); }
};

Item NextItem(DataStore& store) {
    Item item;
    item.text = LowerOutsideQuotes(readText(store));
    item.word = FirstWord(item.text);
    return item;
}

// The record a statement writes to; none when the number lies outside the
// table, so the statement is dropped.
template <typename T>
T* EntryOrNull(std::vector<T>& table, std::int16_t n) {
    return n >= 0 && static_cast<std::size_t>(n) < table.size() ? &table[static_cast<std::size_t>(n)]
                                                                : nullptr;
}

template <std::size_t N>
void SetQuoted(FixedText<N>& field, const Item& item) {
    if (const auto value = QuotedValue(item.text)) field.assign(*value);
}

// ---- Count lines ---------------------------------------------------------

// The records are made in place: a text box holds heap members, and copies of
// it would cost the web edition code for nothing.
template <typename T>
void CreateTable(std::vector<T>& table, std::int16_t count, Text64 T::*text = nullptr) {
    table = std::vector<T>(static_cast<std::size_t>(count) + 1);
    if (text == nullptr) return;
    for (std::size_t i = 1; i < table.size(); ++i) (table[i].*text).assign("");
}

// A focusable kind's count must keep every ControlNumber within 16 bits.
bool NumberingFits(const FormTables& f, std::int16_t count, std::int16_t replaced) {
    const int total = f.textBoxCount + f.pictureCount + f.checkCount - replaced + count;
    return count >= 0 && total <= std::numeric_limits<std::int16_t>::max();
}

// A count line creates its table afresh; one that would give a negative
// size is skipped and leaves count and table as they were.
bool CountLine(FormTables& f, const Item& item) {
    if (item.word == "forms") {
        const std::int16_t n = item.number(7);
        if (n < 0) return true;
        f.formCount = n;
        f.formFocus.assign(static_cast<std::size_t>(n) + 1, 0);
    } else if (item.word == "labels") {
        const std::int16_t n = item.number(8);
        if (n < 0) return true;
        f.labelCount = n;
        CreateTable(f.labels, n, &Label::caption);
    } else if (item.word == "checks") {
        const std::int16_t n = item.number(8);
        if (!NumberingFits(f, n, f.checkCount)) return true;
        f.checkCount = n;
        CreateTable(f.checks, n, &CheckBox::caption);
    } else if (item.word == "textboxes") {
        const std::int16_t n = item.number(11);
        if (!NumberingFits(f, n, f.textBoxCount)) return true;
        f.textBoxCount = n;
        CreateTable(f.textBoxes, n, &TextBox::text);
        f.longTexts = std::vector<std::string>(static_cast<std::size_t>(n) + 1);
    } else if (item.word == "pictures") {
        const std::int16_t n = item.number(10);
        if (!NumberingFits(f, n, f.pictureCount)) return true;
        f.pictureCount = n;
        CreateTable(f.pictures, n);
    } else {
        return false;
    }
    return true;
}

// ---- Control properties --------------------------------------------------

template <typename T>
bool Position(T& record, const Item& item) {
    if (item.word == "x") {
        record.x = item.number(3);
    } else if (item.word == "y") {
        record.y = item.number(3);
    } else {
        return false;
    }
    return true;
}

void Property(Parser&, Label& label, const Item& item) {
    if (Position(label, item)) return;
    if (item.word == "caption") SetQuoted(label.caption, item);
}

void Property(Parser& p, TextBox& box, const Item& item) {
    const std::string& w = item.word;
    if (Position(box, item)) return;
    if (w == "text") {
        if (box.isnumber != 0) {
            box.text.assign(std::to_string(ScriptNumber32(item.from(6))));
        } else {
            SetQuoted(box.text, item);
        }
    } else if (w == "numlineslocked") {
        box.numlineslocked = ParseFlag(item.from(16));
    } else if (w == "multiparagraph") {
        box.multiparagraph = ParseFlag(item.from(16));
    } else if (w == "isnumber") {
        box.isnumber = ParseFlag(item.from(10));
        if (!p.boundsGiven) {
            box.minval = -kNumberBound;
            box.maxval = kNumberBound;
            p.boundsGiven = true;
        }
    } else if (w == "charset") {
        SetQuoted(box.charset, item);
    } else if (w == "maxlen") {
        box.width = item.number(8);
    } else if (w == "width") {
        box.width = item.number(7);
    } else if (w == "height") {
        box.height = item.number(8);
    } else if (w == "maxval") {
        box.maxval = ScriptNumber32(item.from(8));
        p.boundsGiven = true;
    } else if (w == "minval") {
        box.minval = ScriptNumber32(item.from(8));
        p.boundsGiven = true;
    } else if (w == "selstart") {
        box.selstart = item.number(10);
    } else if (w == "sellength") {
        box.sellength = item.number(11);
    }
    // "multiline" is accepted and sets nothing: height alone makes a box multi-line.
}

// An image number outside 0..6 names no image; the field keeps its value.
void SetImage(std::int16_t& field, const ImageOffsets& offsets, std::string_view argument) {
    const std::int16_t n = ScriptNumber16(argument);
    if (n >= 0 && static_cast<std::size_t>(n) < offsets.size()) field = offsets[static_cast<std::size_t>(n)];
}

void Property(Parser& p, Picture& picture, const Item& item) {
    const ImageOffsets& offsets = p.imageOffsets;
    if (Position(picture, item)) return;
    if (item.word == "imageon") {
        SetImage(picture.imageOn, offsets, item.from(9));
    } else if (item.word == "imageoff") {
        SetImage(picture.imageOff, offsets, item.from(9));
    } else if (item.word == "function") {
        const std::size_t blank = item.text.find(' ');
        if (blank == std::string::npos) return;
        const std::string w = FirstWord(std::string_view(item.text).substr(blank + 1));
        if (w == "buttonnext") picture.function = kButtonNext;
        if (w == "buttonprev") picture.function = kButtonPrev;
        if (w == "buttonquit") picture.function = kButtonQuit;
    }
}

void Property(Parser&, CheckBox& check, const Item& item) {
    if (Position(check, item)) return;
    if (item.word == "selectedcolor") {
        check.selectedcolor = item.number(15);
    } else if (item.word == "normalcolor") {
        check.normalcolor = item.number(13);
    } else if (item.word == "pickedcolor") {
        check.pickedcolor = item.number(13);
    } else if (item.word == "caption") {
        SetQuoted(check.caption, item);
    }
    // "value" is recognised and sets nothing: a check box starts unticked.
}

// ---- The reading levels --------------------------------------------------

// Runs `use` on the current control's record, if the number names one.
template <typename Use>
void WithControl(Parser& p, Use use) {
    FormTables& f = p.forms;
    switch (p.kind) {
        case BlockKind::kLabel:
            if (Label* label = EntryOrNull(f.labels, p.number)) use(*label);
            break;
        case BlockKind::kTextBox:
            if (TextBox* box = EntryOrNull(f.textBoxes, p.number)) use(*box);
            break;
        case BlockKind::kPicture:
            if (Picture* picture = EntryOrNull(f.pictures, p.number)) use(*picture);
            break;
        case BlockKind::kCheck:
            if (CheckBox* check = EntryOrNull(f.checks, p.number)) use(*check);
            break;
        case BlockKind::kNone: break;
    }
}

// Level 3: any item whose keyword is "end" ends the block, "end form" too.
void ControlBlock(Parser& p) {
    for (;;) {
        const Item item = NextItem(p.store);
        WithControl(p, [&](auto& record) { Property(p, record, item); });
        if (item.word == "end") break;
    }
    if (p.kind != BlockKind::kTextBox) return;
    TextBox* box = EntryOrNull(p.forms.textBoxes, p.number);
    if (box != nullptr && box->width == 0) box->width = DefaultWidth(box->x);
}

// Without a known kind the block continues the previous control.
void OpenControl(Parser& p, std::string_view r) {
    if (r.starts_with("label")) {
        p.kind = BlockKind::kLabel;
        p.number = ScriptNumber16(FromColumn(r, 6));
    } else if (r.starts_with("text")) {
        p.kind = BlockKind::kTextBox;
        p.number = ScriptNumber16(FromColumn(r, 5));
    } else if (r.starts_with("picture")) {
        p.kind = BlockKind::kPicture;
        p.number = ScriptNumber16(FromColumn(r, 8));
    } else if (r.starts_with("check")) {
        p.kind = BlockKind::kCheck;
        p.number = ScriptNumber16(FromColumn(r, 6));
    }
    WithControl(p, [&](auto& record) { record.form = p.form; });
    p.boundsGiven = false;
}

void Focus(Parser& p, std::string_view r) {
    const FormTables& f = p.forms;
    int n;
    if (r.starts_with("text")) {
        n = ScriptNumber16(FromColumn(r, 5));
    } else if (r.starts_with("picture")) {
        n = ScriptNumber16(FromColumn(r, 8)) + f.textBoxCount;
    } else if (r.starts_with("check")) {
        n = ScriptNumber16(FromColumn(r, 6)) + f.textBoxCount + f.pictureCount;
    } else {
        return;
    }
    if (std::int16_t* entry = EntryOrNull(p.forms.formFocus, p.form))
        *entry = static_cast<std::int16_t>(std::clamp<int>(n, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

// Level 2: the controls of form p.form.
void FormBlock(Parser& p) {
    for (;;) {
        const Item item = NextItem(p.store);
        if (item.word == "focus") {
            Focus(p, item.from(7));
        } else if (item.word == "begin") {
            OpenControl(p, item.from(7));
            ControlBlock(p);
        } else if (item.word == "end" && item.from(5) == "form") {
            return;
        }
    }
}

// Level 1: counts and forms, up to "end def".
void DefinitionBlock(Parser& p) {
    for (;;) {
        const Item item = NextItem(p.store);
        if (CountLine(p.forms, item)) continue;
        if (item.word == "begin" && item.from(7).substr(0, 4) == "form") {
            p.form = item.number(11);
            FormBlock(p);
        } else if (item.word == "end" && item.from(5) == "def") {
            return;
        }
    }
}

}  // namespace

void FormScriptParser(FormTables& forms, DataStore& store, const ImageOffsets& imageOffsets) {
    forms = FormTables{};
    restore(store, kFormScriptRecord);
    Parser parser{forms, store, imageOffsets};
    try {
        // Level 0: only the first "begin def" opens a definition.
        bool defined = false;
        for (;;) {
            const Item item = NextItem(store);
            if (!defined && item.word == "begin" && item.from(7) == "def") {
                DefinitionBlock(parser);
                defined = true;
            }
        }
    } catch (const OutOfData&) {
        // The end of the store ends the script at whatever level it is met.
    }
}

}  // namespace velm

#include "ui/help.h"

#include <charconv>
#include <string>
#include <string_view>

#include "state/app.h"
#include "ui/multi_line_text_box.h"

namespace velm {

namespace {

// A sentence built by appending to one string: the texts are many small
// pieces, and a temporary for each would only grow the code, as would the
// number's and the record's conversion inlined at every use.
struct Sentence {
    std::string text;

    Sentence& operator<<(std::string_view piece) {
        text.append(piece);
        return *this;
    }
    [[gnu::noinline]] Sentence& operator<<(std::int32_t n) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text.append(digits, static_cast<std::size_t>(end - digits));
        return *this;
    }
    // The records' texts are code page 437 and the machines take UTF-8. The
    // embedded forms hold only ASCII; any other byte would show as U+FFFD,
    // for the code page's table belongs to the machines.
    [[gnu::noinline]] Sentence& record(std::string_view cp437) {
        for (const char c : cp437) {
            if (c >= 0x20 && c < 0x7F)
                text += c;
            else
                text.append("\xEF\xBF\xBD");
        }
        return *this;
    }
    // "3 characters", "1 character".
    Sentence& count(int n, std::string_view noun) {
        *this << n << " " << noun;
        if (n != 1) text += 's';
        return *this;
    }
};

// "letters, digits, - or _"; "characters" for a box without a charset.
void Characters(Sentence& s, const ControlDescription& d) {
    if (d.anyCharacter) {
        s << "characters";
        return;
    }
    const int total = int{d.letters} + int{d.digits} + static_cast<int>(d.otherCharacters.size());
    if (total == 0) {
        s << "no characters";
        return;
    }
    int said = 0;
    auto next = [&]() -> Sentence& {
        if (said > 0) s << (said + 1 == total ? " or " : ", ");
        ++said;
        return s;
    };
    if (d.letters) next() << "letters";
    if (d.digits) next() << "digits";
    for (const char c : d.otherCharacters) next().record(std::string_view(&c, 1));
}

// What a text box takes: "a number from 10 to 40, rounded by Tab", "up to 3
// letters, digits, - or _", "only m or f", "up to 5 rows of 47 characters".
void TextRules(Sentence& s, const ControlDescription& d) {
    if (d.number) {
        if (d.bounded)
            s << "a number from " << d.minValue << " to " << d.maxValue;
        else
            s << "a number of up to " << d.maxLength << " characters";
        s << ", rounded by Tab";
        return;
    }
    if (d.rows != 0) {
        if (d.rowsLocked) s << "up to " << d.rows << " ";
        s << "rows of " << d.rowLength << " ";
    } else if (d.anyCharacter || d.letters || d.digits) {
        s << "up to " << d.maxLength << " ";
    } else {
        s << "only ";
    }
    Characters(s, d);
}

std::string_view ButtonHelp(std::int16_t function) {
    switch (function) {
        case kButtonNext: return "next button: Enter goes to the next form.";
        case kButtonPrev: return "prev button: Enter goes back to the previous form.";
        case kButtonQuit: return "quit button: Enter finishes the application.";
        default: return "button: Enter does nothing.";
    }
}

// A one-row box by its label, without the colon after it; the one box with
// rows is the essay.
void BoxName(Sentence& s, const ControlDescription& d) {
    if (d.rows != 0) {
        s << "the essay";
        return;
    }
    std::string_view label = d.label;
    while (!label.empty() && (label.back() == ':' || label.back() == '?' || label.back() == ' '))
        label.remove_suffix(1);
    if (label.empty())
        s << "text box";
    else
        s.record(label);
}

void PasteText(Sentence& s, const ControlDescription& d, const KeyOutcome& o) {
    s << "pasted ";
    if (o.pasted != o.offered) s << o.pasted << " of ";
    s.count(o.offered, "character") << (d.rows != 0 ? ": the essay is full" : ": the box is full");
    if (o.cutAfter > 0) s << ", " << o.cutAfter << " after them were cut";
}

}  // namespace

std::string HelpLine(const ControlDescription& d) {
    Sentence s;
    switch (d.kind) {
        case kNoKind: return {};
        case kPictureKind: return std::string(ButtonHelp(d.function));
        case kCheckBoxKind:
            if (!d.label.empty()) s.record(d.label) << " ";
            s.record(d.caption);
            break;
        case kTextBoxKind:
            if (d.label.empty())
                s << "text box";
            else
                s.record(d.label);
            break;
    }
    s << (s.text.ends_with(':') || s.text.ends_with('?') ? " " : ": ");
    if (d.kind == kCheckBoxKind) {
        s << (d.ticked ? "ticked." : "not ticked.") << " Enter ticks or unticks it.";
    } else {
        TextRules(s, d);
        s << ".";
    }
    return std::move(s.text);
}

std::string RefusalText(const ControlDescription& d, const KeyOutcome& o) {
    if (o.refusal == Refusal::None) return {};
    Sentence s;
    if (o.refusal == Refusal::PasteCut) {
        PasteText(s, d, o);
        return std::move(s.text);
    }
    BoxName(s, d);
    switch (o.refusal) {
        case Refusal::NotInCharset:
            s << " takes only ";
            Characters(s, d);
            break;
        case Refusal::NotANumber: s << " takes only digits, - or ."; break;
        case Refusal::MinusNotFirst: s << " takes - only at the start"; break;
        case Refusal::Full:
            s << ": full, ";
            s.count(d.maxLength, "character");
            break;
        case Refusal::RowsFull: s << " is full: " << d.rows << " rows of " << d.rowLength; break;
        case Refusal::TextFull: s << " is full: " << kLongTextLimit << " characters"; break;
        case Refusal::NoParagraphs: s << " takes no Enter: it is one paragraph"; break;
        case Refusal::None:
        case Refusal::PasteCut: break;
    }
    return std::move(s.text);
}

void TellFormHelp(App& app, const KeyOutcome& outcome) {
    HelpState& help = app.help;
    const std::int64_t now = app.platform.clock();
    const ControlNumber n = app.focusNumber;
    const bool check = n >= 1 && n <= ControlTotal(app.forms) && KindOf(app.forms, n) == kCheckBoxKind;
    const std::int16_t tick =
        check ? app.forms.checks[static_cast<std::size_t>(IndexInKind(app.forms, n))].value : 0;
    if (outcome.refusal != Refusal::None) {
        help.refusal = RefusalText(DescribeControl(app.forms, n), outcome);
        help.refusalTick = now;
        help.refusalControl = n;
    } else if (!help.refusal.empty() &&
               (now - help.refusalTick >= kRefusalShownTicks || n != help.refusalControl)) {
        help.refusal.clear();
    }
    if (!help.refusal.empty()) return ShowHelp(app, help.refusal);
    // The line says the control and what it takes, and a check box's tick:
    // made again only when one of them changed.
    if (n != help.lineControl || tick != help.lineTick) {
        help.line = HelpLine(DescribeControl(app.forms, n));
        help.lineControl = n;
        help.lineTick = tick;
    }
    ShowHelp(app, help.line);
}

}  // namespace velm

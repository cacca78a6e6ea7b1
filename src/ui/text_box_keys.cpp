#include <algorithm>
#include <string>
#include <string_view>

#include "state/app.h"
#include "state/keys.h"
#include "ui/multi_line_text_box.h"
#include "ui/text_box.h"
#include "ui/text_box_text.h"

namespace velm {

namespace {

using namespace keys;
using namespace std::string_view_literals;

constexpr int kFieldLength = 64;

// The focused box's selection while a key is applied: it runs from start
// for length characters, and the caret stands at the anchor, one of its ends.
struct Caret {
    int start = 0;
    int length = 0;
    int anchor = 0;
    bool redraw = false;
};

void Collapse(Caret& c, int at) {
    c.start = at;
    c.length = 0;
    c.anchor = at;
    c.redraw = true;
}

void MoveLeft(Caret& c) {
    if (c.start == 0) return Collapse(c, 0);
    Collapse(c, c.anchor == c.start ? c.start - 1 : c.start + c.length - 1);
}

void SelectLeft(Caret& c) {
    if (c.start == 0) return;
    if (c.anchor == c.start) {
        --c.start;
        ++c.length;
    } else {
        --c.length;
    }
    --c.anchor;
    c.redraw = true;
}

// Whichever end the caret was at, it lands one right of the selection's end.
void MoveRight(Caret& c, int textEnd) {
    Collapse(c, c.start + c.length < textEnd ? c.start + c.length + 1 : c.start + c.length);
}

void SelectRight(Caret& c, int textEnd) {
    if (c.start + c.length >= textEnd) return;
    if (c.anchor == c.start && c.length != 0) {
        ++c.start;
        --c.length;
    } else {
        ++c.length;
    }
    ++c.anchor;
    c.redraw = true;
}

// From the start of the text to the end the caret was not at.
void SelectHome(Caret& c) {
    c.length = c.anchor == c.start && c.length != 0 ? c.start + c.length : c.start;
    c.start = 0;
    c.anchor = 0;
    c.redraw = true;
}

// From the end the caret was not at to the end of the text. When that end
// lies past the text (after typed trailing blanks), the selection runs back
// from it to the end of the text instead of getting a negative length.
void SelectEnd(Caret& c, int textEnd) {
    const int far = c.length != 0 && c.anchor == c.start ? c.start + c.length : c.start;
    c.start = std::min(far, textEnd);
    c.length = std::max(far, textEnd) - c.start;
    c.anchor = textEnd;
    c.redraw = true;
}

// In place where the selection lies inside the text, so that a key in a
// long essay moves its characters and makes no copy of them.
void Replace(std::string& text, Caret& c, std::string_view insert) {
    const int size = static_cast<int>(text.size());
    const int head = std::clamp(c.start, 0, size);
    const int tail = c.start + c.length;
    const int from = tail < 0 || tail >= size ? size : tail;  // as Slice leaves the rest
    if (from >= head) {
        text.replace(static_cast<std::size_t>(head), static_cast<std::size_t>(from - head), insert);
    } else {
        text = std::string(Slice(text, 0, c.start)) + std::string(insert) + std::string(Slice(text, tail));
    }
    Collapse(c, c.start + static_cast<int>(insert.size()));
}

void Backspace(std::string& text, Caret& c) {
    if (c.length != 0) return Replace(text, c, {});
    if (c.start > 0 && c.start <= static_cast<int>(text.size())) {
        text.erase(static_cast<std::size_t>(c.start - 1), 1);
        Collapse(c, c.start - 1);
    }
    c.redraw = true;
}

void Delete(std::string& text, Caret& c) {
    if (c.length != 0) return Replace(text, c, {});
    if (c.start < static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(c.start), 1);
    c.redraw = true;
}

void Copy(Editing& editing, const std::string& text, const Caret& c) {
    if (c.length != 0) editing.clipboardText = std::string(Slice(text, c.start, c.length));
}

void Cut(Editing& editing, std::string& text, Caret& c) {
    if (c.length == 0) return;
    Copy(editing, text, c);
    Replace(text, c, {});
}

// A paste into a one-row box applies no rule of the box: the text may run
// past its width. It is cut only where it would pass the 64-character field
// or leave the screen, and the caret stays at the end of the kept text.
KeyOutcome PasteInRow(const std::string& clipboard, std::string& text, Caret& c, int limit) {
    if (clipboard.empty()) return {};
    const int from = c.start;
    Replace(text, c, clipboard);
    const int keep = std::max(limit, 0);
    KeyOutcome out;
    if (static_cast<int>(text.size()) > keep) {
        const int offered = static_cast<int>(clipboard.size());
        const int pasted = std::clamp(keep - from, 0, offered);
        const int cutAfter = TrimmedLength(Slice(text, std::max(keep, from + offered)));
        if (pasted < offered || cutAfter > 0) out = {Refusal::PasteCut, pasted, offered, cutAfter};
        text.resize(static_cast<std::size_t>(keep));
    }
    Collapse(c, std::clamp(c.start, 0, keep));
    return out;
}

// A long text takes the paste within its position range.
KeyOutcome PasteInLongText(const std::string& clipboard, std::string& text, Caret& c) {
    const int room = kLongTextLimit - (static_cast<int>(text.size()) - c.length);
    const std::string_view part = Slice(clipboard, 0, room);
    if (!part.empty()) Replace(text, c, part);
    if (part.size() == clipboard.size()) return {};
    return {Refusal::PasteCut, static_cast<int>(part.size()), static_cast<int>(clipboard.size()), 0};
}

char Lower(char k) {
    return k >= 'A' && k <= 'Z' ? static_cast<char>(k - 'A' + 'a') : k;
}
char Upper(char k) {
    return k >= 'a' && k <= 'z' ? static_cast<char>(k - 'a' + 'A') : k;
}

bool CharsetAccepts(const TextBox& b, char k) {
    if (b.charset.chars[0] == '\0') return true;
    const char wanted = Upper(k);
    return std::any_of(b.charset.chars.begin(), b.charset.chars.end(),
                       [wanted](char ch) { return Upper(ch) == wanted; });
}

// How far the caret of a one-row box may go: the end of the field, and the
// last cell inside the frame.
int FieldLimit(const TextBox& b) {
    return std::min<int>(b.width, kFieldLength);
}

// How far a paste may take the text of a one-row box: the field, and the
// characters whose cells and the caret after them are on the screen.
int PasteLimit(const TextBox& b) {
    return std::min(kFieldLength, (kScreenWidth - 2 - b.x) / 6);
}

// None when the box takes the typed character, else the first rule against it.
Refusal SingleLineRefusal(const TextBox& b, const Caret& c, int textEnd, char k) {
    if (textEnd - c.length >= b.width) return Refusal::Full;
    if (c.start >= FieldLimit(b)) return Refusal::Full;  // a blank typed at the right edge of the box
    if (b.isnumber) {
        if ("0123456789-."sv.find(k) == std::string_view::npos) return Refusal::NotANumber;
        return k != '-' || c.start == 0 ? Refusal::None : Refusal::MinusNotFirst;
    }
    return CharsetAccepts(b, k) ? Refusal::None : Refusal::NotInCharset;
}

// On the last window row of a locked box the text may not grow past the frame.
Refusal MultiLineRefusal(const TextBox& b, const std::string& text, const Caret& c, char k) {
    if (static_cast<int>(text.size()) - c.length >= kLongTextLimit) return Refusal::TextFull;
    if (!CharsetAccepts(b, k)) return Refusal::NotInCharset;
    const bool room = b.layout.caretRow < b.height || b.layout.caretColumn < b.width - 1 || !b.numlineslocked;
    return room ? Refusal::None : Refusal::RowsFull;
}

Refusal EnterRefusal(const TextBox& b, const std::string& text, const Caret& c) {
    if (static_cast<int>(text.size()) - c.length >= kLongTextLimit) return Refusal::TextFull;
    if (!b.multiparagraph) return Refusal::NoParagraphs;
    return b.layout.caretRow < b.height || !b.numlineslocked ? Refusal::None : Refusal::RowsFull;
}

// Up works from the layout of the last drawing; `length` only guards
// against a stale one.
void Up(const TextBox& b, Caret& c, bool shift, int length) {
    if (b.layout.caretRow < 2) return;
    auto above = [length](int lineStart, int column, int lineLength) {
        return std::clamp(lineStart + std::min(column, lineLength), 0, length);
    };
    const int p = above(b.layout.caretPrevLineStart, b.layout.caretColumn, b.layout.caretPrevLineLength);
    if (!shift) return Collapse(c, p);
    const int e = c.start + c.length;
    if (c.anchor == c.start) {
        c.start = std::min(p, e);
        c.length = e - c.start;
        c.anchor = c.start;
    } else {
        const int q = above(b.layout.endPrevLineStart, b.layout.endColumn, b.layout.endPrevLineLength);
        const int oldStart = c.start;
        if (c.start < q) {
            c.length = q - c.start;
        } else {
            c.start = q;
            c.length = oldStart - q;
        }
        c.anchor = q;
    }
    c.redraw = true;
}

}  // namespace

KeyOutcome TextBoxKey(TextBox& b, std::string& longText, Editing& editing, const Key& key) {
    const std::string_view k = key.text;
    if (k == kTab) {
        CommitNumber(b);
        editing.selectionAnchor = I16(std::min(editing.selectionAnchor, I16(b.selstart + b.sellength)));
        return {};
    }

    const bool multi = b.height != 0;
    std::string field;
    if (!multi) field = std::string(b.text.view());
    std::string& text = multi ? longText : field;
    const int textEnd = multi ? static_cast<int>(text.size()) : TrimmedLength(text);
    const bool shift = key.shift;
    Caret c{b.selstart, b.sellength, editing.selectionAnchor};
    KeyOutcome out;
    auto paste = [&] {
        out = multi ? PasteInLongText(editing.clipboardText, text, c)
                    : PasteInRow(editing.clipboardText, text, c, PasteLimit(b));
    };

    if (k == kLeft) {
        shift ? SelectLeft(c) : MoveLeft(c);
    } else if (k == kRight) {
        shift ? SelectRight(c, textEnd) : MoveRight(c, textEnd);
    } else if (k == kHome) {
        shift ? SelectHome(c) : Collapse(c, 0);
    } else if (k == kEnd) {
        shift ? SelectEnd(c, textEnd) : Collapse(c, textEnd);
    } else if (k == kBackspace) {
        Backspace(text, c);
    } else if (k == kDelete) {
        shift ? Cut(editing, text, c) : Delete(text, c);
    } else if (k == kInsert) {
        if (shift)
            paste();
        else if (key.ctrl)
            Copy(editing, text, c);
    } else if (k == kCopy) {
        Copy(editing, text, c);
    } else if (k == kPaste) {
        paste();
    } else if (k == kCut) {
        Cut(editing, text, c);
    } else if (k == kEnter) {
        if (multi) out.refusal = EnterRefusal(b, text, c);
        if (multi && out.refusal == Refusal::None) Replace(text, c, "\r");
    } else if (k == kUp) {
        if (multi) Up(b, c, shift, static_cast<int>(text.size()));
    } else if (k.size() == 1 && static_cast<unsigned char>(k[0]) >= 32) {
        const char typed = k[0];
        out.refusal = multi ? MultiLineRefusal(b, text, c, typed) : SingleLineRefusal(b, c, textEnd, typed);
        if (out.refusal == Refusal::None) Replace(text, c, std::string(1, Lower(typed)));
    } else {
        return {};  // Down, function keys, other control characters
    }

    if (!multi) b.text.assign(text);
    b.selstart = I16(c.start);
    b.sellength = I16(c.length);
    editing.selectionAnchor = I16(c.anchor);
    if (c.redraw) b.redraw = -1;
    return out;
}

}  // namespace velm

// Key sequences through the text boxes of the embedded script: after every
// key the selection and the caret stay inside the text and the box, and
// drawing the box stays inside it. Input: pairs of bytes, a key and its
// modifiers; a key byte from 0xF0 on moves the focus to another box.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_script.h"
#include "ui/multi_line_text_box.h"
#include "ui/text_box.h"

namespace {

using velm::fuzz::Check;
constexpr std::uint8_t kUntouched = 0xEE;

std::vector<velm::Key> KeyPool() {
    std::vector<velm::Key> pool;
    for (int code = 32; code < 256; code += 7)
        pool.push_back(velm::Key{std::string(1, static_cast<char>(code))});
    for (const char* typed : {"a", "0", "5", "-", " ", " ", "m", "F"}) pool.push_back(velm::Key{typed});
    const auto parsed = velm::ParseKeyScript(
        "Left Right Home End BS Del Ins C-c C-v C-x Enter Up Down Tab S-Tab PgUp F1 Esc");
    for (const velm::ScriptEvent& event : std::get<velm::KeyScript>(parsed).events)
        pool.insert(pool.end(), event.keys.begin(), event.keys.end());
    return pool;
}

// How far the text of a one-row box may run: its width as typed, but a paste
// applies no length rule and is cut only at the 64-character field or where
// its cells and the caret after them would leave the screen.
int OneRowLimit(const velm::TextBox& b) {
    return std::max(std::min<int>(b.width, 64), std::min(64, (velm::kScreenWidth - 2 - b.x) / 6));
}

// Where a box may draw: its frame, for a locked multi-line box also the caret
// cell just right of it (after a row break blank), and for a one-row box whose
// pasted text runs past the frame its row up to the screen's edge.
struct Rect {
    int left, top, right, bottom;
};

Rect BoxRect(const velm::TextBox& b) {
    if (b.height == 0) {
        const bool past =
            static_cast<int>(b.text.trimmed().size()) > b.width || b.selstart + b.sellength > b.width;
        return {b.x, b.y, past ? velm::kScreenWidth - 1 : b.x + 6 * b.width + 2, b.y + 10};
    }
    return {b.x, b.y, b.x + 6 * b.width + 2 + (b.numlineslocked ? 5 : 0), b.y + 8 * b.height + 2};
}

// Whether n bytes from p all hold kUntouched. Being most of the run's work,
// it is one loop the compiler can widen, free of the sanitizers' checks on
// every load: the bytes are the probe's own.
#if defined(__clang__)
__attribute__((no_sanitize("address", "undefined")))
#endif
bool Untouched(const std::uint8_t* p, std::size_t n) {
    constexpr std::uint64_t kWord = 0x0101010101010101ull * kUntouched;
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        differ |= word ^ kWord;
    }
    for (; i < n; ++i) differ |= p[i] ^ kUntouched;
    return differ == 0;
}

// A screen to draw one box into, all kUntouched but where the last drawing
// was allowed to go.
struct Probe {
    velm::ScreenBuffer buffer;
    Rect drawn{0, 0, velm::kScreenWidth - 1, velm::kScreenHeight - 1};
};

// Makes the probe all kUntouched again: a passed check leaves only the
// allowed rectangle to clear.
velm::ScreenBuffer& ClearProbe(Probe& probe) {
    const Rect& r = probe.drawn;
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, velm::kScreenHeight - 1);
    const int left = std::max(r.left, 0), right = std::min(r.right, velm::kScreenWidth - 1);
    for (int y = top; y <= bottom && left <= right; ++y)
        std::memset(probe.buffer.bytes.data() + y * velm::kScreenWidth + left, kUntouched,
                    static_cast<std::size_t>(right - left + 1));
    return probe.buffer;
}

void CheckDrawnInside(Probe& probe, Rect r) {
    probe.drawn = r;
    const std::uint8_t* pixels = probe.buffer.bytes.data();
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y * velm::kScreenWidth + x); };
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, velm::kScreenHeight - 1);
    const int left = std::max(r.left, 0), right = std::min(r.right, velm::kScreenWidth - 1);
    bool inside = Untouched(pixels, at(0, top)) &&
                  Untouched(pixels + at(0, bottom + 1), velm::kScreenBytes - at(0, bottom + 1));
    for (int y = top; y <= bottom && inside; ++y)
        inside =
            Untouched(pixels + at(0, y), static_cast<std::size_t>(left)) &&
            Untouched(pixels + at(right + 1, y), static_cast<std::size_t>(velm::kScreenWidth - right - 1));
    Check(inside, "drawing stays inside the box");
}

// What the event loop's passes do after a key: draw the box when asked, and
// scroll a multi-line box one row per pass until the caret shows. Draws into
// `probe`, cleared first, so that each drawing can be checked.
void Settle(velm::App& app, int n, int phase, Probe& probe) {
    velm::TextBox& b = app.forms.textBoxes[static_cast<std::size_t>(n)];
    const auto draw = [&] {
        velm::DrawFocusedTextBox(app.assets.textFont, ClearProbe(probe), app.forms.textBoxes[n],
                                 app.forms.longTexts[n], phase);
        CheckDrawnInside(probe, BoxRect(b));
    };
    if (b.redraw) draw();
    b.redraw = 0;
    if (b.height == 0) return;
    for (int pass = 0; pass < 40000 && (b.layout.caretRow > b.height || b.layout.caretRow < 1); ++pass) {
        b.topLine = static_cast<std::int16_t>(b.topLine + (b.layout.caretRow > b.height ? 1 : -1));
        draw();
    }
}

void Focus(velm::App& app, int n) {
    const velm::TextBox& b = app.forms.textBoxes[static_cast<std::size_t>(n)];
    app.editing.selectionAnchor = static_cast<std::int16_t>(b.selstart + b.sellength);
    velm::DrawFocusedTextBox(app.assets.textFont, app.formBuffer, app.forms.textBoxes[n],
                             app.forms.longTexts[n], 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static velm::fuzz::LoadedMachine loaded(true);
    velm::App& app = *loaded.machine.app;
    static const std::vector<velm::Key> pool = KeyPool();
    static Probe probe;
    app.forms = loaded.forms;
    app.editing.clipboardText.clear();
    const int boxes = app.forms.textBoxCount;

    int n = 1;
    Focus(app, n);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        if (data[i] >= 0xF0) {
            n = 1 + (data[i] - 0xF0 + data[i + 1]) % boxes;
            Focus(app, n);
            continue;
        }
        velm::Key key = pool[data[i] % pool.size()];
        key.shift = key.shift || (data[i + 1] & 1);
        key.ctrl = key.ctrl || (data[i + 1] & 2);
        const int phase = (data[i + 1] >> 2) & 1;
        velm::TextBoxKey(app.forms.textBoxes[n], app.forms.longTexts[n], app.editing, key);
        Settle(app, n, phase, probe);

        const velm::TextBox& b = app.forms.textBoxes[static_cast<std::size_t>(n)];
        const int s = b.selstart, l = b.sellength, a = app.editing.selectionAnchor;
        Check(s >= 0 && l >= 0, "selection start and length not negative");
        Check(a == s || a == s + l, "the anchor at one end of the selection");
        if (b.height == 0) {
            Check(s + l <= OneRowLimit(b), "the selection inside the field and the screen");
            Check(static_cast<int>(b.text.trimmed().size()) <= OneRowLimit(b),
                  "the text inside the field and the screen");
        } else {
            const std::string& text = app.forms.longTexts[static_cast<std::size_t>(n)];
            Check(s + l <= static_cast<int>(text.size()), "the selection inside the text");
            Check(static_cast<int>(text.size()) <= velm::kLongTextLimit, "the text within its limit");
            Check(b.layout.caretRow >= 1 && b.layout.caretRow <= b.height, "the caret's row in the window");
        }
        velm::DrawTextBox(app.assets.textFont, ClearProbe(probe), app.forms.textBoxes[n],
                          app.forms.longTexts[n]);
        CheckDrawnInside(probe, BoxRect(b));
    }
    return 0;
}

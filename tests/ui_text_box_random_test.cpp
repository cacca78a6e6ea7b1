// Long random key sequences through every text box: after each key the
// caret and selection stay sound and no drawing leaves the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text_box_fixture.h"
#include "ui/multi_line_text_box.h"

namespace velm::test {
namespace {

constexpr std::uint8_t kUntouched = 0xEE;

std::vector<Key> KeyPool() {
    std::vector<Key> pool;
    for (const char* typed : {"a", "Z", "m", "F", "q", "0", "5", "9", "-", ".", " ", " ", " ", "#", "_", "!",
                              "(", "\xe9", "\xff"})
        pool.push_back(Key{typed});
    for (const char* named : {"Left", "Right", "Home", "End", "BS", "Del", "Ins", "C-c", "C-v", "C-x",
                              "Enter", "Up", "Down", "Tab", "S-Tab", "PgUp", "F1", "Esc"})
        for (const ScriptEvent& event : Keys(named).events)
            pool.insert(pool.end(), event.keys.begin(), event.keys.end());
    return pool;
}

// The rectangle a box may draw in: its frame, and for a locked multi-line box
// the caret cell just right of it (after a row break blank); for a one-row
// box a pasted text (with its caret) may run on past the frame.
struct Rect {
    int left, top, right, bottom;
};

Rect BoxRect(const TextBox& b) {
    if (b.height == 0) {
        const int pasted = std::max<int>(static_cast<int>(b.text.trimmed().size()), b.selstart + b.sellength);
        return {b.x, b.y, std::max(b.x + 6 * b.width + 2, b.x + 1 + 6 * pasted), b.y + 10};
    }
    return {b.x, b.y, b.x + 6 * b.width + 2 + (b.numlineslocked ? 5 : 0), b.y + 8 * b.height + 2};
}

// Whether every pixel outside `r` still holds kUntouched.
bool OnlyInside(const ScreenBuffer& buffer, Rect r) {
    static const std::vector<std::uint8_t> untouched(kScreenWidth, kUntouched);
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* row = buffer.bytes.data() + y * kScreenWidth;
        if (y < r.top || y > r.bottom) {
            if (std::memcmp(row, untouched.data(), kScreenWidth) != 0) return false;
            continue;
        }
        if (std::memcmp(row, untouched.data(), static_cast<std::size_t>(r.left)) != 0) return false;
        const int after = kScreenWidth - r.right - 1;
        if (after > 0 &&
            std::memcmp(row + r.right + 1, untouched.data(), static_cast<std::size_t>(after)) != 0)
            return false;
    }
    return true;
}

TEST(TextBoxRandom, EveryKeyKeepsTheInvariants) {
    TextBoxBench bench;
    const int paragraphBox = AddParagraphBox(bench.app);
    const int boxes = paragraphBox;
    const std::vector<Key> pool = KeyPool();
    std::mt19937 random(20240607);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    ScreenBuffer probe;

    bench.focus(1);
    for (int step = 0; step < 60000; ++step) {
        if (below(250) == 0) bench.focus(1 + below(boxes));
        const int n = bench.focused;
        Key key = pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))];
        key.shift = below(3) == 0;
        key.ctrl = below(8) == 0;
        TextBoxKey(bench.app.forms.textBoxes[n], bench.app.forms.longTexts[n], bench.app.editing, key);
        bench.settle(below(2));

        const TextBox& b = bench.box(n);
        const int s = b.selstart, l = b.sellength, a = bench.app.editing.selectionAnchor;
        SCOPED_TRACE("step " + std::to_string(step) + " box " + std::to_string(n) + " key " +
                     std::to_string(static_cast<unsigned char>(key.text.back())));
        ASSERT_GE(s, 0);
        ASSERT_GE(l, 0);
        ASSERT_TRUE(a == s || a == s + l) << s << "+" << l << " anchor " << a;
        ASSERT_EQ(b.redraw, 0);
        if (b.height == 0) {
            // A paste may pass the width, never the field or the screen.
            const int limit = std::min<int>(64, (kScreenWidth - 2 - b.x) / 6);
            ASSERT_LE(s + l, limit);
            ASSERT_LE(static_cast<int>(b.text.trimmed().size()), limit);
        } else {
            const std::string& text = bench.longText(n);
            ASSERT_LE(s + l, static_cast<int>(text.size()));
            ASSERT_LE(static_cast<int>(text.size()), kLongTextLimit);
            ASSERT_GE(b.layout.caretRow, 1);
            ASSERT_LE(b.layout.caretRow, b.height);
        }

        probe.bytes.fill(kUntouched);
        DrawFocusedTextBox(bench.app.assets.textFont, probe, bench.app.forms.textBoxes[n],
                           bench.app.forms.longTexts[n], below(2));
        ASSERT_TRUE(OnlyInside(probe, BoxRect(b))) << "focused drawing left the box";
        probe.bytes.fill(kUntouched);
        DrawTextBox(bench.app.assets.textFont, probe, bench.app.forms.textBoxes[n],
                    bench.app.forms.longTexts[n]);
        ASSERT_TRUE(OnlyInside(probe, BoxRect(b))) << "plain drawing left the box";
    }
}

}  // namespace
}  // namespace velm::test

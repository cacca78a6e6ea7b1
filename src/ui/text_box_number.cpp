#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "app/app.h"
#include "ui/text_box.h"

namespace velm {

namespace {

// Far outside 32 bits, so a long run of digits saturates without overflow.
constexpr std::int64_t kSaturated = 1'000'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the number at the start of `text` (leading blanks, a sign, digits, a
// point and digits) and rounds it to the nearest integer, halves to even.
// The decimal digits are rounded exactly, not through a binary fraction.
std::int64_t ReadRounded(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t whole = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        whole = std::min(whole * 10 + (text[i] - '0'), kSaturated);
    if (i < text.size() && text[i] == '.') {
        int firstDigit = -1;
        bool moreAfterFirst = false;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            if (firstDigit < 0)
                firstDigit = text[i] - '0';
            else if (text[i] != '0')
                moreAfterFirst = true;
        }
        const bool half = firstDigit == 5 && !moreAfterFirst;
        if (firstDigit > 5 || (firstDigit == 5 && moreAfterFirst) || (half && whole % 2 == 1)) ++whole;
    }
    return negative ? -whole : whole;
}

}  // namespace

void CommitNumber(App& app, int box) {
    TextBox& b = app.forms.textBoxes[static_cast<std::size_t>(box)];
    if (!b.isnumber) return;
    const std::int64_t read = ReadRounded(b.text.view());
    constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
    auto value = static_cast<std::int32_t>(read < kLow ? kLow : read > kHigh ? kHigh : read);
    if (value < b.minval) value = b.minval;
    if (value > b.maxval) value = b.maxval;
    b.text.assign(std::to_string(value));
}

}  // namespace velm

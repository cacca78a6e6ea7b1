#include "forms/decimal_number.h"

#include <algorithm>

namespace velm {

namespace {

constexpr std::int64_t kExponentLimit = 1'000'000'000'000;  // far beyond any digit count

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

Decimal ReadDecimal(std::string_view text, Exponent exponent) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    Decimal d;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    std::size_t end = SkipDigits(text, i);
    d.whole = text.substr(i, end - i);
    i = end;
    if (i < text.size() && text[i] == '.') {
        end = SkipDigits(text, i + 1);
        d.fraction = text.substr(i + 1, end - i - 1);
        i = end;
    }
    if (d.size() == 0) return {};  // a sign or point alone is no number
    if (exponent == Exponent::Read && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        for (; j < text.size() && IsDigit(text[j]); ++j)
            d.exponent = std::min(d.exponent * 10 + (text[j] - '0'), kExponentLimit);
        if (negative) d.exponent = -d.exponent;
    }
    return d;
}

std::int32_t RoundDecimal(const Decimal& d, std::int32_t lo, std::int32_t hi) {
    std::size_t first = 0;
    while (first < d.size() && d.digit(first) == 0) ++first;
    if (first == d.size()) return std::clamp(0, lo, hi);

    // Integer digits counted from the first significant one.
    const std::int64_t point =
        static_cast<std::int64_t>(d.whole.size()) + d.exponent - static_cast<std::int64_t>(first);
    if (point > 18) return d.negative ? lo : hi;
    std::int64_t whole = 0;
    for (std::int64_t k = 0; k < point; ++k) {
        const std::size_t at = first + static_cast<std::size_t>(k);
        whole = whole * 10 + (at < d.size() ? d.digit(at) : 0);
    }
    int firstFraction = 0;
    bool restNonZero = false;
    if (point >= 0) {
        const std::size_t at = first + static_cast<std::size_t>(point);
        if (at < d.size()) firstFraction = d.digit(at);
        for (std::size_t k = at + 1; k < d.size() && !restNonZero; ++k) restNonZero = d.digit(k) != 0;
    }
    if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1))) ++whole;
    const std::int64_t value = d.negative ? -whole : whole;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, lo, hi));
}

}  // namespace velm

// Decimal numbers as the form script and the numeric text boxes write them,
// rounded on their decimal digits so that halves go exactly to even however
// many digits the text holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace velm {

// A decimal number as written: digits before and after the point, exponent.
struct Decimal {
    bool negative = false;
    std::string_view whole, fraction;
    std::int64_t exponent = 0;

    std::size_t size() const { return whole.size() + fraction.size(); }
    int digit(std::size_t k) const {
        return (k < whole.size() ? whole[k] : fraction[k - whole.size()]) - '0';
    }
};

enum class Exponent { Read, Ignored };

// The longest decimal prefix after leading blanks: a sign, digits, a point and
// digits, and with Exponent::Read an e or E exponent. No digits: the number 0.
Decimal ReadDecimal(std::string_view text, Exponent exponent);

// The nearest integer, halves to even, saturated to lo..hi.
std::int32_t RoundDecimal(const Decimal& d, std::int32_t lo, std::int32_t hi);

}  // namespace velm

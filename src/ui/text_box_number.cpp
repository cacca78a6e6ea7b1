#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "forms/controls.h"
#include "forms/decimal_number.h"
#include "ui/text_box.h"

namespace velm {

void CommitNumber(TextBox& b) {
    if (!b.isnumber) return;
    // Typed numbers have no exponent; one outside 32 bits saturates.
    std::int32_t value =
        RoundDecimal(ReadDecimal(b.text.view(), Exponent::Ignored), std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max());
    if (value < b.minval) value = b.minval;
    if (value > b.maxval) value = b.maxval;
    const std::string number = std::to_string(value);
    b.text.assign(number);
    // The caret and the selection stay inside the shorter text, or typing at
    // the caret would leave blanks inside the number.
    const int length = static_cast<int>(number.size());
    b.selstart = static_cast<std::int16_t>(std::min<int>(b.selstart, length));
    b.sellength = static_cast<std::int16_t>(std::min<int>(b.sellength, length - b.selstart));
}

void CommitAllNumbers(FormTables& forms) {
    const int boxes = std::min<int>(forms.textBoxCount, static_cast<int>(forms.textBoxes.size()) - 1);
    // A box left empty stays unanswered rather than becoming its bound.
    for (int box = 1; box <= boxes; ++box) {
        TextBox& b = forms.textBoxes[static_cast<std::size_t>(box)];
        if (!b.text.trimmed().empty()) CommitNumber(b);
    }
}

}  // namespace velm

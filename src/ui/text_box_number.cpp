#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "app/app.h"
#include "forms/decimal_number.h"
#include "ui/text_box.h"

namespace velm {

void CommitNumber(App& app, int box) {
    TextBox& b = app.forms.textBoxes[static_cast<std::size_t>(box)];
    if (!b.isnumber) return;
    // Typed numbers have no exponent; one outside 32 bits saturates.
    std::int32_t value =
        RoundDecimal(ReadDecimal(b.text.view(), Exponent::Ignored), std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max());
    if (value < b.minval) value = b.minval;
    if (value > b.maxval) value = b.maxval;
    b.text.assign(std::to_string(value));
}

}  // namespace velm

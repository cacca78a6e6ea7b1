// The records that describe forms and controls, and the single numbering of
// the controls that can take the focus.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/text_rows.h"

namespace velm {

// A fixed-length text field: shorter values are padded with blanks, longer
// ones cut. A field never assigned holds zero bytes.
template <std::size_t N>
struct FixedText {
    std::array<char, N> chars{};

    void assign(std::string_view value) {
        const std::size_t n = value.size() < N ? value.size() : N;
        for (std::size_t i = 0; i < N; ++i) chars[i] = i < n ? value[i] : ' ';
    }
    std::string_view view() const { return {chars.data(), N}; }
    // The value without its trailing blanks (code 32 only).
    std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && chars[n - 1] == ' ') --n;
        return {chars.data(), n};
    }
    static constexpr std::size_t size() { return N; }
};

using Text64 = FixedText<64>;
using Charset = FixedText<250>;

struct Label {
    std::int16_t form = 0;
    std::int16_t x = 0, y = 0;
    Text64 caption;
    std::int16_t colour = 0;
};

// Where a multi-line box's caret and text end stood when it was last drawn
// with the focus: a cache of its layout for the keys and the event loop.
struct TextBoxLayout {
    std::int16_t caretPrevLineStart = 0, caretPrevLineLength = 0, caretColumn = 0, caretRow = 0,
                 caretLineStart = 0;
    std::int16_t endPrevLineStart = 0, endPrevLineLength = 0, endColumn = 0, endRow = 0, endLineStart = 0;
};

struct TextBox {
    std::int16_t form = 0;
    std::int16_t x = 0, y = 0;
    Text64 text;
    std::int16_t width = 0;
    Charset charset;
    std::int16_t isnumber = 0;
    std::int32_t minval = 0, maxval = 0;
    std::int16_t colour = 0;
    std::int16_t selstart = 0;
    std::int16_t sellength = 0;
    std::int16_t height = 0;
    std::int16_t numlineslocked = 0;
    std::int16_t multiparagraph = 0;
    std::int16_t topLine = 0;
    std::int16_t redraw = 0;
    TextBoxLayout layout;
    // The rightmost column a one-row box's last drawing inked right of its
    // frame (a paste may carry the text past it); 0 when none.
    std::int16_t inkRight = 0;
    TextRows wrapped;  // a multi-line box's rows at its last drawing
};

struct CheckBox {
    std::int16_t form = 0;
    std::int16_t x = 0, y = 0;
    Text64 caption;
    std::int16_t value = 0;
    std::int16_t selectedcolor = 0;
    std::int16_t normalcolor = 0;
    std::int16_t pickedcolor = 0;
    std::int16_t redraw = 0;
};

enum PictureFunction : std::int16_t { kButtonNext = 1, kButtonPrev = 2, kButtonQuit = 3 };

struct Picture {
    std::int16_t form = 0;
    std::int16_t x = 0, y = 0;
    std::int16_t imageOn = 0;
    std::int16_t imageOff = 0;
    std::int16_t function = 0;
    std::int16_t redraw = 0;
};

enum ControlKind : std::int16_t { kNoKind = 0, kTextBoxKind = 1, kPictureKind = 2, kCheckBoxKind = 3 };

// Every table has the entries 0..count; entry 0 is never used by a control.
struct FormTables {
    std::int16_t formCount = 0;
    std::int16_t labelCount = 0;
    std::int16_t textBoxCount = 0;
    std::int16_t pictureCount = 0;
    std::int16_t checkCount = 0;

    std::vector<std::int16_t> formFocus;  // ControlNumber per form
    std::vector<Label> labels;
    std::vector<TextBox> textBoxes;
    std::vector<std::string> longTexts;  // entry n belongs to text box n
    std::vector<Picture> pictures;
    std::vector<CheckBox> checks;
};

// Text boxes 1..T, then pictures, then check boxes.
using ControlNumber = std::int16_t;

std::int16_t ControlTotal(const FormTables& forms);
ControlKind KindOf(const FormTables& forms, ControlNumber n);
std::int16_t IndexInKind(const FormTables& forms, ControlNumber n);
std::int16_t FormOf(const FormTables& forms, ControlNumber n);

}  // namespace velm

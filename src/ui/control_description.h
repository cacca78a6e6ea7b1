// What a control is and what it takes, read from its records: for help and
// for a screen reader beside the picture, which shows none of it in words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/controls.h"

namespace velm {

// The texts that stand in the records as they are (the text, the caption)
// are views into them, valid until the records change.
struct ControlDescription {
    ControlKind kind = kNoKind;
    ControlNumber control = 0;
    std::int16_t form = 0;
    // The words the form shows for a text box or a check box: the label on its
    // row to its left; for a text box without one, the labels just above it.
    std::string label{};

    // A text box. A number box takes a number, rounded and held within
    // minValue..maxValue by Tab; `bounded` is false when the script gave no
    // bounds. Any other box takes any character, or only those of its
    // charset (either case): all the letters, all the digits, the others.
    bool number = false;
    bool bounded = false;
    std::int32_t minValue = 0, maxValue = 0;
    bool anyCharacter = true;
    bool letters = false;
    bool digits = false;
    std::string otherCharacters{};
    int maxLength = 0;        // the characters a one-row box takes
    int rows = 0;             // a box with rows: how many it shows
    int rowLength = 0;        // and the characters a row holds
    bool rowsLocked = false;  // the text may not grow past the rows shown
    bool paragraphs = false;  // Enter starts a new paragraph
    // The text, a box with rows its long text, and where in it the selection
    // (or with none the caret) stands.
    std::string_view text{};
    int selectionStart = 0, selectionLength = 0;

    // A check box.
    std::string_view caption{};
    bool ticked = false;

    // A picture button: what Enter does.
    std::int16_t function = 0;  // PictureFunction
};

// Nothing (kNoKind) for a number that names no control.
ControlDescription DescribeControl(const FormTables& forms, ControlNumber n);

}  // namespace velm

// Where Tab, Shift+Tab and the form buttons take the focus, over the
// control records alone, and the controls' names in the form script: the
// event loop moves the focus by these, and the headless driver's `to NAME`
// follows it by them without the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/controls.h"

namespace velm {

// The control Tab (step +1) or Shift+Tab (-1) moves to from `from`: through
// the numbering, round through the other forms' numbers, to the next control
// of `form`; `from` itself when the form has no other.
ControlNumber StepFocus(const FormTables& forms, std::int16_t form, ControlNumber from, int step);

// The focus the program starts with on form 1: its formFocus entry.
ControlNumber StartFocus(const FormTables& forms);

// The focus a form arrives with: its formFocus entry, or its first control
// when the entry names none of the form's (0 when it has none).
ControlNumber ArrivalFocus(const FormTables& forms, std::int16_t form);

// Enter on a button: next and prev change `form`, round the forms, and the
// form left keeps `focus` in its formFocus entry so that coming back lands on
// the button. True for quit.
bool PressButton(FormTables& forms, std::int16_t& form, ControlNumber focus, const Picture& button);

// A control by its name in the form script ("text6", "check3",
// "picture1"); none for a name that names no record.
std::optional<ControlNumber> ControlNamed(const FormTables& forms, std::string_view name);
// The script's name of a control; "" for a number that names none.
std::string ControlName(const FormTables& forms, ControlNumber n);

}  // namespace velm

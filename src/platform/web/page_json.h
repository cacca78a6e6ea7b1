// JSON text for the page, written member by member: what the program tells
// the page (the form's controls, the focused control) crosses as one object
// whose member names are written here alone, so the page reads them by name.
#pragma once

#include <string>
#include <string_view>

namespace velm {

// Each call appends `"name":value` to `json`, which holds an object or an
// array begun with '{' or '['; a comma goes before every member but the
// first. The caller closes the object with '}'.
void AddJsonNumber(std::string& json, std::string_view name, long long value);
void AddJsonFlag(std::string& json, std::string_view name, bool value);
// `utf8` escaped as JSON wants: quotes, backslashes and control characters.
void AddJsonString(std::string& json, std::string_view name, std::string_view utf8);

}  // namespace velm

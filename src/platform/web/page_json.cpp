#include "platform/web/page_json.h"

#include <charconv>

namespace velm {
namespace {

void AddName(std::string& json, std::string_view name) {
    if (!json.empty() && json.back() != '{' && json.back() != '[') json += ',';
    json += '"';
    json += name;
    json += "\":";
}

}  // namespace

// By to_chars: the printf family would weigh far more in the page's program.
void AddJsonNumber(std::string& json, std::string_view name, long long value) {
    AddName(json, name);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    json.append(digits, static_cast<std::size_t>(end - digits));
}

void AddJsonFlag(std::string& json, std::string_view name, bool value) {
    AddName(json, name);
    json += value ? "true" : "false";
}

void AddJsonString(std::string& json, std::string_view name, std::string_view utf8) {
    AddName(json, name);
    json += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (byte < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 15];
        } else {
            json += c;
        }
    }
    json += '"';
}

}  // namespace velm

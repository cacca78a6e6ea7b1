#include "platform/web/page_json.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

// A comma between members, none after the opening brace or bracket.
TEST(PageJson, WritesMembersOneAfterTheOther) {
    std::string json = "{";
    AddJsonNumber(json, "form", 2);
    AddJsonNumber(json, "min", -2147483647LL - 1);
    AddJsonFlag(json, "ticked", true);
    AddJsonFlag(json, "number", false);
    json += ",\"controls\":[{";
    AddJsonString(json, "kind", "text");
    json += "}]}";
    EXPECT_EQ(json,
              R"({"form":2,"min":-2147483648,"ticked":true,"number":false,"controls":[{"kind":"text"}]})");
}

// Texts of the records and typed ones: whatever they hold stays one string.
TEST(PageJson, EscapesWhatWouldEndOrBreakTheString) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", R"({"t":""})"},
        {"say \"hi\"", R"({"t":"say \"hi\""})"},
        {"C:\\dos", R"({"t":"C:\\dos"})"},
        {"two\nlines", R"({"t":"two\nlines"})"},
        {std::string("\x01\x1f\t", 3), R"({"t":"\u0001\u001f\u0009"})"},
        {std::string("nul\0!", 5), R"({"t":"nul\u0000!"})"},
        {"caf\xc3\xa9 \xe2\x96\x91", "{\"t\":\"caf\xc3\xa9 \xe2\x96\x91\"}"},
    };
    for (const auto& c : cases) {
        std::string json = "{";
        AddJsonString(json, "t", c.text);
        EXPECT_EQ(json + '}', c.json) << c.text;
    }
}

}  // namespace
}  // namespace velm

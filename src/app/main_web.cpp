// velmapp in a web browser: the page starts it once the user has pressed a
// key or clicked (web/page.js).
#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "data/submission_address.h"
#include "platform/cp437.h"
#include "platform/vga_font.h"
#include "platform/web/browser.h"
#include "platform/web/web_platform.h"
#include "state/app.h"
#include "ui/control_description.h"
#include "ui/form_painter.h"

namespace {

// `text` (the JSON up to a member's value) and a whole number, by to_chars:
// the printf family would weigh far more.
void AddNumber(std::string& json, std::string_view text, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    json += text;
    json.append(digits, static_cast<std::size_t>(end - digits));
}

// What the page knows of the form on the screen, as JSON: its number, the
// focused control and where each control lies, in the picture's 320 x 200
// pixels and the order Tab goes through them. Outside the forms (the intro)
// the form is 0 and has no controls.
std::string FormStateJson(const velm::App& app) {
    std::string json;
    AddNumber(json, "{\"form\":", app.currentForm);
    AddNumber(json, ",\"focus\":", app.focusNumber);
    json += ",\"controls\":[";
    for (const velm::ControlPlace& c :
         velm::FormControlPlaces(app.forms, app.assets.imageStore, app.currentForm)) {
        AddNumber(json, json.back() == '[' ? "{\"number\":" : ",{\"number\":", c.number);
        json += c.kind == velm::kTextBoxKind    ? ",\"kind\":\"text\""
                : c.kind == velm::kCheckBoxKind ? ",\"kind\":\"check\""
                                                : ",\"kind\":\"button\"";
        AddNumber(json, ",\"x\":", c.x);
        AddNumber(json, ",\"y\":", c.y);
        AddNumber(json, ",\"width\":", c.width);
        AddNumber(json, ",\"height\":", c.height);
        json += c.numeric ? ",\"numeric\":true}" : ",\"numeric\":false}";
    }
    return json + "]}";
}

// A text of the records for the page: code page 437 as UTF-8, and a
// paragraph break as a line break.
std::string PageText(std::string_view cp437) {
    std::string utf8;
    for (const char c : cp437)
        velm::AppendUtf8(utf8, c == '\r' ? U'\n' : velm::kCp437ToUnicode[static_cast<std::uint8_t>(c)]);
    return utf8;
}

struct FocusReport {
    const velm::App& app;
    bool onForms = false;  // as the page was last told
};

// Tells the page what the focused control is and takes, after a dispatched
// key and as the forms begin and end: nothing else changes it, so a wait
// without either costs nothing. The page leaves alone what did not change.
void ReportFocus(void* context, bool keyTaken) {
    FocusReport& report = *static_cast<FocusReport*>(context);
    const velm::App& app = report.app;
    if (!keyTaken && app.onForms == report.onForms) return;
    report.onForms = app.onForms;
    const velm::ControlDescription d =
        app.onForms ? velm::DescribeControl(app.forms, app.focusNumber) : velm::ControlDescription{};
    // In the order browser.js names them.
    const std::int32_t numbers[] = {
        d.kind,      d.control,      d.form,       d.number,         d.bounded,         d.minValue,
        d.maxValue,  d.anyCharacter, d.letters,    d.digits,         d.maxLength,       d.rows,
        d.rowLength, d.rowsLocked,   d.paragraphs, d.selectionStart, d.selectionLength, d.ticked,
        d.function};
    velm_browser_focus_description(numbers, static_cast<int>(std::size(numbers)), PageText(d.label).c_str(),
                                   PageText(d.otherCharacters).c_str(), PageText(d.text).c_str(),
                                   PageText(d.caption).c_str());
}

}  // namespace

int main() {
    auto platform = std::make_unique<velm::WebPlatform>();
    velm_browser_attach(platform.get());
    int code;
    {
        auto app = std::make_unique<velm::App>(*platform);
        velm_browser_attach_app(app.get());
        FocusReport report{*app};
        platform->onWait = {ReportFocus, &report};
        code = velm::RunProgram(*app);
        platform->onWait = {};
        velm_browser_attach_app(nullptr);
    }
    platform->showUntilClosed(code);
}

// The address the closing text sends the application to, as UTF-8: the page
// shows it beside the zip, from the program's own record.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velm_web_submission_address() {
    static const std::string address = velm::Cp437ToUtf8(velm::kSubmissionAddress);
    return address.c_str();
}

// The page asks between the program's ticks; the text it gets back is its to
// free with velm_web_free.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* velm_web_form_state(const velm::App* app) {
    const std::string json = FormStateJson(*app);
    char* text = static_cast<char*>(std::malloc(json.size() + 1));
    if (text) std::memcpy(text, json.c_str(), json.size() + 1);
    return text;
}

EMSCRIPTEN_KEEPALIVE void velm_web_free(void* text) {
    std::free(text);
}
}

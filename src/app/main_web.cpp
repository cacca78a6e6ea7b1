// velmapp in a web browser: the page starts it once the user has pressed a
// key or clicked (web/page.js).
#include <emscripten.h>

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
#include "platform/web/page_json.h"
#include "platform/web/web_platform.h"
#include "state/app.h"
#include "ui/control_description.h"
#include "ui/form_painter.h"

namespace {

std::string_view KindName(velm::ControlKind kind) {
    switch (kind) {
        case velm::kTextBoxKind: return "text";
        case velm::kCheckBoxKind: return "check";
        case velm::kPictureKind: return "button";
        default: return "none";
    }
}

// What the page knows of the form on the screen, as JSON: its number, the
// focused control and where each control lies, in the picture's 320 x 200
// pixels and the order Tab goes through them. Outside the forms (the intro)
// the form is 0 and has no controls.
std::string FormStateJson(const velm::App& app) {
    std::string json = "{";
    velm::AddJsonNumber(json, "form", app.currentForm);
    velm::AddJsonNumber(json, "focus", app.focusNumber);
    json += ",\"controls\":[";
    for (const velm::ControlPlace& c :
         velm::FormControlPlaces(app.forms, app.assets.imageStore, app.currentForm)) {
        json += json.back() == '[' ? "{" : ",{";
        velm::AddJsonNumber(json, "number", c.number);
        velm::AddJsonString(json, "kind", KindName(c.kind));
        velm::AddJsonNumber(json, "x", c.x);
        velm::AddJsonNumber(json, "y", c.y);
        velm::AddJsonNumber(json, "width", c.width);
        velm::AddJsonNumber(json, "height", c.height);
        velm::AddJsonFlag(json, "numeric", c.numeric);
        json += '}';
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

// The focused control's description (ui/control_description.h) as JSON,
// by the names of its members; kind "none" off the forms.
std::string FocusJson(const velm::ControlDescription& d) {
    constexpr std::string_view kFunctions[] = {"", "next", "prev", "quit"};
    std::string json = "{";
    velm::AddJsonString(json, "kind", KindName(d.kind));
    velm::AddJsonNumber(json, "control", d.control);
    velm::AddJsonNumber(json, "form", d.form);
    velm::AddJsonString(json, "label", PageText(d.label));
    velm::AddJsonFlag(json, "number", d.number);
    velm::AddJsonFlag(json, "bounded", d.bounded);
    velm::AddJsonNumber(json, "minValue", d.minValue);
    velm::AddJsonNumber(json, "maxValue", d.maxValue);
    velm::AddJsonFlag(json, "anyCharacter", d.anyCharacter);
    velm::AddJsonFlag(json, "letters", d.letters);
    velm::AddJsonFlag(json, "digits", d.digits);
    velm::AddJsonString(json, "otherCharacters", PageText(d.otherCharacters));
    velm::AddJsonNumber(json, "maxLength", d.maxLength);
    velm::AddJsonNumber(json, "rows", d.rows);
    velm::AddJsonNumber(json, "rowLength", d.rowLength);
    velm::AddJsonFlag(json, "rowsLocked", d.rowsLocked);
    velm::AddJsonFlag(json, "paragraphs", d.paragraphs);
    velm::AddJsonString(json, "text", PageText(d.text));
    velm::AddJsonNumber(json, "selectionStart", d.selectionStart);
    velm::AddJsonNumber(json, "selectionLength", d.selectionLength);
    velm::AddJsonString(json, "caption", PageText(d.caption));
    velm::AddJsonFlag(json, "ticked", d.ticked);
    const bool named = d.function >= 0 && d.function < static_cast<int>(std::size(kFunctions));
    velm::AddJsonString(json, "function", named ? kFunctions[d.function] : "");
    return json + '}';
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
    velm_browser_focus_description(FocusJson(d).c_str());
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

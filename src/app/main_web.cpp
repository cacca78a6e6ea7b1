// velmapp in a web browser: the page starts it once the user has pressed a
// key or clicked (web/page.js).
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/startup.h"
#include "data/submission_address.h"
#include "platform/cp437.h"
#include "platform/web/browser.h"
#include "platform/web/web_platform.h"
#include "state/app.h"

int main() {
    auto platform = std::make_unique<velm::WebPlatform>();
    velm_browser_attach(platform.get());
    int code;
    {
        auto app = std::make_unique<velm::App>(*platform);
        code = velm::RunProgram(*app);
    }
    platform->showUntilClosed(code);
}

// The address the closing text sends the application to, as UTF-8: the page
// shows it beside the zip, from the program's own record.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velm_web_submission_address() {
    static const std::string address = velm::Cp437ToUtf8(velm::kSubmissionAddress);
    return address.c_str();
}

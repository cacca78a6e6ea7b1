// velmapp in a web browser: the page starts it once the user has pressed a
// key or clicked (web/page.js).
#include <memory>

#include "app/startup.h"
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

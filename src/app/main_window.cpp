// velmapp: the program in a desktop window.
#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/startup.h"
#include "platform/sdl/sdl_platform.h"

int main(int /*argc*/, char** /*argv*/) {
    std::string error;
    auto platform = velm::SdlPlatform::Open(error);
    if (!platform) {
        std::fprintf(stderr, "velmapp: %s\n", error.c_str());
        return 1;
    }
    int code;
    {
        auto app = std::make_unique<velm::App>(*platform);
        code = velm::RunProgram(*app);
    }
    platform->showUntilDismissed();
    return code;
}

// velmapp: the program in a desktop window.
#include <cstdio>
#include <string>

#include "app/window_program.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
    velm::WindowOptions options;
    if (const auto code =
            velm::ReadWindowCommandLine(argc, argv, {"the current directory", "home directory"}, options))
        return *code;
    std::string error;
    auto platform = velm::SdlPlatform::Open(options.shape, options.mute, options.directory, error);
    if (!platform) {
        std::fprintf(stderr, "velmapp: %s\n", error.c_str());
        return 1;
    }
    return velm::RunInWindow(*platform, options, "no home directory");
}

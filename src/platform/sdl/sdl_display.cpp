#include "platform/sdl/sdl_display.h"

#include <algorithm>

namespace velm {

namespace {

std::string Failure(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// About three quarters of the desktop's height at 4:3, inside its usable area.
void DefaultWindowSize(int& width, int& height) {
    SDL_DisplayMode mode;
    SDL_Rect usable;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 1280, mode.h = 1024;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, mode.w, mode.h};
    height = mode.h * 3 / 4;
    width = height * 4 / 3;
    if (width > usable.w * 9 / 10 || height > usable.h * 9 / 10) {
        const int scale = std::min(usable.w * 9 / 10 * 3, usable.h * 9 / 10 * 4);  // height * 12
        height = scale / 4;
        width = scale / 3;
    }
    width = std::max(width, 320);
    height = std::max(height, 240);
}

void DrawFrame(SdlDisplay& display) {
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    if (display.texture) {
        const SDL_Rect to{display.picture.x, display.picture.y, display.picture.width,
                          display.picture.height};
        SDL_RenderCopy(display.renderer, display.texture, nullptr, &to);
    }
    SDL_RenderPresent(display.renderer);
}

// Fits the picture to the current output; a new size starts the scaling afresh.
void FollowOutputSize(SdlDisplay& display, int sourceWidth, int sourceHeight) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(display.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const PictureScaler& s = display.scaler;
    if (display.texture && w == display.outputWidth && h == display.outputHeight &&
        s.sourceWidth == sourceWidth && s.sourceHeight == sourceHeight)
        return;
    display.outputWidth = w;
    display.outputHeight = h;
    display.picture = FitPicture(w, h);
    if (display.texture) SDL_DestroyTexture(display.texture);
    display.texture =
        SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                          display.picture.width, display.picture.height);
    if (display.texture) SDL_SetTextureScaleMode(display.texture, SDL_ScaleModeNearest);
    ResizeScaler(display.scaler, sourceWidth, sourceHeight, display.picture.width, display.picture.height);
}

}  // namespace

bool OpenDisplay(SdlDisplay& display, const char* title, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // a present must never hold the program up
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Failure("no display available");
        return false;
    }
    int width = 0, height = 0;
    DefaultWindowSize(width, height);
    display.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!display.window) {
        error = Failure("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(display.window, 320, 240);
    display.renderer = SDL_CreateRenderer(display.window, -1, 0);
    if (!display.renderer) {
        error = Failure("cannot draw in the window");
        return false;
    }
    DrawFrame(display);
    return true;
}

void CloseDisplay(SdlDisplay& display) {
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (display.renderer) SDL_DestroyRenderer(display.renderer);
    if (display.window) SDL_DestroyWindow(display.window);
    display.texture = nullptr;
    display.renderer = nullptr;
    display.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ToggleFullScreen(SdlDisplay& display) {
    display.fullScreen = !display.fullScreen;
    SDL_SetWindowFullscreen(display.window, display.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(display.fullScreen ? SDL_DISABLE : SDL_ENABLE);
}

void ForgetPicture(SdlDisplay& display) {
    if (display.texture) SDL_DestroyTexture(display.texture);
    display.texture = nullptr;
}

void ShowPicture(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height) {
    FollowOutputSize(display, width, height);
    if (!display.texture) return;
    const RowBand band = ScalePicture(display.scaler, pixels);
    if (band.end > band.first) {
        const int w = display.scaler.width;
        const SDL_Rect rows{0, band.first, w, band.end - band.first};
        SDL_UpdateTexture(display.texture, &rows,
                          display.scaler.output.data() + static_cast<std::size_t>(band.first * w), w * 4);
    }
    DrawFrame(display);
}

void PresentAgain(SdlDisplay& display) {
    DrawFrame(display);
}

}  // namespace velm

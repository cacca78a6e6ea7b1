#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/x11_window.h"

namespace velm {

namespace {

std::string Failure(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// Unless a driver is named in SDL_VIDEODRIVER, only the window systems the
// environment names are tried: SDL would otherwise fall back to drivers
// that show nothing, and the program would run unseen.
bool ChooseVideoDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return true;
    std::string drivers;
    if (SDL_getenv("DISPLAY")) drivers = "x11";
    if (SDL_getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

// A picture of about three quarters of the desktop's height at 4:3, and
// the help strip below it, inside the desktop's usable area.
void DefaultWindowSize(bool help, int& width, int& height) {
    SDL_DisplayMode mode;
    SDL_Rect usable;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 1280, mode.h = 1024;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, mode.w, mode.h};
    height = mode.h * 3 / 4;
    width = height * 4 / 3;
    const auto strip = [&] { return help ? HelpStripHeight(HelpScale(width), kHelpLines) : 0; };
    if (width > usable.w * 9 / 10 || height + strip() > usable.h * 9 / 10) {
        const int twelfths =
            std::min(usable.w * 9 / 10 * 3, (usable.h * 9 / 10 - strip()) * 4);  // height * 12
        height = twelfths / 4;
        width = twelfths / 3;
    }
    height += strip();
    width = std::max(width, kMinWindowWidth);
    height = std::max(height, kMinWindowHeight);
}

// A renderer that draws with the processor gains nothing over the window's
// surface, and a software OpenGL costs many times more.
bool DrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const auto* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

bool SameOrder(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_XRGB8888 ||
           surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Fits the picture to an output of w x h; a new size starts afresh.
bool FitOutput(SdlDisplay& display, int w, int h, int sourceWidth, int sourceHeight) {
    const PictureScaler& s = display.scaler;
    if (w == display.outputWidth && h == display.outputHeight && s.sourceWidth == sourceWidth &&
        s.sourceHeight == sourceHeight && !s.fresh)
        return false;
    display.outputWidth = w;
    display.outputHeight = h;
    display.layout = LayOutWindow(w, h, display.help, display.fullScreen);
    display.picture = display.layout.picture;
    const PictureRect& strip = display.layout.strip;
    display.stripPixels.assign(static_cast<std::size_t>(strip.width * strip.height), 0);
    if (strip.width > 0) DrawHelpStrip(display.layout, display.helpText, display.stripPixels);
    ResizeScaler(display.scaler, sourceWidth, sourceHeight, display.picture.width, display.picture.height);
    return true;
}

void CloseShared(SdlDisplay& display) {
    if (display.sharedSurface) SDL_FreeSurface(display.sharedSurface);
    display.sharedSurface = nullptr;
    CloseXSharedPicture(display.sharedPicture);
}

// The surface over the shared picture, made anew at a new size; none once
// it cannot be had, and SDL's own from then on.
SDL_Surface* SharedSurface(SdlDisplay& display) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(display.window, &w, &h);
    const XSharedPicture& picture = display.sharedPicture;
    if (display.sharedSurface && picture.width == w && picture.height == h) return display.sharedSurface;
    CloseShared(display);
    if (OpenXSharedPicture(display.window, w, h, display.sharedPicture))
        display.sharedSurface = SDL_CreateRGBSurfaceWithFormatFrom(
            display.sharedPicture.pixels, w, h, 32, static_cast<int>(display.sharedPicture.pitch * 4),
            SDL_PIXELFORMAT_XRGB8888);
    if (!display.sharedSurface) {
        CloseShared(display);
        display.shared = false;
    }
    return display.sharedSurface;
}

SDL_Surface* WindowSurface(SdlDisplay& display) {
    if (display.shared)
        if (SDL_Surface* surface = SharedSurface(display)) return surface;
    return SDL_GetWindowSurface(display.window);
}

// Sends the window's surface, whole when `rects` is empty; the shared
// picture's puts go with the next wait's look at the X connection.
void UpdateWindow(SdlDisplay& display, const std::vector<SDL_Rect>& rects) {
    if (!display.shared) {
        if (rects.empty()) {
            SDL_UpdateWindowSurface(display.window);
        } else {
            SDL_UpdateWindowSurfaceRects(display.window, rects.data(), static_cast<int>(rects.size()));
        }
        return;
    }
    XSharedPicture& picture = display.sharedPicture;
    if (rects.empty()) {
        const SDL_Rect whole{0, 0, picture.width, picture.height};
        PutXSharedPicture(picture, {&whole, 1});
    } else {
        PutXSharedPicture(picture, rects);
    }
}

// The help strip, if any, drawn into the window's surface.
void StripOnSurface(const SdlDisplay& display, SDL_Surface* surface) {
    const PictureRect& r = display.layout.strip;
    if (r.width == 0) return;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) + r.y * surface->pitch +
               r.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_XRGB8888, display.stripPixels.data(), r.width * 4,
                      surface->format->format, to, surface->pitch);
}

// The help strip as a texture beside the picture's.
void StripTexture(SdlDisplay& display) {
    const PictureRect& r = display.layout.strip;
    if (display.stripTexture) SDL_DestroyTexture(display.stripTexture);
    display.stripTexture = nullptr;
    if (r.width == 0) return;
    display.stripTexture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_XRGB8888,
                                             SDL_TEXTUREACCESS_STATIC, r.width, r.height);
    if (display.stripTexture)
        SDL_UpdateTexture(display.stripTexture, nullptr, display.stripPixels.data(), r.width * 4);
}

// The whole window through the renderer: bars, picture, strip.
void RenderWindow(SdlDisplay& display) {
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    const SDL_Rect to{display.picture.x, display.picture.y, display.picture.width, display.picture.height};
    if (display.texture) SDL_RenderCopy(display.renderer, display.texture, nullptr, &to);
    const PictureRect& r = display.layout.strip;
    const SDL_Rect strip{r.x, r.y, r.width, r.height};
    if (display.stripTexture) SDL_RenderCopy(display.renderer, display.stripTexture, nullptr, &strip);
    SDL_RenderPresent(display.renderer);
}

void ShowOnSurface(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height,
                   bool refresh, const std::vector<std::uint32_t>* changes) {
    SDL_Surface* surface = WindowSurface(display);  // a new one after a resize
    if (!surface) {
        ForgetTarget(display.scaler);  // the changes it was given were not drawn
        return;
    }
    if (surface != display.surface) ForgetTarget(display.scaler);
    display.surface = surface;
    const bool inPlace = SameOrder(surface);
    if (FitOutput(display, surface->w, surface->h, width, height)) {
        SDL_FillRect(surface, nullptr, 0);  // the bars
        StripOnSurface(display, surface);
        if (!inPlace)
            display.frame.assign(static_cast<std::size_t>(display.picture.width * display.picture.height), 0);
        refresh = true;
    }
    const PictureRect& p = display.picture;
    PictureTarget target{display.frame.data(), static_cast<std::size_t>(p.width)};
    if (inPlace)
        target = {static_cast<std::uint32_t*>(surface->pixels) +
                      static_cast<std::size_t>(p.y) * (surface->pitch / 4) + p.x,
                  static_cast<std::size_t>(surface->pitch / 4)};
    ScaleFrame(display.scaler, pixels, changes, target);

    std::vector<SDL_Rect>& rects = display.rects;
    rects.clear();
    for (const PictureRect& r : display.scaler.changed) {
        rects.push_back({p.x + r.x, p.y + r.y, r.width, r.height});
        if (inPlace) continue;
        const std::uint32_t* from = display.frame.data() + static_cast<std::size_t>(r.y * p.width + r.x);
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + (p.y + r.y) * surface->pitch +
                   (p.x + r.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_XRGB8888, from, p.width * 4,
                          surface->format->format, to, surface->pitch);
    }
    if (refresh) rects.clear();  // the whole window
    if (refresh || !rects.empty()) UpdateWindow(display, rects);
}

void ShowThroughRenderer(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height,
                         bool refresh, const std::vector<std::uint32_t>* changes) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(display.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        ForgetTarget(display.scaler);  // the changes it was given were not drawn
        return;
    }
    if (!display.texture) ForgetTarget(display.scaler);
    if (FitOutput(display, w, h, width, height)) {
        if (display.texture) SDL_DestroyTexture(display.texture);
        display.texture =
            SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                              display.picture.width, display.picture.height);
        StripTexture(display);
        if (!display.texture) return;
        SDL_SetTextureScaleMode(display.texture, SDL_ScaleModeNearest);
        display.frame.assign(static_cast<std::size_t>(display.picture.width * display.picture.height), 0);
    }
    const int pw = display.picture.width;
    ScaleFrame(display.scaler, pixels, changes, {display.frame.data(), static_cast<std::size_t>(pw)});
    if (display.scaler.changed.empty() && !refresh) return;
    MergeChanges(display.scaler);
    for (const PictureRect& r : display.scaler.changed) {
        const SDL_Rect to{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(display.texture, &to,
                          display.frame.data() + static_cast<std::size_t>(r.y * pw + r.x), pw * 4);
    }
    RenderWindow(display);
}

}  // namespace

bool OpenDisplay(SdlDisplay& display, const char* title, const WindowShape& shape, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // a present must never hold the program up
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!ChooseVideoDrivers()) {
        error = "no display available: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    IgnoreXErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Failure("no display available");
        return false;
    }
    int width = shape.width, height = shape.height;
    if (width == 0 || height == 0) DefaultWindowSize(shape.help, width, height);
    display.fullScreen = shape.fullScreen;
    display.help = shape.help;
    const Uint32 fullScreen = shape.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    display.window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | fullScreen);
    if (!display.window) {
        error = Failure("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(display.window, kMinWindowWidth, kMinWindowHeight);
    // VELMAPP_DRAW=texture or =surface picks the way regardless, for tests of
    // both; =framebuffer the surface, but always SDL's own.
    const char* draw = SDL_getenv("VELMAPP_DRAW");
    const bool texture = draw && std::strcmp(draw, "texture") == 0,
               framebuffer = draw && std::strcmp(draw, "framebuffer") == 0,
               surface = framebuffer || (draw && std::strcmp(draw, "surface") == 0);
    // Where OpenGL could only be a software one, it is not even tried.
    if (!surface && (texture || !XLacksDirectRendering(display.window)))
        display.renderer = SDL_CreateRenderer(display.window, -1, texture ? 0 : SDL_RENDERER_ACCELERATED);
    if (display.renderer && !texture && DrawsInSoftware(display.renderer)) {
        SDL_DestroyRenderer(display.renderer);
        display.renderer = nullptr;
    }
    if (!display.renderer) {
        display.shared = !framebuffer;
        // The surface must be the window system's own, not one drawn by a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!WindowSurface(display)) {
            error = Failure("cannot draw in the window");
            return false;
        }
    }
    SDL_ShowWindow(display.window);  // only now: a renderer may have made a new window
    if (shape.fullScreen) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void CloseDisplay(SdlDisplay& display) {
    CloseShared(display);
    if (display.stripTexture) SDL_DestroyTexture(display.stripTexture);
    display.stripTexture = nullptr;
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (display.renderer) SDL_DestroyRenderer(display.renderer);
    if (display.window) SDL_DestroyWindow(display.window);
    display.texture = nullptr;
    display.renderer = nullptr;
    display.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowGone(const SdlDisplay& display) {
    return XWindowGone(display.window);
}

void ToggleFullScreen(SdlDisplay& display) {
    display.fullScreen = !display.fullScreen;
    SDL_SetWindowFullscreen(display.window, display.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(display.fullScreen ? SDL_DISABLE : SDL_ENABLE);
    ForgetPicture(display);  // the help strip goes elsewhere, even at the same size
}

void ShowPointer(SdlDisplay& display) {
    if (display.fullScreen && SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) SDL_ShowCursor(SDL_ENABLE);
}

void ForgetPicture(SdlDisplay& display) {
    if (display.texture) SDL_DestroyTexture(display.texture);
    display.texture = nullptr;
    if (display.stripTexture) SDL_DestroyTexture(display.stripTexture);
    display.stripTexture = nullptr;
    display.surface = nullptr;
    ForgetTarget(display.scaler);
}

void ShowHelp(SdlDisplay& display, std::string_view utf8) {
    if (utf8 == display.helpText) return;
    display.helpText = utf8;
    const PictureRect& r = display.layout.strip;
    // Before the first picture, or with no room for the strip, there is nothing to show yet.
    if (r.width == 0 || display.scaler.fresh) return;
    DrawHelpStrip(display.layout, display.helpText, display.stripPixels);
    if (display.renderer) {
        if (!display.texture) return;
        StripTexture(display);
        RenderWindow(display);
        return;
    }
    SDL_Surface* surface = WindowSurface(display);
    if (!surface || surface != display.surface) return;  // a new size: the next picture draws it all
    StripOnSurface(display, surface);
    display.rects.assign(1, SDL_Rect{r.x, r.y, r.width, r.height});
    UpdateWindow(display, display.rects);
}

std::optional<PicturePoint> PicturePointAt(const SdlDisplay& display, int x, int y, int sourceWidth,
                                           int sourceHeight) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(display.window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || display.outputWidth == 0) return std::nullopt;
    // Output pixels may be finer than the window's coordinates (a high-density screen).
    const auto outputX = static_cast<int>(std::int64_t{x} * display.outputWidth / windowWidth),
               outputY = static_cast<int>(std::int64_t{y} * display.outputHeight / windowHeight);
    return PointInPicture(display.picture, outputX, outputY, sourceWidth, sourceHeight);
}

void ShowPicture(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height,
                 bool refresh, const std::vector<std::uint32_t>* changes) {
    if (display.renderer) {
        ShowThroughRenderer(display, pixels, width, height, refresh, changes);
    } else {
        ShowOnSurface(display, pixels, width, height, refresh, changes);
    }
}

}  // namespace velm

// The window and what it shows: the picture fitted at 4:3 into the
// renderer's real output pixels, with black bars on other shapes, and the
// help strip below or beside it (platform/help_strip.h).
//
// With a graphics card the scaled picture goes through a texture. Where the
// only renderer is a software one (a virtual or remote display), drawing
// straight into the window's surface and sending just what changed costs
// far less, so that is used instead: on an X server on this machine, a
// surface over memory shared with it (x11_window.h), else SDL's own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help_strip.h"
#include "platform/picture_scaler.h"
#include "platform/sdl/x11_window.h"
#include "platform/window_shape.h"

namespace velm {

struct SdlDisplay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // none: drawing into the window's surface
    SDL_Texture* texture = nullptr;    // the scaled picture, one texel per output pixel
    SDL_Surface* surface = nullptr;    // the window's surface as last drawn into
    bool shared = false;               // the surface is over `sharedPicture`, not SDL's own
    XSharedPicture sharedPicture;
    SDL_Surface* sharedSurface = nullptr;  // over sharedPicture's pixels
    std::vector<std::uint32_t> frame;      // the scaled picture where it cannot be drawn in place
    std::vector<SDL_Rect> rects;           // the window's parts sent this frame
    PictureRect picture;                   // where it lies in the output
    WindowLayout layout;                   // the picture's place and the help strip's
    int outputWidth = 0;
    int outputHeight = 0;
    PictureScaler scaler;
    bool fullScreen = false;
    bool help = true;                        // the strip is shown where there is room
    std::string helpText;                    // what it says, UTF-8
    std::vector<std::uint32_t> stripPixels;  // the strip as drawn, layout.strip's size
    SDL_Texture* stripTexture = nullptr;
};

// A resizable window of `shape`. False, with `error` saying why, when there is none to be had.
bool OpenDisplay(SdlDisplay& display, const char* title, const WindowShape& shape, std::string& error);
void CloseDisplay(SdlDisplay& display);
// Full screen hides the mouse's pointer until the mouse moves.
void ToggleFullScreen(SdlDisplay& display);
void ShowPointer(SdlDisplay& display);
// True when the window was destroyed from outside; for when it was hidden.
bool WindowGone(const SdlDisplay& display);
// The window's contents are lost (resized, or the renderer lost them): the next picture goes whole.
void ForgetPicture(SdlDisplay& display);

// The help strip says `utf8` from now on; it is drawn and shown at once
// when that changed, and again only when the window's size does.
void ShowHelp(SdlDisplay& display, std::string_view utf8);

// The picture's pixel under window point (x, y) (SDL's mouse coordinates),
// in a picture of `sourceWidth` x `sourceHeight`; none off the picture.
std::optional<PicturePoint> PicturePointAt(const SdlDisplay& display, int x, int y, int sourceWidth,
                                           int sourceHeight);

// Shows a picture of 0x00RRGGBB words; only what changed since the last one
// is scaled and sent again, and nothing at all when nothing changed, unless
// `refresh` asks for the whole window to be shown again. `changes`, when
// given, lists the pixels that changed, which spares looking for them.
void ShowPicture(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height,
                 bool refresh, const std::vector<std::uint32_t>* changes = nullptr);

}  // namespace velm

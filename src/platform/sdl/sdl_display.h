// The window and what it shows: the picture fitted at 4:3 into the
// renderer's real output pixels, with black bars on other shapes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/sdl/picture_scaler.h"

namespace velm {

struct SdlDisplay {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the scaled picture, one texel per output pixel
    PictureRect picture;             // where it lies in the output
    int outputWidth = 0;
    int outputHeight = 0;
    PictureScaler scaler;
    bool fullScreen = false;
};

// A resizable window of about three quarters of the desktop's height at 4:3.
// False, with `error` saying why, when there is none to be had.
bool OpenDisplay(SdlDisplay& display, const char* title, std::string& error);
void CloseDisplay(SdlDisplay& display);
void ToggleFullScreen(SdlDisplay& display);
// Forgets what the texture holds (the renderer lost it), so the next picture is sent whole.
void ForgetPicture(SdlDisplay& display);

// Shows a picture of 0x00RRGGBB words; only the rows that changed since the
// last one are scaled and sent again.
void ShowPicture(SdlDisplay& display, std::span<const std::uint32_t> pixels, int width, int height);
// Shows the last picture again, for a window that was uncovered.
void PresentAgain(SdlDisplay& display);

}  // namespace velm

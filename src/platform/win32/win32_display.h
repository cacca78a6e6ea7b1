// The window and what it shows: the picture stretched by StretchDIBits,
// nearest-neighbour, at 4:3 with black bars on other shapes (the graphics
// screen as 8-bit pixels through the palette, the text screen as the other
// windowed machine draws it), and the help strip below or beside it
// (platform/help_strip.h). Alt+Enter makes it a borderless window over the
// whole monitor, and back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help_strip.h"
#include "platform/picture_scaler.h"
#include "platform/shown_display.h"
#include "platform/window_shape.h"

namespace velm {

struct Win32Display {
    HWND window = nullptr;
    WindowLayout layout;  // the picture's place and the help strip's
    int outputWidth = 0;
    int outputHeight = 0;
    bool fullScreen = false;
    bool help = true;  // the strip is shown where there is room
    std::string helpText;
    std::vector<std::uint32_t> stripPixels;  // the strip as drawn, layout.strip's size
    WINDOWPLACEMENT windowed{};              // where the window was before full screen
    bool pointerHidden = false;
};

// Registers the class and opens the window, its messages going to
// `procedure` with `user` kept in the window. False, with `error`, when it cannot.
bool OpenDisplay(Win32Display& display, const wchar_t* title, const WindowShape& shape, WNDPROC procedure,
                 void* user, std::string& error);
void SetTitle(const Win32Display& display, const std::string& utf8);
void ToggleFullScreen(Win32Display& display);
void ShowPointer(Win32Display& display);
// The window's size changed: the layout follows at the next picture.
void Resized(Win32Display& display, int width, int height);

// The help strip says `utf8` from now on, drawn at once when that changed.
void ShowHelp(Win32Display& display, std::string_view utf8);

// The picture's pixel under client point (x, y), in a picture of
// `sourceWidth` x `sourceHeight`; none off the picture.
std::optional<PicturePoint> PicturePointAt(const Win32Display& display, int x, int y, int sourceWidth,
                                           int sourceHeight);

// Draws the display's picture; `dc` given inside WM_PAINT, else the
// window's own. `whole`: the bars and the strip too.
void ShowPicture(Win32Display& display, const ShownDisplay& shown, bool whole, HDC dc = nullptr);

}  // namespace velm

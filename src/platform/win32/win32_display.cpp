/*
 * Opens the program's window and paints it through GDI: a scaled picture, a help strip below it
 * and black around them. The drawing functions work from the layout in Win32Display, which is
 * computed anew from the client size, the help flag and the full-screen flag. ShowPicture compares
 * that size with the window's own at each call, so a stale layout is replaced before anything is
 * drawn. Switching full screen marks the layout stale by zeroing outputWidth. Help text is
 * rendered into a pixel buffer when it or the layout changes, and painting only copies that
 * buffer.
 */
#include "platform/win32/win32_display.h"

#include <algorithm>

#include "platform/display_image.h"
#include "platform/wide_text.h"

namespace velm {

namespace {

constexpr wchar_t kClassName[] = L"velmapp";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;

// A picture of about three quarters of the desktop's height at 4:3, and
// the help strip below it, inside the desktop's work area.
void DefaultWindowSize(bool help, int& width, int& height) {
    RECT work{0, 0, 1280, 1024};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN) > 0 ? ::GetSystemMetrics(SM_CYSCREEN) : 1024;
    const int usableWidth = work.right - work.left, usableHeight = work.bottom - work.top;
    height = screenHeight * 3 / 4;
    width = height * 4 / 3;
    // A call rather than a value, because the strip's height follows from the width, which may
    // shrink below.
    const auto strip = [&] { return help ? HelpStripHeight(HelpScale(width), kHelpLines) : 0; };
    if (width > usableWidth * 9 / 10 || height + strip() > usableHeight * 9 / 10) {
        // Both limits are put in one unit, three times the width or four times the height, so the
        // smaller keeps 4:3. With a work area of 1000 x 1000, a screen height of 1000 and no help,
        // 1000 x 750 is too wide: min(2700, 3600) gives 900 x 675.
        const int twelfths = std::min(usableWidth * 9 / 10 * 3, (usableHeight * 9 / 10 - strip()) * 4);
        height = twelfths / 4;
        width = twelfths / 3;
    }
    height += strip();
    // The minimums come last and win over both the 4:3 shape and the nine-tenths limit.
    width = std::max(width, kMinWindowWidth);
    height = std::max(height, kMinWindowHeight);
}

void Layout(Win32Display& display) {
    display.layout =
        LayOutWindow(display.outputWidth, display.outputHeight, display.help, display.fullScreen);
    const PictureRect& strip = display.layout.strip;
    // The buffer must match the strip's size exactly, since DrawStrip hands it to GDI with those
    // dimensions; without a strip it becomes empty.
    display.stripPixels.assign(static_cast<std::size_t>(strip.width * strip.height), 0);
    if (strip.width > 0) DrawHelpStrip(display.layout, display.helpText, display.stripPixels);
}

BITMAPINFOHEADER Header(int width, int height, WORD bits) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = -height;  // top row first
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    return h;
}

void DrawStrip(const Win32Display& display, HDC dc) {
    const PictureRect& r = display.layout.strip;
    if (r.width == 0) return;
    BITMAPINFO info{};
    info.bmiHeader = Header(r.width, r.height, 32);
    ::SetDIBitsToDevice(dc, r.x, r.y, static_cast<DWORD>(r.width), static_cast<DWORD>(r.height), 0, 0, 0,
                        static_cast<UINT>(r.height), display.stripPixels.data(), &info, DIB_RGB_COLORS);
}

// Black around the picture and the strip.
void DrawBars(const Win32Display& display, HDC dc) {
    const PictureRect& p = display.layout.picture;
    // Only the picture is cut out of the region, so the strip's place is blackened too and
    // DrawStrip has to run afterwards. Leaving the picture out keeps it from flashing black at a
    // repaint.
    const HRGN all = ::CreateRectRgn(0, 0, display.outputWidth, display.outputHeight);
    const HRGN picture = ::CreateRectRgn(p.x, p.y, p.x + p.width, p.y + p.height);
    ::CombineRgn(all, all, picture, RGN_DIFF);
    ::FillRgn(dc, all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::DeleteObject(picture);
    ::DeleteObject(all);
}

}  // namespace

bool OpenDisplay(Win32Display& display, const wchar_t* title, const WindowShape& shape, WNDPROC procedure,
                 void* user, std::string& error) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A change of either dimension invalidates the whole client area, as the picture's scale and
    // place depend on both.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, L"velmapp");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassExW(&windowClass)) {
        error = "cannot register the window's class";
        return false;
    }
    int width = shape.width, height = shape.height;
    // One zero is enough for the default to replace both dimensions.
    if (width == 0 || height == 0) DefaultWindowSize(shape.help, width, height);
    RECT frame{0, 0, width, height};
    ::AdjustWindowRect(&frame, kWindowedStyle, FALSE);
    // AdjustWindowRect moves left and top below zero, so the frame's size is the difference, not
    // right and bottom.
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    // A frame larger than the screen starts at 0, which keeps its title bar within reach.
    const int x = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - frameWidth) / 2);
    const int y = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - frameHeight) / 2);
    // Set before the window exists: CreateWindowExW sends messages to the procedure before it
    // returns, when display.window is not yet assigned.
    display.help = shape.help;
    display.window = ::CreateWindowExW(0, kClassName, title, kWindowedStyle, x, y, frameWidth, frameHeight,
                                       nullptr, nullptr, instance, user);
    if (!display.window) {
        error = "cannot open a window";
        return false;
    }
    ::ShowWindow(display.window, SW_SHOW);
    // This flips the flag, so display.fullScreen must still be false here. The window already has
    // its normal placement, which is saved as the one to return to.
    if (shape.fullScreen) ToggleFullScreen(display);
    ::UpdateWindow(display.window);
    return true;
}

void SetTitle(const Win32Display& display, const std::string& utf8) {
    ::SetWindowTextW(display.window, Widen(utf8).c_str());
}

void ToggleFullScreen(Win32Display& display) {
    // Flipped before the window changes, because SetWindowPos sends its size messages before it
    // returns and a layout made then reads this flag.
    display.fullScreen = !display.fullScreen;
    if (display.fullScreen) {
        // Windows requires the length to be filled in, and the placement must be read before the
        // style and size change.
        display.windowed.length = sizeof display.windowed;
        ::GetWindowPlacement(display.window, &display.windowed);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(display.window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& m = monitor.rcMonitor;
        ::SetWindowLongPtrW(display.window, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
        ::SetWindowPos(display.window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                       SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        // ShowCursor counts its calls, so pointerHidden makes sure that one hide is matched by one
        // show.
        if (!display.pointerHidden) ::ShowCursor(FALSE);
        display.pointerHidden = true;
    } else {
        ::SetWindowLongPtrW(display.window, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
        ::SetWindowPlacement(display.window, &display.windowed);
        ::SetWindowPos(display.window, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        ShowPointer(display);
    }
    ::InvalidateRect(display.window, nullptr, FALSE);  // the strip goes elsewhere, even at the same size
    // No longer matches the client width, so the next ShowPicture lays out and paints everything;
    // until a new layout, PicturePointAt gives no point.
    display.outputWidth = 0;
}

void ShowPointer(Win32Display& display) {
    if (display.pointerHidden) ::ShowCursor(TRUE);
    display.pointerHidden = false;
}

void Resized(Win32Display& display, int width, int height) {
    display.outputWidth = width;
    display.outputHeight = height;
    Layout(display);
}

void ShowHelp(Win32Display& display, std::string_view utf8) {
    if (utf8 == display.helpText) return;
    // Kept even when there is no strip, so that the next layout with one draws the current text.
    display.helpText = utf8;
    const PictureRect& r = display.layout.strip;
    if (r.width == 0) return;
    DrawHelpStrip(display.layout, display.helpText, display.stripPixels);
    const HDC dc = ::GetDC(display.window);
    DrawStrip(display, dc);
    ::ReleaseDC(display.window, dc);
}

std::optional<PicturePoint> PicturePointAt(const Win32Display& display, int x, int y, int sourceWidth,
                                           int sourceHeight) {
    if (display.outputWidth == 0) return std::nullopt;
    return PointInPicture(display.layout.picture, x, y, sourceWidth, sourceHeight);
}

void ShowPicture(Win32Display& display, const ShownDisplay& shown, bool whole, HDC given) {
    RECT client{};
    ::GetClientRect(display.window, &client);
    if (client.right != display.outputWidth || client.bottom != display.outputHeight ||
        display.layout.picture.width == 0) {
        Resized(display, client.right, client.bottom);
        // A new layout moves the bars and the strip, so the caller's wish for the picture alone no
        // longer holds.
        whole = true;
    }
    const PictureRect& p = display.layout.picture;
    // A client area without room, as when minimised, ends here before a device context is taken.
    if (p.width <= 0 || p.height <= 0) return;
    const HDC dc = given ? given : ::GetDC(display.window);
    if (whole) {
        DrawBars(display, dc);
        DrawStrip(display, dc);
    }
    ::SetStretchBltMode(dc, COLORONCOLOR);  // nearest-neighbour
    // BITMAPINFO declares a single colour; this has the same start with room for the 256 an 8-bit
    // picture needs.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    const void* bits = nullptr;
    int width = 0, height = 0;
    if (shown.graphics) {
        width = kScreenWidth;
        height = kScreenHeight;
        info.header = Header(width, height, 8);
        info.header.biClrUsed = 256;
        // RGBQUAD runs blue, green, red, so each palette entry is read backwards while its 6-bit
        // levels are widened.
        for (int i = 0; i < 256; ++i)
            info.colours[i] = {Widen6To8(shown.palette[i][2]), Widen6To8(shown.palette[i][1]),
                               Widen6To8(shown.palette[i][0]), 0};
        bits = shown.shownScreen.bytes.data();
    } else {
        width = PixelWidth(shown);
        height = PixelHeight(shown);
        info.header = Header(width, height, 32);
        bits = shown.pixels.data();
    }
    ::StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, width, height, bits,
                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    // A context passed in stays the caller's to release.
    if (!given) ::ReleaseDC(display.window, dc);
}

}  // namespace velm

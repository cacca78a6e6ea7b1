#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <atomic>
#include <cstring>

namespace velm {

namespace {

// SDL loads libX11 itself; these are looked up in it, so that the program
// does not link against it and runs where there is none.
void* X11Function(const char* name) {
    static void* const library = SDL_LoadObject("libX11.so.6");  // stays loaded, as SDL keeps it
    return library ? SDL_LoadFunction(library, name) : nullptr;
}

template <typename Function>
Function* X11(const char* name) {
    void* symbol = X11Function(name);
    Function* function = nullptr;
    if (symbol) std::memcpy(&function, &symbol, sizeof function);
    return function;
}

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool X11Info(SDL_Window* window, Display*& display, Window& x11Window) {
    if (!window || !OnX11()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    x11Window = info.info.x11.window;
    return display != nullptr;
}

int IgnoreXError(Display* /*display*/, XErrorEvent* /*event*/) {
    return 0;
}

// Set from within Xlib, on whichever thread found the connection broken.
std::atomic<bool> connectionLost{false};

int NoteLostConnection(Display* /*display*/) {
    connectionLost = true;
    return 0;
}

// Instead of Xlib's exit: the calls on the broken connection return at once.
void LiveOn(Display* /*display*/, void* /*data*/) {}

}  // namespace

void IgnoreXErrors() {
    if (!SDL_getenv("DISPLAY")) return;  // no X server to talk to
    using Handler = int (*)(Display*, XErrorEvent*);
    if (auto* setHandler = X11<Handler(Handler)>("XSetErrorHandler")) setHandler(IgnoreXError);
}

bool XWindowGone(SDL_Window* window) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Info(window, display, x11Window)) return false;
    auto* getAttributes = X11<Status(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    if (!getAttributes) return false;
    XWindowAttributes attributes;
    return getAttributes(display, x11Window, &attributes) == 0;  // BadWindow, ignored above
}

bool SurviveXConnectionLoss(SDL_Window* window) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Info(window, display, x11Window)) return false;
    using Handler = int (*)(Display*);
    using ExitHandler = void (*)(Display*, void*);
    auto* setHandler = X11<Handler(Handler)>("XSetIOErrorHandler");
    auto* setExitHandler = X11<void(Display*, ExitHandler, void*)>("XSetIOErrorExitHandler");
    if (!setHandler || !setExitHandler) return false;
    setHandler(NoteLostConnection);
    setExitHandler(display, LiveOn, nullptr);
    return true;
}

bool XConnectionLost() {
    return connectionLost;
}

bool XLacksDirectRendering(SDL_Window* window) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Info(window, display, x11Window)) return false;
    auto* queryExtension = X11<Bool(Display*, const char*, int*, int*, int*)>("XQueryExtension");
    if (!queryExtension) return false;
    int opcode = 0, event = 0, error = 0;
    return !queryExtension(display, "DRI3", &opcode, &event, &error) &&
           !queryExtension(display, "DRI2", &opcode, &event, &error);
}

bool OpenXEventWait(SDL_Window* window, XEventWait& wait) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Info(window, display, x11Window)) return false;
    auto* connectionNumber = X11<int(Display*)>("XConnectionNumber");
    if (!connectionNumber || !X11<int(Display*, int)>("XEventsQueued")) return false;
    wait.display = display;
    wait.fd = connectionNumber(display);
    return true;
}

bool XEventsWaiting(const XEventWait& wait, bool read) {
    static auto* const eventsQueued = X11<int(Display*, int)>("XEventsQueued");
    return eventsQueued(static_cast<Display*>(wait.display), read ? QueuedAfterFlush : QueuedAlready) > 0;
}

bool WaitForX(const XEventWait& wait, std::int64_t timeoutMicros, const sigset_t& mask) {
    pollfd connection{wait.fd, POLLIN, 0};
    timespec timeout{timeoutMicros / 1000000, timeoutMicros % 1000000 * 1000};
    // An interrupted wait counts as woken: the signal may have asked for a close.
    return ppoll(&connection, 1, timeoutMicros < 0 ? nullptr : &timeout, &mask) != 0;
}

}  // namespace velm

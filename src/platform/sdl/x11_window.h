// What SDL leaves to us about a window on an X server. Each is a no-op (or
// false) under any other video driver.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <cstdint>

namespace velm {

// Xlib's own handler ends the process with exit code 1 on any X error, and
// a window destroyed from outside (a desktop, xdotool windowclose) leaves
// SDL making requests on it, on both of its connections, up to their
// closing. No X error is worth ending the program for. Called before SDL
// starts its video: SDL keeps the handler it finds, for its own to pass
// errors on to, and puts it back before it closes its connections.
void IgnoreXErrors();

// True when the window's X window no longer exists: it was destroyed from
// outside. Asks the server, so it is for rare events such as an unmap.
bool XWindowGone(SDL_Window* window);

// Xlib ends the process at once when the connection to the X server breaks
// (the server died, or xkill cut the program off). Where libX11 lets a
// program live on after that (1.8 and later), the loss is only noted, for
// XConnectionLost(), and the program ends as a close would; after it
// nothing may touch the display: any call on the connection is a fault.
// False where the process would still end (an older libX11, another video
// driver). Called once the window is open, for the window's connection;
// SDL's second one, used only to wake a wait from another thread, keeps
// Xlib's exit.
bool SurviveXConnectionLoss(SDL_Window* window);
bool XConnectionLost();

// True when the X server offers no direct rendering (neither DRI3 nor DRI2):
// OpenGL there can only be a software one, which costs far more than
// drawing into the window's surface and leaves its threads and memory
// behind even when discarded.
bool XLacksDirectRendering(SDL_Window* window);

// The window's X connection, waited on directly: SDL's own wait asks the
// server for events several times over before each sleep and after each
// wake, a dozen system calls a tick where two do.
struct XEventWait {
    void* display = nullptr;  // Display*; none: not on X
    int fd = -1;
};

// The connection of `window`; false when it is not on X.
bool OpenXEventWait(SDL_Window* window, XEventWait& wait);
// True when the X library holds events. Whatever the library reads from
// the connection, events and all, it queues as it reads; with `read` it
// also sends what it holds, then reads what came, for when another library
// (OpenGL's) may have read from the connection and kept events to itself.
bool XEventsWaiting(const XEventWait& wait, bool read);
// Sleeps up to `timeoutMicros` (-1: no limit) until the server sends
// something or a signal arrives, with `mask` as the signal mask meanwhile.
// True unless the time ran out.
bool WaitForX(const XEventWait& wait, std::int64_t timeoutMicros, const sigset_t& mask);

}  // namespace velm

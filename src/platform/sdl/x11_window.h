// What SDL leaves to us about a window on an X server. Each is a no-op (or
// false) under any other video driver.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <span>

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

// The window's pixels in memory shared with the X server, put without
// waiting for an answer. SDL's own window surface waits for one after every
// update (a second wake-up a tick, and three more system calls), so as to
// write into the memory again at once. Here the memory is written again a
// tick later at the soonest and only with a newer frame, so a put that the
// server reads late shows pixels no older than its own, and the pixels
// changed since go out again in the next put; the memory is let go only
// after the server has let go of it.
struct XSharedPicture {
    void* display = nullptr;  // Display*; none: not open
    unsigned long window = 0;
    void* gc = nullptr;               // GC
    void* image = nullptr;            // XImage*
    void* segment = nullptr;          // XShmSegmentInfo*
    std::uint32_t* pixels = nullptr;  // 0x00RRGGBB, row by row
    int width = 0;
    int height = 0;
    std::size_t pitch = 0;  // words from one row to the next
    bool clipped = false;   // the GC holds the last puts' parts as its clip
};

// A picture of `width` x `height` for `window`; false, with nothing open,
// off X, on a server without the shared memory extension or one that
// cannot reach this machine's memory, or in a pixel format other than
// 0x00RRGGBB words.
bool OpenXSharedPicture(SDL_Window* window, int width, int height, XSharedPicture& picture);
void CloseXSharedPicture(XSharedPicture& picture);
// Queues the put of parts of the picture into the same places of the
// window; XEventsWaiting's read sends it, and no answer is asked for. Many
// parts go as one put of the whole picture, clipped to them: each put
// costs the server far more than a part of a clip does. Parts in bands
// (top to bottom; in a band the same top and height, left to right, none
// overlapping), as the scaler's tiles come, spare the server sorting them.
void PutXSharedPicture(XSharedPicture& picture, std::span<const SDL_Rect> parts);

}  // namespace velm

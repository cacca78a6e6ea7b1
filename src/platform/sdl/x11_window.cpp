#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

namespace velm {

namespace {

// SDL loads libX11 itself; these are looked up in it, so that the program
// does not link against it and runs where there is none.
void* X11Function(const char* name) {
    static void* const library = SDL_LoadObject("libX11.so.6");  // stays loaded, as SDL keeps it
    return library ? SDL_LoadFunction(library, name) : nullptr;
}

void* XextFunction(const char* name) {
    static void* const library = SDL_LoadObject("libXext.so.6");
    return library ? SDL_LoadFunction(library, name) : nullptr;
}

template <typename Function>
Function* Cast(void* symbol) {
    Function* function = nullptr;
    if (symbol) std::memcpy(&function, &symbol, sizeof function);
    return function;
}

template <typename Function>
Function* X11(const char* name) {
    return Cast<Function>(X11Function(name));
}

template <typename Function>
Function* Xext(const char* name) {
    return Cast<Function>(XextFunction(name));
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

// Counted, so that a request whose failure matters can be told apart.
std::atomic<unsigned long> xErrors{0};

int IgnoreXError(Display* /*display*/, XErrorEvent* /*event*/) {
    ++xErrors;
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

namespace {

// The segment and the image, and the segment's removal once both sides
// have let go of it.
void FreeShared(Display* display, XSharedPicture& picture, bool attached) {
    auto* segment = static_cast<XShmSegmentInfo*>(picture.segment);
    if (attached) {
        if (auto* detach = Xext<Bool(Display*, XShmSegmentInfo*)>("XShmDetach")) detach(display, segment);
        if (auto* sync = X11<int(Display*, Bool)>("XSync")) sync(display, False);
    }
    if (auto* image = static_cast<XImage*>(picture.image)) {
        image->data = nullptr;  // the segment's, not the library's to free
        image->f.destroy_image(image);
    }
    if (segment->shmaddr != nullptr && segment->shmaddr != reinterpret_cast<char*>(-1))
        shmdt(segment->shmaddr);
    delete segment;
    if (picture.gc)
        if (auto* freeGc = X11<int(Display*, GC)>("XFreeGC")) freeGc(display, static_cast<GC>(picture.gc));
    picture = XSharedPicture{};
}

}  // namespace

bool OpenXSharedPicture(SDL_Window* window, int width, int height, XSharedPicture& picture) {
    picture = XSharedPicture{};
    Display* display = nullptr;
    Window x11Window = 0;
    if (width <= 0 || height <= 0 || !X11Info(window, display, x11Window)) return false;
    auto* query = Xext<Bool(Display*)>("XShmQueryExtension");
    auto* create =
        Xext<XImage*(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned)>(
            "XShmCreateImage");
    auto* attach = Xext<Bool(Display*, XShmSegmentInfo*)>("XShmAttach");
    auto* getAttributes = X11<Status(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    auto* createGc = X11<GC(Display*, Drawable, unsigned long, XGCValues*)>("XCreateGC");
    auto* sync = X11<int(Display*, Bool)>("XSync");
    if (!query || !create || !attach || !Xext<void>("XShmPutImage") || !Xext<void>("XShmDetach") ||
        !getAttributes || !createGc || !sync || !X11<void>("XFreeGC"))
        return false;
    XWindowAttributes attributes;
    if (!query(display) || getAttributes(display, x11Window, &attributes) == 0) return false;

    auto* segment = new XShmSegmentInfo{};
    segment->shmid = -1;
    picture.segment = segment;
    XImage* image = create(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                           nullptr, segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    picture.image = image;
    const int order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (!image || image->bits_per_pixel != 32 || image->byte_order != order || image->red_mask != 0xFF0000 ||
        image->green_mask != 0xFF00 || image->blue_mask != 0xFF || image->bytes_per_line % 4 != 0) {
        FreeShared(display, picture, false);
        return false;
    }
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->shmid < 0) {
        FreeShared(display, picture, false);
        return false;
    }
    segment->shmaddr = static_cast<char*>(shmat(segment->shmid, nullptr, 0));
    segment->readOnly = False;
    image->data = segment->shmaddr;
    // A server elsewhere cannot reach the segment: its refusal comes as an error.
    const unsigned long errorsBefore = xErrors;
    const bool attached = segment->shmaddr != reinterpret_cast<char*>(-1) && attach(display, segment);
    if (attached) sync(display, False);
    shmctl(segment->shmid, IPC_RMID, nullptr);  // gone once both have let go, even if this process dies
    if (!attached || xErrors != errorsBefore) {
        FreeShared(display, picture, attached && xErrors == errorsBefore);
        return false;
    }
    picture.gc = createGc(display, x11Window, 0, nullptr);
    picture.display = display;
    picture.window = x11Window;
    picture.pixels = reinterpret_cast<std::uint32_t*>(segment->shmaddr);
    picture.width = width;
    picture.height = height;
    picture.pitch = static_cast<std::size_t>(image->bytes_per_line / 4);
    std::memset(segment->shmaddr, 0, bytes);
    return true;
}

void CloseXSharedPicture(XSharedPicture& picture) {
    if (!picture.display) return;
    FreeShared(static_cast<Display*>(picture.display), picture, true);
}

void PutXSharedPicture(XSharedPicture& picture, std::span<const SDL_Rect> parts) {
    static auto* const put =
        Xext<Bool(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool)>(
            "XShmPutImage");
    static auto* const setClip =
        X11<int(Display*, GC, int, int, XRectangle*, int, int)>("XSetClipRectangles");
    static auto* const unclip = X11<int(Display*, GC, Pixmap)>("XSetClipMask");
    auto* display = static_cast<Display*>(picture.display);
    auto* gc = static_cast<GC>(picture.gc);
    const auto putPart = [&](const SDL_Rect& r) {
        put(display, picture.window, gc, static_cast<XImage*>(picture.image), r.x, r.y, r.x, r.y,
            static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
    };
    // Two puts cost the server no more than a clip and a put.
    if (parts.size() <= 2 || !setClip || !unclip) {
        if (picture.clipped && unclip) unclip(display, gc, None);
        picture.clipped = false;
        for (const SDL_Rect& r : parts) putPart(r);
        return;
    }
    // The put covers the whole picture: the clip alone limits what it draws.
    std::vector<XRectangle> clip;
    clip.reserve(parts.size());
    bool banded = true;  // else the server sorts them, rather than refuse the clip
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SDL_Rect& r = parts[i];
        if (i > 0) {
            const SDL_Rect& last = parts[i - 1];
            banded = banded &&
                     ((r.y == last.y && r.h == last.h && r.x >= last.x + last.w) || r.y >= last.y + last.h);
        }
        clip.push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                        static_cast<unsigned short>(r.h)});
    }
    setClip(display, gc, 0, 0, clip.data(), static_cast<int>(clip.size()), banded ? YXBanded : Unsorted);
    picture.clipped = true;
    putPart({0, 0, picture.width, picture.height});
}

}  // namespace velm

/*
 * Runs the machine on the program's thread: Open builds it and its window, and the program then
 * draws, takes keys and waits through its methods. Posted messages are fetched by waitForMessages
 * and reach handle through Procedure; handle leaves what they meant in buffer_, clicks_,
 * dismissed_ and closeRequested_, which the waiting methods look at afterwards. The console
 * handler, on another thread, touches only the atomic flag and the event.
 */
#include "platform/win32/win32_platform.h"

#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/file_output.h"
#include "platform/tick_clock.h"
#include "platform/win32/key_mapping.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace velm {

namespace {

// Ctrl+C, Ctrl+Break or the console closed: the handler runs on a thread of
// its own, and wakes the wait through the event.
std::atomic<bool> consoleEnded{false};
HANDLE consoleEvent = nullptr;

// The flag is set before the event, so that the woken thread finds it. TRUE means handled: Ctrl+C
// then does not end the process by itself.
BOOL WINAPI NoteConsoleEnd(DWORD /*event*/) {
    consoleEnded = true;
    if (consoleEvent) ::SetEvent(consoleEvent);
    return TRUE;
}

// A timer as fine as the system has: high resolution where Windows offers it,
// else the ordinary one with the system's timer at 1 ms.
HANDLE MakeTimer() {
    if (HANDLE timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                                TIMER_ALL_ACCESS))
        return timer;
    ::timeBeginPeriod(1);
    return ::CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

KeyPress PressOf(WPARAM w, LPARAM l) {
    KeyPress press;
    // Bits 16 to 23 hold the scan code and bit 24 the extended flag: 0x01480001 gives scan 0x48,
    // extended.
    press.scan = static_cast<int>((l >> 16) & 0xFF);
    press.extended = (l >> 24) & 1;
    // The top bit only marks a dead key; the mask leaves its character.
    press.character = ::MapVirtualKeyW(static_cast<UINT>(w), MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
    press.shift = ::GetKeyState(VK_SHIFT) < 0;
    press.ctrl = ::GetKeyState(VK_CONTROL) < 0;
    press.alt = ::GetKeyState(VK_MENU) < 0;
    press.numLock = ::GetKeyState(VK_NUMLOCK) & 1;
    return press;
}

bool IsModifierKey(WPARAM key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL: return true;
        default: return false;
    }
}

}  // namespace

std::unique_ptr<Win32Platform> Win32Platform::Open(const WindowShape& shape, bool mute,
                                                   const std::string& fileDirectory, std::string& error) {
    // The window keeps this raw pointer, so the object must stay at one address for as long as
    // messages come.
    std::unique_ptr<Win32Platform> platform(new Win32Platform());
    platform->file_.directory = fileDirectory;
    platform->speaker_.muted = mute;
    ::QueryPerformanceFrequency(&platform->frequency_);
    ::QueryPerformanceCounter(&platform->start_);
    platform->timer_ = MakeTimer();
    consoleEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(NoteConsoleEnd, TRUE);
    // The clock and the shown display are ready before the window opens: a WM_PAINT needs both,
    // and micros() divides by frequency_.
    StartDisplay(platform->shown_);
    if (!OpenDisplay(platform->display_, L"velmire.appgen", shape, Procedure, platform.get(), error))
        return nullptr;
    platform->present(true);
    return platform;
}

Win32Platform::~Win32Platform() {
    CloseJournal(journal_);
    // Joins the feeder thread, which must not outlive speaker_.
    CloseSpeaker(speaker_);
    // The window goes with the process: destroying it first would wait on
    // the window manager (Wine waits up to 2 s for one that never answers).
    if (timer_) ::CloseHandle(timer_);
}

void Win32Platform::useJournal(const std::string& path, bool fresh, JournalPlace place) {
    resumed_ = OpenJournal(journal_, path, fresh, "velmapp", place);
}

void Win32Platform::keepNoJournal(const std::string& why) {
    journal_.program = "velmapp";
    KeepNoJournal(journal_, "cannot keep a journal: " + why, why);
}

void Win32Platform::showTitle() {
    // Remembered so that waitForClockChange renews the title only when the problem changes.
    titleProblem_ = journal_.problem;
    const std::string title = WindowTitle(waitingTitle_, titleProblem_);
    SetTitle(display_, title);
}

std::int64_t Win32Platform::micros() const {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    const std::int64_t counts = now.QuadPart - start_.QuadPart;
    const std::int64_t perSecond = frequency_.QuadPart;
    // Whole seconds and the rest are scaled apart, since counts * 1000000 would overflow after
    // some ten days at 10 MHz. There, 25000001 counts give 2000000 + 500000 microseconds.
    return counts / perSecond * 1000000 + counts % perSecond * 1000000 / perSecond;
}

std::int64_t Win32Platform::clock() {
    return TicksAt(micros());
}

bool Win32Platform::consoleClosed() const {
    return consoleEnded;
}

// Display.

void Win32Platform::printText(std::string_view cp437, bool lineBreak) {
    PrintAtCursor(shown_, cp437, lineBreak);
    std::string utf8 = TerminalText(cp437);
    if (lineBreak) utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

void Win32Platform::present(bool refresh) {
    // UpdatePixels stands first so that it runs even for a refresh; the other way round, a refresh
    // would draw old pixels.
    if (!UpdatePixels(shown_, micros()) && !refresh) return;
    ShowPicture(display_, shown_, refresh);
}

// Keyboard and window messages.

void Win32Platform::pushKey(const Key& key, bool repeat) {
    if (!ended_) AddKeyAfterClicks(clicks_, buffer_, key, repeat);
}

LRESULT CALLBACK Win32Platform::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Platform*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent while the window is being created, before the pointer or display_.window is
    // set, get the default handling.
    if (!self || !self->display_.window) return ::DefWindowProcW(window, message, w, l);
    return self->handle(message, w, l);
}

LRESULT Win32Platform::handle(UINT message, WPARAM w, LPARAM l) {
    const HWND window = display_.window;
    switch (message) {
        case WM_CLOSE:  // the close button, Alt+F4, or the system ending the program
            // Only noted: without DefWindowProc the window is not destroyed, and the waiting loops
            // end when they see the flag.
            closeRequested_ = true;
            dismissed_ = true;
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            if (message == WM_SYSKEYDOWN && w == VK_F4) break;  // Alt+F4 closes, as everywhere
            const KeyPress press = PressOf(w, l);
            // Bit 30 says the key was already down. It is kept for the WM_CHAR that follows, which
            // pushes its key with the same flag.
            repeating_ = (l >> 30) & 1;
            if (IsFullScreenToggle(press)) {
                // Holding Alt+Enter toggles once, and the return comes before dismissed_, so the
                // final screen survives the toggle.
                if (!repeating_) ToggleFullScreen(display_);
                return 0;
            }
            if (const auto key = KeyFromPress(press)) pushKey(*key, repeating_);
            if (!repeating_ && !IsModifierKey(w)) dismissed_ = true;
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: repeating_ = false; return 0;
        case WM_SYSCHAR: return 0;  // no beep for Alt with a key
        case WM_CHAR: {
            const auto c = static_cast<char32_t>(w);
            if (c >= 0xD800 && c <= 0xDFFF) return 0;  // half a pair: nothing code page 437 has
            if (const auto key =
                    KeyFromCharacter(c, ::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0))
                pushKey(*key, repeating_);
            return 0;
        }
        case WM_MOUSEMOVE: ShowPointer(display_); return 0;
        case WM_LBUTTONDOWN:
            // Clicks become keys only on the graphics screen and before the program's end; any
            // left click still dismisses the final screen.
            if (!ended_ && shown_.graphics)
                if (const auto point = PicturePointAt(display_, GET_X_LPARAM(l), GET_Y_LPARAM(l),
                                                      PixelWidth(shown_), PixelHeight(shown_)))
                    AddClick(clicks_, buffer_, *point, keysForClick);
            dismissed_ = true;
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: dismissed_ = true; return 0;
        case WM_SIZE:
            Resized(display_, LOWORD(l), HIWORD(l));
            ::InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND: return 1;  // the picture and its bars cover it all
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also marks the window as painted; without it Windows would send WM_PAINT
            // again and again.
            const HDC dc = ::BeginPaint(window, &paint);
            UpdatePixels(shown_, micros());
            ShowPicture(display_, shown_, true, dc);
            ::EndPaint(window, &paint);
            return 0;
        }
        default: break;
    }
    return ::DefWindowProcW(window, message, w, l);
}

bool Win32Platform::waitForMessages(std::int64_t timeoutMicros) {
    // Cleared on entry, so the result speaks of this call's messages alone.
    dismissed_ = false;
    MSG message;
    // Sleeps only when nothing is queued. MWMO_INPUTAVAILABLE below also wakes for input that a
    // peek has already seen.
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && timeoutMicros != 0) {
        // The timer comes first, so that a count of 1 leaves out a missing console event.
        const HANDLE handles[] = {timer_, consoleEvent};
        DWORD count = 1;
        if (consoleEvent) count = 2;
        // Without a limit the timer is cancelled, or an earlier due time could still end the wait.
        if (timeoutMicros > 0) {
            LARGE_INTEGER due;
            // Negative means relative: 1500 microseconds become -15000.
            due.QuadPart = -timeoutMicros * 10;  // 100 ns, from now
            ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
        } else {
            ::CancelWaitableTimer(timer_);
        }
        ::MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            closeRequested_ = true;
            dismissed_ = true;
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // Looked at after every wait, whatever ended it, so the event itself needs no check.
    if (consoleEnded) {
        closeRequested_ = true;
        dismissed_ = true;
    }
    return dismissed_;
}

std::optional<Key> Win32Platform::pollKey() {
    return TakeKey(buffer_);
}

void Win32Platform::waitingForKey(bool waiting) {
    waitingTitle_ = waiting;
    showTitle();
}

// Clock.

void Win32Platform::waitForClockChange(std::int64_t stored) {
    // Keys held back for clicks are released first, then the picture is drawn, and only then does
    // the wait begin.
    ReleaseClicks(clicks_, buffer_, keysForClick);
    present();
    KeepJournal(journal_);  // after the picture, so that a slow disk never holds it up
    if (journal_.problem != titleProblem_) showTitle();
    bool looked = false;
    for (;;) {
        if (closeRequested()) return;
        const auto wake = NextWake(shown_, micros(), stored);
        if (!wake) break;
        // At least 1, because a wake time already past would come out as 0, a mere look, or as a
        // negative, which waits without limit.
        waitForMessages(std::max<std::int64_t>(*wake - micros(), 1));
        looked = true;
        if (!shown_.graphics) present();
    }
    // When no wait was due, the messages are still handled once, so a program running behind its
    // clock keeps taking in keys and closing.
    if (!looked) waitForMessages(0);
}

void Win32Platform::showUntilDismissed() {
    // From here on pushKey and clicks queue nothing; presses only dismiss.
    ended_ = true;
    EndDesktopSession(journal_, buffer_, clicks_, file_, closeRequested());
    std::fflush(stderr);
    if (closeRequested()) return;
    waitForMessages(0);  // what was typed before the end does not count
    if (!file_.savedPath.empty()) SetTitle(display_, SavedWindowTitle(file_));
    while (!closeRequested()) {
        present();
        const bool sounding = speaker_.device != nullptr && !SpeakerIdle(speaker_);
        // Harmless on each round: once the device is closed, CloseSpeaker returns at once.
        if (!sounding) CloseSpeaker(speaker_);
        const std::int64_t now = micros();
        std::int64_t timeout = shown_.graphics ? -1 : std::max<std::int64_t>(NextCursorChange(now) - now, 1);
        // While a tone sounds, the loop comes back at least every 100 ms to see whether it has
        // ended: both -1 and 250000 become 100000.
        if (sounding) timeout = timeout < 0 ? 100000 : std::min<std::int64_t>(timeout, 100000);
        if (waitForMessages(timeout)) return;
    }
}

// Files.

FileResult Win32Platform::writeFile(const std::string& name, std::string_view contents) {
    return WriteDesktopFile(file_, name, contents);
}

std::string Win32Platform::filePath(const std::string& name) {
    return FullFilePath(file_.directory, name);
}

}  // namespace velm

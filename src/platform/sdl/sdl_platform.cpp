#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/file_output.h"
#include "platform/sdl/key_mapping.h"
#include "platform/tick_clock.h"

namespace velm {

namespace {

// SDL turns an interrupt or a termination into a close at its next look at
// the window, and the waits look only when the window has events or a
// signal cuts them short. So that a signal that comes while the program
// works still cuts the next wait short, these signals are held back but
// for the waits; before SDL starts, so that every thread holds them back
// and none takes one that the wait should see. Returns the mask before.
sigset_t HoldQuitSignals() {
    sigset_t quit, before;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    return before;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowShape& shape, bool mute, std::string& error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->waitMask_ = HoldQuitSignals();
    const bool opened = OpenDisplay(platform->display_, "velmire.appgen", shape, error);
    // SDL's own wait lets no signal through: off X they must come at any moment.
    if (!opened || !OpenXEventWait(platform->display_.window, platform->xWait_))
        pthread_sigmask(SIG_SETMASK, &platform->waitMask_, nullptr);
    if (!opened) return nullptr;
    platform->speaker_.muted = mute;
    SDL_StartTextInput();
    StartDisplay(platform->shown_);
    platform->present(true);
    return platform;
}

SdlPlatform::~SdlPlatform() {
    CloseSpeaker(speaker_);
    CloseDisplay(display_);
    SDL_Quit();
}

std::int64_t SdlPlatform::micros() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

std::int64_t SdlPlatform::clock() {
    return TicksAt(micros());
}

// Display.

void SdlPlatform::printText(std::string_view cp437, bool lineBreak) {
    PrintText(shown_, cp437, lineBreak);
    // The terminal keeps what the screen said, for a user who started us there.
    std::string utf8 = TerminalText(cp437);
    if (lineBreak) utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

void SdlPlatform::present(bool refresh) {
    if (!UpdatePixels(shown_, micros()) && !refresh) return;
    ShowPicture(display_, shown_.pixels, PixelWidth(shown_), PixelHeight(shown_), refresh,
                shown_.changesKnown ? &shown_.changedPixels : nullptr);
}

// Keyboard and window events.

void SdlPlatform::pushKey(const Key& key, bool repeat) {
    if (!ended_) AddKey(buffer_, key, repeat);
}

bool SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // the window's close button, or an interrupt or termination signal
            closeRequested_ = true;
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keysym& keysym = event.key.keysym;
            modifiers_ = keysym.mod;
            repeating_ = event.key.repeat != 0;
            if (IsFullScreenToggle(keysym)) {
                if (!repeating_) ToggleFullScreen(display_);
                return false;
            }
            if (const auto key = KeyFromPress(keysym)) pushKey(*key, repeating_);
            return !repeating_ && !IsModifierKey(keysym.sym);
        }
        case SDL_KEYUP:
            modifiers_ = event.key.keysym.mod;
            repeating_ = false;
            return false;
        case SDL_TEXTINPUT:  // follows the press that typed it, and is a repeat when that was
            for (const Key& key : KeysFromText(event.text.text, modifiers_)) pushKey(key, repeating_);
            repeating_ = false;
            return false;
        case SDL_MOUSEBUTTONDOWN: return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN && WindowGone(display_)) {
                closeRequested_ = true;  // destroyed from outside: as good as closed
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ForgetPicture(display_);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED)
                present(true);
            return false;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            ForgetPicture(display_);
            present(true);
            return false;
        default: return false;
    }
}

bool SdlPlatform::handleQueuedEvents() {
    bool dismissed = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        dismissed = handleEvent(event) || dismissed;
    return dismissed;
}

bool SdlPlatform::waitForEvents(std::int64_t timeoutMicros) {
    if (!xWait_.display) {
        const int ms = timeoutMicros < 0
                           ? -1
                           : static_cast<int>(std::min<std::int64_t>((timeoutMicros + 999) / 1000, 1000000));
        SDL_Event event;
        const bool dismissed = SDL_WaitEventTimeout(&event, ms) && handleEvent(event);
        return handleQueuedEvents() || dismissed;
    }
    // SDL's look at the window costs a few calls to the X server even when
    // nothing came: it is made only when something did. Drawing into the
    // window's surface ends in a round trip that leaves every event in the
    // X library's queue; what handling events asked of SDL, or a renderer's
    // drawing, may have left more to send or to read.
    const bool read = display_.renderer != nullptr || lookedAtWindow_;
    lookedAtWindow_ = false;
    const bool ready = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsWaiting(xWait_, read);
    if (!ready && !WaitForX(xWait_, timeoutMicros, waitMask_)) return false;
    SDL_PumpEvents();
    lookedAtWindow_ = true;
    return handleQueuedEvents();
}

std::optional<Key> SdlPlatform::pollKey() {
    return TakeKey(buffer_);
}

bool SdlPlatform::keyWaiting() {
    return !buffer_.keys.empty();
}

bool SdlPlatform::closeRequested() {
    return closeRequested_;
}

// Clock.

void SdlPlatform::waitForClockChange(std::int64_t stored) {
    present();
    bool looked = false;
    for (;;) {
        if (closeRequested_) return;
        const auto wake = NextWake(shown_, micros(), stored);
        if (!wake) break;
        waitForEvents(std::max<std::int64_t>(*wake - micros(), 0));
        looked = true;
        // The program did not run while it slept: its picture is as shown
        // (a resize or an expose showed it again), unless the cursor blinks.
        if (!shown_.graphics) present();
    }
    // A pass that ran into the next tick still looks at the window once.
    if (!looked) waitForEvents(0);
}

void SdlPlatform::showUntilDismissed() {
    ended_ = true;
    buffer_.keys.clear();
    waitForEvents(0);  // what was typed before the end does not count
    while (!closeRequested_) {
        present();
        // The sound device's thread would go on running: let the last tones
        // play out, then close it.
        const bool sounding = speaker_.device != 0 && !SpeakerIdle(speaker_);
        if (!sounding) CloseSpeaker(speaker_);
        // Text mode wakes only to blink the cursor; a picture waits for events alone.
        const std::int64_t now = micros();
        std::int64_t timeout = shown_.graphics ? -1 : std::max<std::int64_t>(NextCursorChange(now) - now, 0);
        if (sounding) timeout = timeout < 0 ? 100000 : std::min<std::int64_t>(timeout, 100000);
        if (waitForEvents(timeout)) return;
    }
}

// Speaker, files.

void SdlPlatform::tone(int frequency, double durationTicks) {
    PlayTone(speaker_, frequency, durationTicks);
}

FileResult SdlPlatform::writeFile(const std::string& name, std::string_view contents) {
    return WriteFileAtomically(name, contents);
}

}  // namespace velm

#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/file_output.h"
#include "platform/sdl/key_mapping.h"
#include "platform/tick_clock.h"

namespace velm {

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowShape& shape, bool mute, std::string& error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    if (!OpenDisplay(platform->display_, "velmire.appgen", shape, error)) return nullptr;
    platform->speaker_.muted = mute;
    SDL_StartTextInput();
    StartDisplay(platform->shown_);
    platform->present(true);
    return platform;
}

SdlPlatform::~SdlPlatform() {
    CloseJournal(journal_);
    CloseSpeaker(speaker_);
    CloseDisplay(display_);
    SDL_Quit();
}

void SdlPlatform::useJournal(const std::string& path, bool fresh) {
    resumed_ = OpenJournal(journal_, path, fresh, "velmapp");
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

void SdlPlatform::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

std::optional<Key> SdlPlatform::pollKey() {
    handleEvents();
    return TakeKey(buffer_);
}

bool SdlPlatform::keyWaiting() {
    handleEvents();
    return !buffer_.keys.empty();
}

bool SdlPlatform::closeRequested() {
    handleEvents();
    return closeRequested_;
}

// Clock.

void SdlPlatform::sleepUntil(std::int64_t until) {
    const std::int64_t left = until - micros();
    if (left <= 0) return;
    const int ms = static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, 1000));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) handleEvent(event);
}

void SdlPlatform::waitForClockChange(std::int64_t stored) {
    handleEvents();
    present();
    KeepJournal(journal_);  // after the picture, so that a slow disk never holds it up
    for (;;) {
        if (closeRequested_) return;
        const auto wake = NextWake(shown_, micros(), stored);
        if (!wake) return;
        sleepUntil(*wake);
        handleEvents();
        // The program did not run while it slept: its picture is as shown
        // (a resize or an expose showed it again), unless the cursor blinks.
        if (!shown_.graphics) present();
    }
}

void SdlPlatform::showUntilDismissed() {
    ended_ = true;
    CloseJournal(journal_);
    ClearKeys(buffer_);
    handleEvents();  // what was typed before the end does not count
    while (!closeRequested_) {
        present();
        // The sound device's thread would go on running: let the last tones
        // play out, then close it.
        const bool sounding = speaker_.device != 0 && !SpeakerIdle(speaker_);
        if (!sounding) CloseSpeaker(speaker_);
        // Text mode wakes only to blink the cursor; a picture waits for events alone.
        const std::int64_t now = micros();
        int timeout = shown_.graphics ? -1 : static_cast<int>((NextCursorChange(now) - now + 999) / 1000);
        if (sounding) timeout = timeout < 0 ? 100 : std::min(timeout, 100);
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, timeout)) continue;
        if (handleEvent(event)) return;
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

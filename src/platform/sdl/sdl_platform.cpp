#include "platform/sdl/sdl_platform.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "platform/cp437.h"
#include "platform/file_output.h"
#include "platform/sdl/key_mapping.h"
#include "platform/sdl/x11_window.h"
#include "platform/tick_clock.h"

namespace velm {

namespace {

volatile std::sig_atomic_t hungUp = 0;

void NoteHangUp(int /*signal*/) {
    hungUp = 1;
}

// SDL turns an interrupt and a termination signal into a close; a hangup
// (the terminal closed) would kill the program with the answers in it, so
// it is caught to the same end. One ignored from the start (nohup) stays so.
void CatchHangUp() {
    struct sigaction old {};
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = NoteHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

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
    sigaddset(&quit, SIGHUP);  // caught by CatchHangUp, and it too must cut a wait short
    pthread_sigmask(SIG_BLOCK, &quit, &before);
    return before;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const WindowShape& shape, bool mute,
                                               const std::string& fileDirectory, std::string& error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->file_.directory = fileDirectory;
    platform->waitMask_ = HoldQuitSignals();
    const bool opened = OpenDisplay(platform->display_, kWindowTitle, shape, error);
    // SDL's own wait lets no signal through: off X they must come at any moment.
    if (!opened || !OpenXEventWait(platform->display_.window, platform->xWait_))
        pthread_sigmask(SIG_SETMASK, &platform->waitMask_, nullptr);
    if (!opened) return nullptr;
    CatchHangUp();
    SurviveXConnectionLoss(platform->display_.window);
    platform->speaker_.muted = mute;
    SDL_StartTextInput();
    StartDisplay(platform->shown_);
    platform->present(true);
    return platform;
}

SdlPlatform::~SdlPlatform() {
    CloseJournal(journal_);
    CloseSpeaker(speaker_);
    // After a close the X connection may be gone or going (a session logging
    // out ends the server and signals its programs at once), and closing the
    // window or the video would wait on it, for ever on a dead one, or end
    // the process through Xlib. The end of the process closes the connection,
    // and the server then frees the window.
    if (closeRequested_) return;
    CloseDisplay(display_);
    SDL_Quit();
}

void SdlPlatform::useJournal(const std::string& path, bool fresh, JournalPlace place) {
    resumed_ = OpenJournal(journal_, path, fresh, "velmapp", place);
}

void SdlPlatform::keepNoJournal(const std::string& why) {
    journal_.program = "velmapp";
    KeepNoJournal(journal_, "cannot keep a journal: " + why, why);
}

// What the picture alone does not say: that the program waits for a key, and
// that the answers are not being kept.
void SdlPlatform::showTitle() {
    titleProblem_ = journal_.problem;
    if (displayLost_) return;
    const std::string title = WindowTitle(waitingTitle_, titleProblem_);
    SDL_SetWindowTitle(display_.window, title.c_str());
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
    PrintAtCursor(shown_, cp437, lineBreak);
    // The terminal keeps what the screen said, for a user who started us there.
    std::string utf8 = TerminalText(cp437);
    if (lineBreak) utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

void SdlPlatform::present(bool refresh) {
    noteOutsideEnds();
    if (displayLost_) return;
    if (!UpdatePixels(shown_, micros()) && !refresh) return;
    ShowPicture(display_, shown_.pixels, PixelWidth(shown_), PixelHeight(shown_), refresh,
                shown_.changesKnown ? &shown_.changedPixels : nullptr);
}

// Keyboard and window events.

void SdlPlatform::pushKey(const Key& key, bool repeat) {
    if (!ended_) AddKeyAfterClicks(clicks_, buffer_, key, repeat);
}

void SdlPlatform::showHelp(std::string_view utf8) {
    if (!displayLost_) ShowHelp(display_, utf8);
}

void SdlPlatform::noteOutsideEnds() {
    if (hungUp) closeRequested_ = true;
    if (!displayLost_ && XConnectionLost()) {
        displayLost_ = true;
        closeRequested_ = true;
        std::fputs("velmapp: the connection to the display is lost\n", stderr);
    }
}

bool SdlPlatform::handleEvent(const SDL_Event& event) {
    noteOutsideEnds();
    if (displayLost_) return true;  // what SDL still had queued is not acted on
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
        case SDL_MOUSEMOTION: ShowPointer(display_); return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !ended_ && shown_.graphics)
                if (const auto point = PicturePointAt(display_, event.button.x, event.button.y,
                                                      PixelWidth(shown_), PixelHeight(shown_)))
                    AddClick(clicks_, buffer_, *point, keysForClick);
            return true;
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
    noteOutsideEnds();
    if (displayLost_) return true;  // nothing more is asked of the X server
    if (!xWait_.display) {
        const int ms = timeoutMicros < 0
                           ? -1
                           : static_cast<int>(std::min<std::int64_t>((timeoutMicros + 999) / 1000, 1000000));
        SDL_Event event;
        const bool dismissed = SDL_WaitEventTimeout(&event, ms) && handleEvent(event);
        return handleQueuedEvents() || dismissed;
    }
    // SDL's look at the window costs a few calls to the X server even when
    // nothing came: it is made only when something did. Drawing into SDL's
    // own window surface ends in a round trip that leaves every event in the
    // X library's queue; the shared picture's puts wait for nothing, and
    // sending them may read events off the connection into the library, as
    // may what handling events asked of SDL, or a renderer's drawing.
    const bool read = display_.renderer != nullptr || display_.shared || lookedAtWindow_;
    lookedAtWindow_ = false;
    const bool ready = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsWaiting(xWait_, read);
    if (!ready && !WaitForX(xWait_, timeoutMicros, waitMask_)) {
        noteOutsideEnds();  // a hangup cut the wait short
        return false;
    }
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

void SdlPlatform::waitingForKey(bool waiting) {
    noteOutsideEnds();
    waitingTitle_ = waiting;
    showTitle();
}

bool SdlPlatform::closeRequested() {
    return closeRequested_;
}

// Clock.

void SdlPlatform::waitForClockChange(std::int64_t stored) {
    ReleaseClicks(clicks_, buffer_, keysForClick);  // the program dispatched what came before them
    present();
    KeepJournal(journal_);  // after the picture, so that a slow disk never holds it up
    if (journal_.problem != titleProblem_) showTitle();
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
    EndDesktopSession(journal_, buffer_, clicks_, file_, closeRequested_);
    if (closeRequested_) return;  // the display may be going: nothing more is asked of it
    waitForEvents(0);             // what was typed before the end does not count
    if (!file_.savedPath.empty() && !displayLost_)
        SDL_SetWindowTitle(display_.window, SavedWindowTitle(file_).c_str());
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
    return WriteDesktopFile(file_, name, contents);
}

std::string SdlPlatform::filePath(const std::string& name) {
    return FullFilePath(file_.directory, name);
}

}  // namespace velm

// The machine in a desktop window: SDL2 display, keyboard, clock and speaker.
// The program runs on the main thread. Each wait for the clock looks for
// window events once, and once more at each wake, and takes them when there
// are some; the keyboard poll and the close test read what they brought.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/click_queue.h"
#include "platform/desktop_file.h"
#include "platform/journal.h"
#include "platform/key_buffer.h"
#include "platform/random.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/x11_window.h"
#include "platform/shown_platform.h"

namespace velm {

class SdlPlatform final : public ShownPlatform {
public:
    // The window, or nothing with `error` saying why (no display). `mute`
    // opens no sound device. The application file goes into `fileDirectory`
    // (a full path; "" for the current directory).
    static std::unique_ptr<SdlPlatform> Open(const WindowShape& shape, bool mute,
                                             const std::string& fileDirectory, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Also to standard output, for a user who started the program in a terminal.
    void printText(std::string_view cp437, bool lineBreak) override;

    std::optional<Key> pollKey() override;
    bool keyWaiting() override;
    // In the window's title, until the key.
    void waitingForKey(bool waiting) override;
    // The journal's problem, too, for as long as it lasts.
    std::string journalProblem() override {
        FlushJournal(journal_);
        return journal_.problem;
    }
    bool rushKeys() override { return EscapeWaitsBehindKeys(buffer_); }
    // Below the picture, or in a full screen's side bar (help_strip.h).
    void showHelp(std::string_view utf8) override;
    // The keys a left click on the graphics picture stands for; none: clicks do nothing.
    ClickKeys keysForClick;

    // Keeps the journal at `path` (`fresh`: a new application), resuming the
    // unfinished application it holds; before the program runs.
    void useJournal(const std::string& path, bool fresh, JournalPlace place);
    // Keeps none, for `why`, said on standard error and in the title.
    void keepNoJournal(const std::string& why);
    std::vector<ResumedKey> takeResumedKeys() override { return std::move(resumed_); }
    void journalKey(const Key& key, int viewPasses) override { AddToJournal(journal_, key, viewPasses); }
    void endJournal() override { RemoveJournal(journal_); }
    void giveUpJournal() override { GiveUpJournal(journal_); }

    std::int64_t clock() override;
    void waitForClockChange(std::int64_t stored) override;
    bool closeRequested() override;
    // The window's events and the signals, as a wait of no time takes them.
    void lookOutside() override { waitForEvents(0); }

    void tone(int frequency, double durationTicks) override;
    FileResult writeFile(const std::string& name, std::string_view contents) override;
    std::string filePath(const std::string& name) override;
    std::string fileProblem() override { return file_.problem; }
    double random() override { return random_.next(); }

    // After the program: names the application file written, if any, in the
    // title and once on standard error (or the one that could not be, and
    // why), then keeps the last screen up until
    // a key or a mouse button is pressed or the window is closed; at once if
    // a close or an interrupt already ended the program.
    void showUntilDismissed();

private:
    SdlPlatform() = default;

    std::int64_t micros() const;
    // A hangup, or the X connection gone, ends the program as a close does.
    void noteOutsideEnds();
    void showTitle();
    // True when the event dismisses the final screen.
    bool handleEvent(const SDL_Event& event);
    // Handles the events SDL holds, asking the window system for none; true
    // when one of them dismisses the final screen.
    bool handleQueuedEvents();
    // Sleeps up to `timeoutMicros` (-1: no limit; 0: just a look) until the
    // window has events or a signal arrives, then takes the events and
    // handles them; true when one of them dismisses the final screen.
    bool waitForEvents(std::int64_t timeoutMicros);
    void pushKey(const Key& key, bool repeat);
    // Shows the screen if it changed; `refresh` shows it again in any case.
    void present(bool refresh = false);

    SdlDisplay display_;
    XEventWait xWait_;             // none: SDL's own wait
    sigset_t waitMask_{};          // the signal mask while waiting on X, the quit signals let through
    bool lookedAtWindow_ = false;  // SDL took the window's events after the last wait
    SdlSpeaker speaker_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    KeyBuffer buffer_;
    ClickQueue clicks_;  // clicks, and keys typed after them, waiting for the keys before them
    Journal journal_;
    std::vector<ResumedKey> resumed_;
    std::uint16_t modifiers_ = 0;  // as of the last key event, for the text input that follows it
    bool repeating_ = false;       // the last key press was auto-repeat's
    bool closeRequested_ = false;
    bool displayLost_ = false;  // the X connection broke: nothing may touch the display
    DesktopFile file_;
    bool ended_ = false;         // the program is over; keys no longer go to the buffer
    bool waitingTitle_ = false;  // the title says "press a key"
    std::string titleProblem_;   // the journal's problem, as the title says it
    RandomSequence random_;
};

}  // namespace velm

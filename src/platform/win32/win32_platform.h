// The machine as a native Windows program, without SDL:
// - display: a window of its own class, the picture stretched into it by
//   StretchDIBits, nearest-neighbour at 4:3 and letterboxed, the help strip
//   below it or in a full screen's side bar (win32_display.h); Alt+Enter
//   toggles a borderless window over the whole monitor;
// - keys: WM_KEYDOWN by the scan codes Windows gives, through the key table,
//   and WM_CHAR for what they type (key_mapping.h); a click on the form
//   stands for the keys to the control under it (ClickQueue);
// - clock: QueryPerformanceCounter's microseconds as ticks; each wait sleeps
//   on a waitable timer set for the next tick (or the cursor's blink) and
//   on the window's messages at once, never spinning;
// - speaker: waveOut, square waves from the shared queue (win32_speaker.h);
//   silent, with one line on standard error, where there is no device;
// - files: the application file and the journal as the POSIX machines keep
//   them, through the Windows files of the shared code;
// - close: the window closed, Ctrl+C or Ctrl+Break at the console.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/click_queue.h"
#include "platform/desktop_file.h"
#include "platform/journal.h"
#include "platform/key_buffer.h"
#include "platform/random.h"
#include "platform/shown_platform.h"
#include "platform/win32/win32_display.h"
#include "platform/win32/win32_speaker.h"

namespace velm {

class Win32Platform final : public ShownPlatform {
public:
    // The window, or nothing with `error` saying why. `mute` opens no sound
    // device. The application file goes into `fileDirectory` (a full path;
    // "" for the current directory).
    static std::unique_ptr<Win32Platform> Open(const WindowShape& shape, bool mute,
                                               const std::string& fileDirectory, std::string& error);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // Also to standard output, for a user who started the program at a console.
    void printText(std::string_view cp437, bool lineBreak) override;

    std::optional<Key> pollKey() override;
    bool keyWaiting() override { return !buffer_.keys.empty(); }
    void waitingForKey(bool waiting) override;
    std::string journalProblem() override {
        FlushJournal(journal_);
        return journal_.problem;
    }
    bool rushKeys() override { return EscapeWaitsBehindKeys(buffer_); }
    void showHelp(std::string_view utf8) override { ShowHelp(display_, utf8); }
    ClickKeys keysForClick;

    void useJournal(const std::string& path, bool fresh, JournalPlace place);
    void keepNoJournal(const std::string& why);
    std::vector<ResumedKey> takeResumedKeys() override { return std::move(resumed_); }
    void journalKey(const Key& key, int viewPasses) override { AddToJournal(journal_, key, viewPasses); }
    void endJournal() override { RemoveJournal(journal_); }
    void giveUpJournal() override { GiveUpJournal(journal_); }

    std::int64_t clock() override;
    void waitForClockChange(std::int64_t stored) override;
    bool closeRequested() override { return closeRequested_ || consoleClosed(); }
    void lookOutside() override { waitForMessages(0); }

    void tone(int frequency, double durationTicks) override { PlayTone(speaker_, frequency, durationTicks); }
    FileResult writeFile(const std::string& name, std::string_view contents) override;
    std::string filePath(const std::string& name) override;
    std::string fileProblem() override { return file_.problem; }
    double random() override { return random_.next(); }

    // After the program, as the other window does: names the file on the
    // title and standard error, then keeps the last screen up until a key
    // or a mouse button is pressed or the window is closed.
    void showUntilDismissed();

private:
    Win32Platform() = default;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    bool consoleClosed() const;

    std::int64_t micros() const;
    void showTitle();
    // Sleeps up to `timeoutMicros` (-1: no limit; 0: just a look) until a
    // message or the console's Ctrl+C comes, then handles the messages; true
    // when one of them dismisses the final screen.
    bool waitForMessages(std::int64_t timeoutMicros);
    void pushKey(const Key& key, bool repeat);
    void present(bool refresh = false);

    Win32Display display_;
    Win32Speaker speaker_;
    HANDLE timer_ = nullptr;
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER start_{};

    KeyBuffer buffer_;
    ClickQueue clicks_;
    Journal journal_;
    std::vector<ResumedKey> resumed_;
    bool repeating_ = false;  // the last key press was auto-repeat's
    bool dismissed_ = false;  // a message dismissed the final screen
    bool closeRequested_ = false;
    DesktopFile file_;
    bool ended_ = false;
    bool waitingTitle_ = false;
    std::string titleProblem_;
    RandomSequence random_;
};

}  // namespace velm

// The machine in a web browser: a canvas for the display, the page's key
// events, WebAudio for the speaker, performance.now() for the clock and
// localStorage for the journal. The program runs as it does elsewhere; its
// waits yield to the browser (Asyncify), and the page's key events reach it
// between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/key_script.h"
#include "platform/picture_scaler.h"
#include "platform/random.h"
#include "platform/shown_platform.h"
#include "platform/web/dom_keys.h"

namespace velm {

// 0: the browser may act on the key; 1: it must leave it alone; 2: the page
// toggles full screen (and the browser leaves the key alone).
enum class KeyDownResult { Ignored = 0, Claimed = 1, FullScreen = 2 };

class WebPlatform final : public ShownPlatform {
public:
    WebPlatform();

    std::optional<Key> pollKey() override;
    bool keyWaiting() override { return !buffer_.keys.empty(); }
    void waitingForKey(bool waiting) override;
    // To the page, which says it on its status line while on the forms.
    void showHelp(std::string_view utf8) override;
    bool rushKeys() override { return EscapeWaitsBehindKeys(buffer_); }

    // The journal lives in the page's localStorage (web_journal.h), stored
    // at most once a second while keys come, and when the page is hidden or
    // left (flushJournal). Each store holds the keys the forms got and those
    // still in the buffer before the first Escape, which they are yet to get.
    // A store the storage refuses leaves the last one behind the incomplete
    // mark, and the page's status line says so until a store succeeds; while
    // it fails, it is tried again once a second.
    std::vector<ResumedKey> takeResumedKeys() override { return std::move(resumed_); }
    void journalKey(const Key& key, int viewPasses) override;
    // After the file was offered for download, what waits is stored and the
    // journal kept: the page removes it once the file is downloaded. After
    // Escape (no file offered) it moves to the given-up item, when it holds
    // keys, for the page to offer taking it up.
    void endJournal() override;
    std::string journalProblem() override { return journalRefused_; }
    // Stores what waits now.
    void flushJournal() { storeJournal(true); }
    // The resume of a journal runs without waits: the page gets its turn.
    void lookOutside() override;

    std::int64_t clock() override;
    void waitForClockChange(std::int64_t stored) override;
    // A page that is closed takes the program with it: nothing to ask for.
    bool closeRequested() override { return false; }

    void tone(int frequency, double durationTicks) override;
    FileResult writeFile(const std::string& name, std::string_view contents) override;
    std::string filePath(const std::string& name) override;
    double random() override { return random_.next(); }

    // The canvas is `width` x `height` device pixels (the picture's 4:3 fit).
    void resize(int width, int height);
    // A key press on the page: what the page is to do with it.
    KeyDownResult keyDown(const DomKeyPress& press);
    // Characters a soft keyboard or an input method put in (UTF-8).
    void typeText(std::string_view utf8);
    std::size_t keysWaiting() const { return buffer_.keys.size(); }
    // The text screen's 25 rows as UTF-8, one line each.
    const std::string& textRows();
    // After the program: tells the page how it ended, then keeps the last
    // screen up, its cursor blinking, for as long as the page is open.
    [[noreturn]] void showUntilClosed(int exitCode);

    // Runs as the program begins a wait, told whether it took a key since the
    // last: the page's view of the program is brought up to date there. A
    // plain function: the browser's code is weighed in bytes.
    struct WaitHook {
        void (*run)(void* context, bool keyTaken) = nullptr;
        void* context = nullptr;
    };
    WaitHook onWait;

private:
    std::int64_t micros() const;
    void present();
    void sleepUntil(std::int64_t until);
    void keepJournal();
    void storeJournal(bool withWaitingKeys);

    std::vector<std::uint32_t> source_;  // the picture in the canvas's byte order
    PictureScaler scaler_;
    std::vector<std::uint32_t> canvas_;  // the picture at the canvas's size
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    bool refresh_ = true;  // the canvas lost what it showed

    KeyBuffer buffer_;
    bool ended_ = false;  // the program is over; keys no longer go to the buffer
    bool keyTaken_ = false;
    // The forms took an Escape, and end with its tick: the keys after it are not theirs.
    bool escapeTaken_ = false;
    RandomSequence random_;
    std::string rows_;  // the last textRows()

    bool journalOn_ = false;      // the page keeps a journal, and the application is unfinished
    std::string journalRefused_;  // why the last store was refused, and the page told; "" when taken
    bool fileOffered_ = false;
    JournalText journalKeys_;    // keys not yet taken into journalStored_
    std::string journalStored_;  // every key the forms got, as the storage is to hold it
    int journalKeyCount_ = 0;    // the keys in journalStored_ and journalKeys_
    // What the storage holds (the mark aside): the start of journalStored_ and
    // keys then waiting in the buffer.
    std::size_t journalHeldBytes_ = 0;
    std::string journalHeldWaiting_;
    int journalHeldKeys_ = 0;
    std::int64_t journalFirstMicros_ = 0;  // when the oldest key not yet stored came
    std::int64_t journalTriedMicros_ = 0;  // when a refused store was last tried
    std::vector<ResumedKey> resumed_;
};

}  // namespace velm

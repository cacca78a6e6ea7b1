// The machine without a screen: a virtual clock that moves only while the
// program waits, keys from a script, captures, a log of tones and one of the
// help's texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display_image.h"
#include "platform/headless/focus_follower.h"
#include "platform/journal.h"
#include "platform/key_buffer.h"
#include "platform/key_script.h"
#include "platform/random.h"
#include "platform/text_screen.h"
#include "state/platform.h"

namespace velm {

// Ends a headless run that cannot go on: the script ran out while the
// program waited for a key, or the tick limit passed.
struct HeadlessStop {
    std::string reason;
    int exitCode = 124;  // 2 for a `to NAME` that cannot go there
};

struct ToneRecord {
    int frequency;
    double durationTicks;
    std::int64_t tick;
};

// What the help said from `tick` on.
struct HelpRecord {
    std::int64_t tick;
    std::string text;
    bool operator==(const HelpRecord&) const = default;
};

// The program began (waiting) or ended a wait for any key at `tick`.
struct KeyWaitRecord {
    std::int64_t tick;
    bool waiting;
    bool operator==(const KeyWaitRecord&) const = default;
};

// From `tick` on, the answers were not being kept, for `problem` ("": they
// were again).
struct JournalProblemRecord {
    std::int64_t tick;
    std::string problem;
    bool operator==(const JournalProblemRecord&) const = default;
};

struct HeadlessOptions {
    KeyScript script;
    std::string shotsDirectory = ".";
    std::int64_t maxTicks = 20000;
    std::string fileDirectory;  // where writeFile writes (a full path); "" for the current directory
    std::string journalPath;    // none: no journal
    bool freshJournal = false;
};

enum class DisplayMode { Text, Graphics };

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    void setGraphicsMode() override;
    ScreenBuffer& screen() override { return screen_; }
    void setPaletteEntry(int index, int red, int green, int blue) override;
    void printCharGraphics(std::uint8_t code) override;
    std::uint8_t readPixel(int x, int y) override;

    void setTextMode() override;
    void writeTextCell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
    void moveCursor(int row, int column) override;
    void printText(std::string_view cp437, bool lineBreak) override;

    std::optional<Key> pollKey() override;
    bool keyWaiting() override;
    void waitingForKey(bool waiting) override { keyWaits_.push_back({tick_, waiting}); }
    void showHelp(std::string_view utf8) override { help_.push_back({tick_, std::string(utf8)}); }
    bool rushKeys() override;

    std::vector<ResumedKey> takeResumedKeys() override { return std::move(resumed_); }
    void journalKey(const Key& key, int viewPasses) override { AddToJournal(journal_, key, viewPasses); }
    void endJournal() override {
        RemoveJournal(journal_);
        noteJournalProblem();
    }
    void giveUpJournal() override {
        GiveUpJournal(journal_);
        noteJournalProblem();
    }
    std::string journalProblem() override {
        FlushJournal(journal_);
        noteJournalProblem();
        return journal_.problem;
    }

    std::int64_t clock() override { return tick_; }
    void waitForClockChange(std::int64_t stored) override;
    // Nobody closes a headless run, except a test that asks for it.
    bool closeRequested() override { return closeTick_ >= 0 && tick_ >= closeTick_; }

    void tone(int frequency, double durationTicks) override;
    FileResult writeFile(const std::string& name, std::string_view contents) override;
    std::string filePath(const std::string& name) override;
    std::string fileProblem() override { return fileProblem_; }
    // Kept for the driver, which prints it after the text screen.
    void printUnsavedFile(std::string_view contents) override { unsavedFile_ = contents; }
    double random() override { return random_.next(); }

    // Inspection, for the driver and tests.
    DisplayMode mode() const { return mode_; }
    const DisplayPalette& palette() const { return palette_; }
    const TextScreen& text() const { return text_; }
    const std::vector<ToneRecord>& tones() const { return tones_; }
    const std::vector<KeyWaitRecord>& keyWaits() const { return keyWaits_; }
    const std::vector<JournalProblemRecord>& journalProblems() const { return journalProblems_; }
    const std::vector<HelpRecord>& help() const { return help_; }
    const std::string& unsavedFile() const { return unsavedFile_; }
    // The name of the last application file that could not be written; "".
    const std::string& unsavedName() const { return unsavedName_; }
    // JournalKeepsAnswers, after a flush.
    bool journalKeepsAnswers() {
        FlushJournal(journal_);
        return JournalKeepsAnswers(journal_);
    }
    // The raw bytes that `shot NAME` writes beside its PNG picture.
    std::string captureRaw() const;
    // After the program has ended its last screen stays up: shots the script
    // still holds are taken of it.
    void takeRemainingShots();
    // Adds keys to the buffer now (for tests that drive the program directly).
    void pressKey(const Key& key) { AddKey(buffer_, key, false); }
    // A close is requested from clock tick `tick` on (for tests).
    void requestCloseAt(std::int64_t tick) { closeTick_ = tick; }
    // Keys ahead of an Escape are dispatched without a tick each, as the
    // window does (for tests; a script keeps its timeline).
    void rushBeforeEscape() { rushBeforeEscape_ = true; }

private:
    void deliverEvents();
    void spellOutMoves();
    void stopOnMoveProblem() const;
    void takeShot(const std::string& name) const;
    bool scriptOver();
    [[noreturn]] void stopWaitingForKey();
    void noteJournalProblem();

    HeadlessOptions options_;
    std::size_t nextEvent_ = 0;
    std::string moveProblem_;  // why a `to NAME` could not go there
    std::int64_t tick_ = 0;
    std::int64_t closeTick_ = -1;  // none
    bool rushBeforeEscape_ = false;
    Journal journal_;
    std::vector<ResumedKey> resumed_;
    KeyBuffer buffer_;
    DisplayMode mode_ = DisplayMode::Text;
    ScreenBuffer screen_;
    DisplayPalette palette_{};
    TextScreen text_;
    std::vector<ToneRecord> tones_;
    std::vector<KeyWaitRecord> keyWaits_;
    std::vector<JournalProblemRecord> journalProblems_;
    std::vector<HelpRecord> help_;
    std::string unsavedFile_;
    std::string unsavedName_;
    std::string fileProblem_;
    RandomSequence random_;
};

}  // namespace velm

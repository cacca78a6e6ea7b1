#include "platform/headless/headless_platform.h"

#include <algorithm>

#include "platform/file_output.h"
#include "platform/graphics_mode.h"
#include "platform/headless/png_writer.h"

namespace velm {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {
    text_.clear();
    SetModeDefaultPalette(palette_);
    if (!options_.journalPath.empty())
        resumed_ = OpenJournal(journal_, options_.journalPath, options_.freshJournal, "velmapp-headless");
    const auto& events = options_.script.events;
    if (std::any_of(events.begin(), events.end(), [](const ScriptEvent& e) { return !e.moveTo.empty(); })) {
        follower_ = StartFollowing();
        for (const ResumedKey& resumed : resumed_) FollowKey(*follower_, resumed.key);
    }
    noteJournalProblem();
    deliverEvents();  // whatever the script puts at tick 0
}

void HeadlessPlatform::noteJournalProblem() {
    const std::string& now = journal_.problem;
    if (journalProblems_.empty() ? !now.empty() : journalProblems_.back().problem != now)
        journalProblems_.push_back({tick_, now});
}

HeadlessPlatform::~HeadlessPlatform() {
    if (closeRequested())
        CloseJournalAfterClose(journal_);
    else
        CloseJournal(journal_);
}

void HeadlessPlatform::takeShot(const std::string& name) const {
    const std::string base = options_.shotsDirectory + "/" + name;
    if (mode_ == DisplayMode::Graphics)
        WriteIndexedPng(base + ".png", screen_, palette_);
    else
        WriteRgbPng(base + ".png", TextImage(text_, false));
    const std::string raw = captureRaw();
    if (FILE* f = std::fopen((base + ".raw").c_str(), "wb")) {
        std::fwrite(raw.data(), 1, raw.size(), f);
        std::fclose(f);
    }
}

void HeadlessPlatform::buffer(const Key& key) {
    if (follower_) FollowKey(*follower_, key);
    AddKey(buffer_, key, false);
}

// Its first press now, the rest one a tick; the events after it wait for them.
// One that cannot go there stops the run at the program's next call (the
// first may come in the constructor).
void HeadlessPlatform::startMove(const ScriptEvent& move) {
    const Presses presses = PressesTo(*follower_, move.moveTo, move.moveBack);
    if (!presses.problem.empty()) {
        moveProblem_ = "line " + std::to_string(move.line) + ": " + presses.problem;
        return;
    }
    press_ = CharKey(code::kTab);
    if (move.moveBack) {
        press_ = ExtendedKey(scan::kShiftTab);
        press_.shift = true;
    }
    pressesLeft_ = presses.count;
    movedTicks_ += presses.count;
}

void HeadlessPlatform::deliverEvents() {
    const auto& events = options_.script.events;
    bool pressed = false;  // this tick's press of a move
    while (moveProblem_.empty()) {
        if (pressesLeft_ > 0) {
            if (pressed) return;
            buffer(press_);
            --pressesLeft_;
            pressed = true;
            continue;
        }
        if (nextEvent_ >= events.size() || events[nextEvent_].tick + movedTicks_ > tick_) return;
        const ScriptEvent& event = events[nextEvent_++];
        if (!event.moveTo.empty()) {
            startMove(event);
            continue;
        }
        if (!event.shot.empty()) takeShot(event.shot);
        for (const Key& key : event.keys) buffer(key);
    }
}

void HeadlessPlatform::takeRemainingShots() {
    const auto& events = options_.script.events;
    for (; nextEvent_ < events.size(); ++nextEvent_)
        if (!events[nextEvent_].shot.empty()) takeShot(events[nextEvent_].shot);
}

void HeadlessPlatform::setGraphicsMode() {
    mode_ = DisplayMode::Graphics;
    screen_ = ScreenBuffer{};
    SetModeDefaultPalette(palette_);
}

void HeadlessPlatform::setPaletteEntry(int index, int red, int green, int blue) {
    StorePaletteEntry(palette_, index, red, green, blue);
}

void HeadlessPlatform::printCharGraphics(std::uint8_t code) {
    PrintCharAtHome(screen_, code);
}

std::uint8_t HeadlessPlatform::readPixel(int x, int y) {
    return ReadPixel(screen_, x, y);
}

void HeadlessPlatform::setTextMode() {
    mode_ = DisplayMode::Text;
    text_.clear();
}

void HeadlessPlatform::writeTextCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    text_.write(row, column, character, attribute);
}

void HeadlessPlatform::moveCursor(int row, int column) {
    text_.moveCursor(row, column);
}

void HeadlessPlatform::printText(std::string_view cp437, bool lineBreak) {
    text_.print(cp437, lineBreak);
}

// Nothing waits, nothing is to come, and the program would wait for a key;
// once a close is requested it ends by that instead.
bool HeadlessPlatform::scriptOver() {
    return buffer_.keys.empty() && pressesLeft_ == 0 && nextEvent_ >= options_.script.events.size() &&
           !closeRequested();
}

void HeadlessPlatform::stopWaitingForKey() {
    throw HeadlessStop{"the key script ran out while the program waited for a key"};
}

void HeadlessPlatform::stopOnMoveProblem() const {
    if (!moveProblem_.empty()) throw HeadlessStop{moveProblem_, 2};
}

std::optional<Key> HeadlessPlatform::pollKey() {
    stopOnMoveProblem();
    if (scriptOver()) stopWaitingForKey();
    return TakeKey(buffer_);
}

bool HeadlessPlatform::rushKeys() {
    return rushBeforeEscape_ && EscapeWaitsBehindKeys(buffer_);
}

bool HeadlessPlatform::keyWaiting() {
    stopOnMoveProblem();
    if (scriptOver()) stopWaitingForKey();
    return !buffer_.keys.empty();
}

void HeadlessPlatform::waitForClockChange(std::int64_t stored) {
    stopOnMoveProblem();
    if (tick_ != stored) return;
    KeepJournal(journal_);
    noteJournalProblem();
    ++tick_;
    if (tick_ > options_.maxTicks)
        throw HeadlessStop{"the program ran past " + std::to_string(options_.maxTicks) + " ticks"};
    deliverEvents();
}

void HeadlessPlatform::tone(int frequency, double durationTicks) {
    tones_.push_back(ToneRecord{frequency, durationTicks, tick_});
}

FileResult HeadlessPlatform::writeFile(const std::string& name, std::string_view contents) {
    int systemError = 0;
    const FileResult result =
        WriteFileAtomically(options_.fileDirectory, name, contents, FileWay::UnnamedFirst, &systemError);
    fileProblem_ = FileProblem(systemError);
    unsavedName_ = result == FileResult::Ok ? "" : (options_.fileDirectory.empty() ? name : filePath(name));
    return result;
}

std::string HeadlessPlatform::filePath(const std::string& name) {
    return FullFilePath(options_.fileDirectory, name);
}

std::string HeadlessPlatform::captureRaw() const {
    if (mode_ == DisplayMode::Text) return std::string(text_.cells.begin(), text_.cells.end());
    std::string raw(screen_.bytes.begin(), screen_.bytes.begin() + kScreenBytes);
    for (const auto& entry : palette_)
        for (const std::uint8_t c : entry) raw += static_cast<char>(c);
    return raw;
}

}  // namespace velm

#include "platform/headless/headless_platform.h"

#include <variant>

#include "platform/file_output.h"
#include "platform/graphics_mode.h"
#include "platform/headless/png_writer.h"

namespace velm {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {
    text_.clear();
    SetModeDefaultPalette(palette_);
    if (!options_.journalPath.empty())
        resumed_ = OpenJournal(journal_, options_.journalPath, options_.freshJournal, "velmapp-headless");
    spellOutMoves();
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

// The moves' presses follow from the keys before them, a resumed journal's
// first. One that cannot go there stops the run at the program's first call.
void HeadlessPlatform::spellOutMoves() {
    auto spelt = SpellOutMoves(options_.script, resumed_);
    if (auto* error = std::get_if<ScriptError>(&spelt)) {
        moveProblem_ = "line " + std::to_string(error->line) + ": to " + error->token + ": " + error->message;
        options_.script = {};
    } else {
        options_.script = std::get<KeyScript>(std::move(spelt));
    }
}

void HeadlessPlatform::stopOnMoveProblem() const {
    if (!moveProblem_.empty()) throw HeadlessStop{moveProblem_, 2};
}

void HeadlessPlatform::deliverEvents() {
    const auto& events = options_.script.events;
    while (nextEvent_ < events.size() && events[nextEvent_].tick <= tick_) {
        const ScriptEvent& event = events[nextEvent_++];
        if (!event.shot.empty()) takeShot(event.shot);
        for (const Key& key : event.keys) AddKey(buffer_, key, false);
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
    return buffer_.keys.empty() && nextEvent_ >= options_.script.events.size() && !closeRequested();
}

void HeadlessPlatform::stopWaitingForKey() {
    throw HeadlessStop{"the key script ran out while the program waited for a key"};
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

#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/file_output.h"
#include "platform/journal.h"
#include "platform/tick_clock.h"
#include "platform/web/browser.h"
#include "platform/web/web_journal.h"
#include "state/keys.h"

namespace velm {

namespace {

// A 0x00RRGGBB word in the canvas's byte order: red, green, blue, alpha.
std::uint32_t CanvasWord(std::uint32_t w) {
    return 0xFF000000u | (w & 0xFFu) << 16 | (w & 0xFF00u) | (w >> 16 & 0xFFu);
}

// Characters a download name cannot hold on some system the page runs on.
bool IsDownloadName(const std::string& name) {
    if (!IsPlainFileName(name)) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || std::strchr("\\:*?\"<>|", c) != nullptr;
    });
}

constexpr std::int64_t kJournalStoreMicros = 1000000;
// What the page says when it keeps no journal, once each.
constexpr const char* kNoStorage =
    "This browser keeps no journal for the page: a reload or a closed tab would lose the answers.";
constexpr const char* kStorageRefuses =
    "The page's storage refuses the journal: a reload or a closed tab would lose the answers.";
constexpr const char* kCannotSetAside =
    "The unfinished application's journal cannot be used, nor kept aside: this page keeps no journal now.";

// Stores the journal as `first` and `second`, behind the incomplete mark
// when `missingKeys` is not negative; why the storage refused it, "" when it
// stored it.
std::string StoreJournalText(int missingKeys, std::string_view first, std::string_view second = {}) {
    char* refused =
        velm_browser_storage_set(kPageJournalName, missingKeys, first.data(), static_cast<int>(first.size()),
                                 second.data(), static_cast<int>(second.size()));
    if (!refused) return "";
    std::string reason = *refused ? refused : "refused";
    std::free(refused);
    return reason;
}

// The first free name of the journal's place aside; "" when none is.
std::string AsideName() {
    std::string name = kPageJournalAsideName;
    for (int n = 2; n < 100; ++n) {
        int bytes = 0;
        std::free(velm_browser_storage_get(name.c_str(), 0, &bytes));
        if (bytes < 0) return name;
        name = kPageJournalAsideName;  // appended, not "." + ...: GCC 12 warns falsely at -O3
        name += '.';
        name += std::to_string(n);
    }
    return "";
}

struct PageJournal {
    bool kept = false;  // the page keeps a journal
    std::string stored;
    std::vector<ResumedKey> keys;
    bool incomplete = false;  // as StoredJournal says
    int missingKeys = 0;
};

// Reads the journal the page's storage holds; what cannot be used goes aside
// and the journal keeps what can, as JudgeStoredJournal says.
PageJournal OpenPageJournal() {
    int bytes = 0;
    char* copy = velm_browser_storage_get(kPageJournalName, static_cast<int>(kJournalLimitBytes), &bytes);
    std::string text;
    if (copy) text.assign(copy, static_cast<std::size_t>(bytes));
    std::free(copy);
    if (bytes == -2) {
        velm_browser_journal_note(kNoStorage);
        return {};
    }
    if (bytes == -1) return {true, {}, {}};
    StoredJournal judged = JudgeStoredJournal(text, static_cast<std::size_t>(bytes));
    if (judged.setAside) {
        const std::string aside = AsideName();
        if (aside.empty() || !velm_browser_storage_copy(kPageJournalName, aside.c_str(), 0)) {
            velm_browser_journal_note(kCannotSetAside);
            return {};
        }
        velm_browser_journal_note(judged.note.c_str());
        if (judged.keep.empty()) {
            velm_browser_storage_remove(kPageJournalName);
        } else if (!StoreJournalText(judged.incomplete ? judged.missingKeys : -1, judged.keep).empty()) {
            velm_browser_journal_note(kStorageRefuses);
            return {};
        }
    }
    return {true, std::move(judged.keep), std::move(judged.keys), judged.incomplete, judged.missingKeys};
}

}  // namespace

WebPlatform::WebPlatform() {
    StartDisplay(shown_);
    present();
    PageJournal journal = OpenPageJournal();
    journalOn_ = journal.kept;
    journalStored_ = std::move(journal.stored);
    journalHeldBytes_ = journalStored_.size();
    resumed_ = std::move(journal.keys);
    journalKeyCount_ = journalHeldKeys_ = static_cast<int>(resumed_.size());
}

std::int64_t WebPlatform::micros() const {
    return static_cast<std::int64_t>(velm_browser_now_ms() * 1000.0);
}

std::int64_t WebPlatform::clock() {
    return TicksAt(micros());
}

// Display.

const std::string& WebPlatform::textRows() {
    rows_.clear();
    for (int row = 1; row <= kTextRows; ++row) rows_ += shown_.text.rowText(row) + "\n";
    return rows_;
}

// Scales the picture to the canvas and hands the browser what changed.
void WebPlatform::present() {
    const std::vector<std::uint32_t>* changes = nullptr;
    if (UpdatePixels(shown_, micros())) {
        if (shown_.changesKnown && source_.size() == shown_.pixels.size()) {
            // Only the pixels that changed (a tick of rain: a few hundred) are converted and scaled.
            for (const std::uint32_t i : shown_.changedPixels) source_[i] = CanvasWord(shown_.pixels[i]);
            changes = &shown_.changedPixels;
        } else {
            source_.resize(shown_.pixels.size());
            std::transform(shown_.pixels.begin(), shown_.pixels.end(), source_.begin(), CanvasWord);
        }
    } else if (!refresh_) {
        return;
    }
    const int width = PixelWidth(shown_), height = PixelHeight(shown_);
    if (canvasWidth_ <= 0 || canvasHeight_ <= 0) return;
    if (refresh_ || scaler_.sourceWidth != width || scaler_.sourceHeight != height ||
        scaler_.width != canvasWidth_ || scaler_.height != canvasHeight_) {
        ResizeScaler(scaler_, width, height, canvasWidth_, canvasHeight_);
        canvas_.assign(static_cast<std::size_t>(canvasWidth_) * static_cast<std::size_t>(canvasHeight_), 0);
        refresh_ = false;
    }
    ScaleFrame(scaler_, source_, changes, {canvas_.data(), static_cast<std::size_t>(canvasWidth_)});
    if (scaler_.changed.empty()) return;
    MergeChanges(scaler_);
    static_assert(sizeof(PictureRect) == 4 * sizeof(int));
    velm_browser_show(canvas_.data(), canvasWidth_, canvasHeight_,
                      reinterpret_cast<const int*>(scaler_.changed.data()),
                      static_cast<int>(scaler_.changed.size()), source_.data(), width, height);
}

void WebPlatform::resize(int width, int height) {
    if (width == canvasWidth_ && height == canvasHeight_) return;
    canvasWidth_ = width;
    canvasHeight_ = height;
    refresh_ = true;
    // A new size clears the canvas: draw it again now, not at the next wake,
    // once there is a picture to draw.
    if (scaler_.width > 0) present();
}

// Keyboard.

KeyDownResult WebPlatform::keyDown(const DomKeyPress& press) {
    const DomKey key = KeyFromDom(press);
    if (key.fullScreen) return KeyDownResult::FullScreen;  // after the end too
    if (ended_) return KeyDownResult::Ignored;
    if (key.key) AddKey(buffer_, *key.key, press.repeat);
    return key.claimed ? KeyDownResult::Claimed : KeyDownResult::Ignored;
}

void WebPlatform::typeText(std::string_view utf8) {
    if (ended_) return;
    for (const Key& key : KeysFromDomText(utf8)) AddKey(buffer_, key, false);
}

std::optional<Key> WebPlatform::pollKey() {
    std::optional<Key> key = TakeKey(buffer_);
    keyTaken_ = keyTaken_ || key.has_value();
    escapeTaken_ = escapeTaken_ || (key && key->text == keys::kEscape);
    return key;
}

void WebPlatform::waitingForKey(bool waiting) {
    velm_browser_waiting_for_key(waiting ? 1 : 0);
}

void WebPlatform::showHelp(std::string_view utf8) {
    velm_browser_help(std::string(utf8).c_str());
}

// The journal.

void WebPlatform::journalKey(const Key& key, int viewPasses) {
    if (!journalOn_) return;
    const bool first = !JournalTextWaits(journalKeys_);
    if (!AddJournalKey(journalKeys_, key, viewPasses)) return;
    ++journalKeyCount_;
    if (first) journalFirstMicros_ = micros();
}

void WebPlatform::storeJournal(bool withWaitingKeys) {
    if (!journalOn_) return;
    // localStorage holds whole texts only: the journal is stored anew, once a second at most.
    journalStored_ += TakeJournalText(journalKeys_);
    int count = journalKeyCount_;
    JournalText waiting;
    if (withWaitingKeys && !escapeTaken_) {
        // Keys the forms are yet to get, one a tick: a reload right after a burst keeps them.
        for (const Key& key : buffer_.keys) {
            if (key.text == keys::kEscape) break;
            if (AddJournalKey(waiting, key, 0)) ++count;
        }
    }
    std::string waitingText = TakeJournalText(waiting);
    if (journalRefused_.empty() && journalStored_.size() == journalHeldBytes_ &&
        waitingText == journalHeldWaiting_)
        return;
    const std::string refused = StoreJournalText(-1, journalStored_, waitingText);
    if (refused.empty()) {
        journalHeldBytes_ = journalStored_.size();
        journalHeldWaiting_ = std::move(waitingText);
        journalHeldKeys_ = count;
        if (!journalRefused_.empty()) velm_browser_journal_problem(nullptr, 0);
        journalRefused_.clear();
        return;
    }
    // What stays stored is never taken for the whole: the last store behind
    // the mark, or where even that does not fit, the mark alone.
    const int missing = count - journalHeldKeys_;
    if (!StoreJournalText(missing, {journalStored_.data(), journalHeldBytes_}, journalHeldWaiting_).empty()) {
        journalHeldBytes_ = 0;
        journalHeldWaiting_.clear();
        journalHeldKeys_ = 0;
        velm_browser_storage_remove(kPageJournalName);
        StoreJournalText(missing, {});
    }
    journalRefused_ = "the browser's storage refused the journal: " + refused;
    journalTriedMicros_ = micros();
    velm_browser_journal_problem(refused.c_str(), journalHeldKeys_);
}

// For the program's waits: once the oldest key not yet stored is a second
// old, and while stores are refused, once a second.
void WebPlatform::keepJournal() {
    const std::int64_t now = micros();
    if ((JournalTextWaits(journalKeys_) && now - journalFirstMicros_ >= kJournalStoreMicros) ||
        (!journalRefused_.empty() && now - journalTriedMicros_ >= kJournalStoreMicros))
        storeJournal(true);
}

void WebPlatform::endJournal() {
    if (!journalOn_) return;
    // The program has left the forms: what waits in the buffer is not theirs.
    storeJournal(false);
    if (!fileOffered_) {
        // Escape: given up. The journal is the way back, unless it holds no
        // key: an older one given up stays then.
        if (journalHeldKeys_ > 0) velm_browser_storage_copy(kPageJournalName, kPageGivenUpName, 1);
        velm_browser_storage_remove(kPageJournalName);
        if (!journalRefused_.empty()) velm_browser_journal_problem(nullptr, 0);
        journalRefused_.clear();
    }
    journalOn_ = false;
    journalKeys_ = JournalText{};
}

void WebPlatform::lookOutside() {
    emscripten_sleep(0);
}

// Clock.

void WebPlatform::sleepUntil(std::int64_t until) {
    const std::int64_t left = until - micros();
    // Also when no time is left: the page gets its turn at every wait.
    emscripten_sleep(static_cast<unsigned>(std::clamp<std::int64_t>((left + 999) / 1000, 0, 1000)));
}

void WebPlatform::waitForClockChange(std::int64_t stored) {
    if (onWait.run) onWait.run(onWait.context, std::exchange(keyTaken_, false));
    present();
    keepJournal();
    for (;;) {
        const auto wake = NextWake(shown_, micros(), stored);
        if (!wake) return;
        sleepUntil(*wake);
        // The program did not run while it slept: its picture is as shown,
        // unless the canvas was lost or the text cursor blinks.
        if (refresh_ || !shown_.graphics) present();
    }
}

void WebPlatform::showUntilClosed(int exitCode) {
    ended_ = true;
    ClearKeys(buffer_);
    velm_browser_ended(exitCode);
    for (;;) {
        present();
        const std::int64_t now = micros();
        sleepUntil(shown_.graphics ? now + 1000000 : NextCursorChange(now));
    }
}

// Speaker, files.

void WebPlatform::tone(int frequency, double durationTicks) {
    velm_browser_tone(frequency, durationTicks, static_cast<double>(MicrosAtTick(clock())) / 1000.0);
}

FileResult WebPlatform::writeFile(const std::string& name, std::string_view contents) {
    if (!IsDownloadName(name)) return FileResult::BadName;
    const std::string utf8 = Cp437ToUtf8(name);
    velm_browser_offer_file(utf8.c_str(), contents.data(), static_cast<int>(contents.size()));
    fileOffered_ = true;
    return FileResult::Ok;
}

std::string WebPlatform::filePath(const std::string& name) {
    return "/" + name;
}

}  // namespace velm

// The page's way in: key presses, typed text and what tests read.
extern "C" {

EMSCRIPTEN_KEEPALIVE int velm_web_key_down(velm::WebPlatform* platform, const char* key, const char* code,
                                           int shift, int ctrl, int alt, int repeat) {
    return static_cast<int>(platform->keyDown({key, code, shift != 0, ctrl != 0, alt != 0, repeat != 0}));
}

EMSCRIPTEN_KEEPALIVE void velm_web_type_text(velm::WebPlatform* platform, const char* utf8) {
    platform->typeText(utf8);
}

// The canvas's box is `width` x `height` device pixels: the picture takes its
// largest 4:3 rectangle, as in the window. Returns its size as width * 65536
// + height, for the page to size the canvas before it calls velm_web_resize.
EMSCRIPTEN_KEEPALIVE int velm_web_fit(int width, int height) {
    const velm::PictureRect fit = velm::FitPicture(std::clamp(width, 1, 65535), std::clamp(height, 1, 65535));
    return fit.width * 65536 + fit.height;
}

EMSCRIPTEN_KEEPALIVE void velm_web_resize(velm::WebPlatform* platform, int width, int height) {
    platform->resize(width, height);
}

EMSCRIPTEN_KEEPALIVE int velm_web_keys_waiting(velm::WebPlatform* platform) {
    return static_cast<int>(platform->keysWaiting());
}

EMSCRIPTEN_KEEPALIVE const char* velm_web_text_rows(velm::WebPlatform* platform) {
    return platform->textRows().c_str();
}

// Before the program starts: how many keys of an unfinished application the
// journal holds, for the start card (what cannot be used is set aside first),
// and into `missingKeys` how many it lacks: -1 when it is whole, 0 when it
// is incomplete by an unknown number.
EMSCRIPTEN_KEEPALIVE int velm_web_unfinished_keys(int* missingKeys) {
    const velm::PageJournal journal = velm::OpenPageJournal();
    *missingKeys = journal.incomplete ? journal.missingKeys : -1;
    return static_cast<int>(journal.keys.size());
}

// A new application, or the file downloaded: the journal goes.
EMSCRIPTEN_KEEPALIVE void velm_web_discard_journal() {
    velm_browser_storage_remove(velm::kPageJournalName);
}

// The page is hidden or left: what waits is stored now.
EMSCRIPTEN_KEEPALIVE void velm_web_journal_flush(velm::WebPlatform* platform) {
    platform->flushJournal();
}
}

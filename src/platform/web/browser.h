// What the program asks of the browser; browser.js gives it.
#pragma once

#include <cstdint>

extern "C" {

// Hands the page the machine its key presses go to (velm_web_key_down).
void velm_browser_attach(void* platform);
// Hands the page the program whose form it may ask about (velm_web_form_state);
// none once the program is over.
void velm_browser_attach_app(void* app);

// Shows the picture at the canvas's size, `width` x `height` words in the
// canvas's byte order (red, green, blue, alpha); only the `count` rectangles
// at `changed` (x, y, width, height each) differ from what it showed before.
// `source` is the picture at its own size.
void velm_browser_show(const std::uint32_t* pixels, int width, int height, const int* changed, int count,
                       const std::uint32_t* source, int sourceWidth, int sourceHeight);
// Milliseconds of the program's time: since it started, less the time the
// page spent hidden, so a tab in the background pauses the program.
double velm_browser_now_ms();
// A tone, called in the tick that began `tickMs` into the program's time.
void velm_browser_tone(int frequency, double durationTicks, double tickMs);
// Offers a file for download under `name` (UTF-8).
void velm_browser_offer_file(const char* name, const char* data, int size);
// What the focused control is and takes (ui/control_description.h), as a
// JSON object (UTF-8) with the record's members by name.
void velm_browser_focus_description(const char* json);
void velm_browser_ended(int exitCode);
// The program waits for any key (1) or goes on (0).
void velm_browser_waiting_for_key(int waiting);
// What the help beside the picture says now (UTF-8): Platform::showHelp.
void velm_browser_help(const char* text);

// The page's localStorage. Every call copes with a storage that is missing
// or full. A copy of item `name` as UTF-8 (the caller frees it) when its
// `bytes` are at most `limitBytes`, else null; `bytes` is -1 when there is no
// such item, -2 when the page has no storage.
char* velm_browser_storage_get(const char* name, int limitBytes, int* bytes);
// Stores `first` and `second` (UTF-8, `firstSize` and `secondSize` bytes)
// one after the other as item `name`, behind the line "# incomplete:
// MISSING keys missing" when `missingKeys` is not negative. Null when
// stored; else the browser's reason for refusing it, as UTF-8 (never empty;
// the caller frees it), as "QuotaExceededError: ..." for a full one.
char* velm_browser_storage_set(const char* name, int missingKeys, const char* first, int firstSize,
                               const char* second, int secondSize);
// Item `from` as it stands, under `to`; false (0) when refused. A `move`
// (1) removes `from`, and first any older `to`, so the copy finds their room.
int velm_browser_storage_copy(const char* from, const char* to, int move);
void velm_browser_storage_remove(const char* name);
// A line about the journal for the page to show (once: the same line again is no news).
void velm_browser_journal_note(const char* text);
// The storage refuses the journal for `reason` (the browser's, as
// velm_browser_storage_set gives it), and holds its first `keptKeys` keys:
// for the page to say for as long as it lasts; a null reason once it is over.
void velm_browser_journal_problem(const char* reason, int keptKeys);
}

// The machine the program runs on: display, keyboard, clock, speaker, files
// and random numbers. The machines that implement it: the window (platform/sdl),
// the headless driver (platform/headless), the browser (platform/web) and the
// Windows window (platform/win32, as the window where nothing else is said).
// Each call says what every machine promises, then where they differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/screen_buffer.h"
#include "state/keys.h"

namespace velm {

// Codes the text output acts on instead of printing: bell, tab, line feed,
// home, form feed, carriage return and the four cursor moves.
constexpr bool IsTextControlCode(int code) {
    return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// A key of an unfinished application's journal. `viewPasses`: in how many
// passes of the event loop before it, its own included, a text box's view
// moved towards the caret; the view stands as it stood only when the key
// comes after as many.
struct ResumedKey {
    Key key;
    std::int32_t viewPasses = 0;
};

enum class FileResult {
    Ok,
    BadName,      // the system does not accept the name
    OpenFailed,   // any other failure to create the file
    WriteFailed,  // the file could not be written in full; nothing was left behind
};

class Platform {
public:
    virtual ~Platform() = default;

    // Graphics mode: 320 x 200, one byte per pixel, shown through the palette.
    virtual void setGraphicsMode() = 0;
    virtual ScreenBuffer& screen() = 0;
    virtual void setPaletteEntry(int index, int red, int green, int blue) = 0;  // 0..63 each
    // Prints a character at text row 1, column 1 with the 8 x 8 font (lit
    // pixels 15, the rest of the cell 0), then a line break. A control code
    // (IsTextControlCode) prints nothing: the cell keeps what it showed.
    virtual void printCharGraphics(std::uint8_t code) = 0;
    virtual std::uint8_t readPixel(int x, int y) = 0;

    // Text mode: 80 x 25 cells; switching clears and homes the cursor.
    virtual void setTextMode() = 0;
    virtual void writeTextCell(int row, int column, std::uint8_t character, std::uint8_t attribute) = 0;
    virtual void moveCursor(int row, int column) = 0;
    virtual void printText(std::string_view cp437, bool lineBreak) = 0;

    // Keyboard: never waits. Every key typed is kept in order (KeyBuffer).
    // Headless: the script's keys arrive at their ticks; once the script is
    // over and nothing waits, both calls end the run (HeadlessStop), unless
    // a close was requested.
    virtual std::optional<Key> pollKey() = 0;
    virtual bool keyWaiting() = 0;
    // The program stands still until any key is pressed (true), or goes on
    // (false): the machine may say so where the user looks, since the
    // picture alone does not. Window: its title; browser: the page's status
    // line; headless: a record for tests.
    virtual void waitingForKey(bool waiting) = 0;
    // What the help beside the picture says now, in UTF-8: the focused
    // control and what it takes, why a key was just refused, that the
    // program waits for a key, where the application file went. Called when
    // it changes; "" says nothing. Window: its help strip; headless: the
    // help log (--help-log); browser: the page's status line.
    virtual void showHelp(std::string_view /*utf8*/) {}
    // True when the next key is to be dispatched without waiting for a tick:
    // an Escape waits behind it, and must not wait for every key before it.
    // Headless: only when a test asks, so that a script keeps its timeline.
    virtual bool rushKeys() = 0;

    // The journal: every key the forms get, kept as they come, so that an
    // unfinished application survives the program. Window: a file under
    // $XDG_STATE_HOME (or --journal); headless: only with --journal; browser:
    // the page's localStorage.
    // The keys of an unfinished application, for the event loop to dispatch
    // before any key typed in this run; empty when there is none. Taken once.
    virtual std::vector<ResumedKey> takeResumedKeys() = 0;
    // A key the forms got, `viewPasses` as in ResumedKey.
    virtual void journalKey(const Key& key, int viewPasses) = 0;
    // The application file was written: the journal takes no more keys.
    // Window and headless: it goes now (a given-up.keys beside it stays,
    // unless it was the journal taken up). Browser: what waits is stored
    // and the journal kept, for the file is only offered: the page removes it
    // once the file is downloaded (a reload before that resumes on quit).
    virtual void endJournal() = 0;
    // The applicant left with Escape: the journal takes no more keys, and
    // its answers are kept aside for a person who regrets it, never resumed
    // by themselves. Window and headless: the journal becomes given-up.keys
    // beside it (GiveUpJournal), which --journal takes up; one without keys
    // goes. Browser: the page's item moves to velmapp.given-up, which its
    // start card offers to take up (its endJournal tells the two ends
    // apart by whether the file was offered). The default ends the journal
    // as endJournal does.
    virtual void giveUpJournal() { endJournal(); }
    // Why the answers are not being kept now, with the system's reason ("No
    // space left on device"), for as long as that lasts; "" while they are
    // (or when, as the headless driver without --journal, the run keeps no
    // journal by choice). Asked at a close, which then prints the
    // application as a file that cannot be written does: what waits is
    // written first, so that the answer holds for every key so far. Window:
    // also in its title; headless: also a record for tests; browser: a
    // store the page's storage refused, also on its status line.
    virtual std::string journalProblem() = 0;

    // Clock: a value that changes at every tick (1,193,182 / 65,536 Hz).
    virtual std::int64_t clock() = 0;
    // The low byte of the tick count: the clock's, on every machine.
    std::uint8_t tickByte() { return static_cast<std::uint8_t>(clock() & 0xFF); }
    // Sleeps until the clock differs from `stored`, or less once a close is
    // requested; the screen is shown meanwhile. Window: waits on the window's
    // events; browser: yields to the page until then; headless: the virtual
    // clock moves on to the next tick at once, delivering the script's keys
    // and taking its shots.
    virtual void waitForClockChange(std::int64_t stored) = 0;
    // The user wants the program gone: the window was closed, the process was
    // told to end or hung up, the display was lost. Once true it stays true.
    // Browser: always false (a closed page takes the program with it);
    // headless: only from the tick a test names.
    virtual bool closeRequested() = 0;
    // Takes what happened outside the program without waiting (a close, a
    // signal, the page hidden), for work that runs for long between waits:
    // the resume of a journal calls it once a tick. Window: its events;
    // browser: yields to the page; headless: nothing.
    virtual void lookOutside() {}

    // A square wave of `frequency` Hz from the start of the tick it is called
    // in (tones called in one tick follow each other). Headless: a log.
    virtual void tone(int frequency, double durationTicks) = 0;

    // Writes a whole file into the machine's output directory, or nothing at
    // all. Window and headless: the directory they were given at their start
    // (--dir, --home), else the one they started in. Browser: the page has no
    // directory; it succeeds once the page offers the file for download
    // (BadName for a name a download cannot carry).
    virtual FileResult writeFile(const std::string& name, std::string_view contents) = 0;
    // Where writeFile puts `name`, for the person to read: window and
    // headless, the full path in their output directory; browser, the name
    // at the root of its own in-memory files, as it has always said.
    virtual std::string filePath(const std::string& name) = 0;
    // Why the last writeFile failed, in the system's words ("No space left on
    // device"); "" after a success. Window and headless: the file writer's
    // reason; browser: none, for the page says its own.
    virtual std::string fileProblem() { return ""; }
    // Hands a file that could not be written to the person at the terminal,
    // after the program's own lines: UTF-8, one line per line of the file.
    // Window and browser: standard output (the browser's console); headless:
    // kept for the driver, which prints it after the text screen.
    virtual void printUnsavedFile(std::string_view contents) = 0;

    // Uniform in [0, 1); the same sequence on every run.
    virtual double random() = 0;
};

}  // namespace velm

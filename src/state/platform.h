// The machine the program runs on: display, keyboard, clock, speaker, files
// and random numbers. Three machines implement it: the window (platform/sdl),
// the headless driver (platform/headless) and the browser (platform/web).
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

    // Keyboard: never waits.
    virtual std::optional<Key> pollKey() = 0;
    virtual bool keyWaiting() = 0;
    // The program stands still until any key is pressed (true), or goes on
    // (false): the machine may say so where the user looks, since the
    // picture alone does not.
    virtual void waitingForKey(bool waiting) = 0;
    // True when the next key is to be dispatched without waiting for a tick:
    // an Escape waits behind it, and must not wait for every key before it.
    virtual bool rushKeys() = 0;

    // The journal: every key the forms get, kept on the disk as they come, so
    // that an unfinished application survives the program.
    // The keys of an unfinished application, for the event loop to dispatch
    // before any key typed in this run; empty when there is none. Taken once.
    virtual std::vector<ResumedKey> takeResumedKeys() = 0;
    // A key the forms got, `viewPasses` as in ResumedKey.
    virtual void journalKey(const Key& key, int viewPasses) = 0;
    // The application file was written, or the applicant left with Escape:
    // the journal goes, and takes no more keys.
    virtual void endJournal() = 0;

    // Clock: a value that changes at every tick (1,193,182 / 65,536 Hz).
    virtual std::int64_t clock() = 0;
    virtual std::uint8_t tickByte() = 0;
    // Sleeps until the clock differs from `stored`, or less once a close is requested.
    virtual void waitForClockChange(std::int64_t stored) = 0;
    // The user wants the program gone: the window was closed or the process
    // was told to end. Once true it stays true.
    virtual bool closeRequested() = 0;

    virtual void tone(int frequency, double durationTicks) = 0;

    // Writes a whole file in the current directory, or nothing at all.
    virtual FileResult writeFile(const std::string& name, std::string_view contents) = 0;
    // Hands a file that could not be written to the person at the terminal,
    // after the program's own lines: UTF-8, one line per line of the file.
    virtual void printUnsavedFile(std::string_view contents) = 0;

    // Uniform in [0, 1); the same sequence on every run.
    virtual double random() = 0;
};

}  // namespace velm

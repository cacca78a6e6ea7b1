// All of the program's state, created once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_store.h"
#include "forms/controls.h"
#include "gfx/button_images.h"
#include "gfx/palette.h"
#include "gfx/screen_buffer.h"
#include "gfx/text_font.h"
#include "state/platform.h"

namespace velm {

// One drop of the rain in the black parts of the background.
struct RainDrop {
    std::int16_t x = 0;
    std::int16_t head = 0;
    std::int16_t tail = 0;
};
using RainDrops = std::array<RainDrop, 301>;  // drops 1..300

// Which control blinks, and where its blink stands.
struct BlinkState {
    std::int16_t blinkLastTick = 0;
    std::int16_t blinkTicks = 0;
    std::int16_t blinkControl = 0;
    std::int16_t blinkPeriod = 0;
    std::int16_t blinkPhase = 0;
};

// What start-up reads from the records; nothing changes it afterwards.
struct Assets {
    CellPatternTable cellPatterns;
    Palette formPalette;  // forms over the dimmed logo
    Palette logoPalette;  // the logo alone, for the intro
    TextFont textFont;
    ImageStore imageStore{};
    ImageOffsets imageOffsets{};
};

// The selection's fixed end and the clipboard, shared by every text box.
struct Editing {
    std::int16_t selectionAnchor = 0;
    std::string clipboardText;
};

// The help beside the picture: what the machine was told last, and a
// refused key's reason while it stands (ui/help.h).
struct HelpState {
    std::string shown;
    std::string refusal;  // "" when none stands
    std::int64_t refusalTick = 0;
    std::int16_t refusalControl = 0;
    // The focused control's line, kept while the control and its tick stay,
    // so that a pass without a change makes no sentence.
    std::string line;
    std::int16_t lineControl = -1;  // none made yet
    std::int16_t lineTick = 0;
};

struct App {
    explicit App(Platform& p) : platform(p) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Platform& platform;
    DataStore store;
    Assets assets;

    // What the session changes: the two layers of the picture, the rain, the
    // control records (their texts and values are the answers), the focus.
    ScreenBuffer backgroundBuffer;
    ScreenBuffer formBuffer;
    RainDrops rainDrops{};
    FormTables forms;
    std::int16_t currentForm = 0;
    ControlNumber focusNumber = 0;
    bool onForms = false;  // the forms take keys: the focus is where the applicant types
    std::int16_t scrollInCount = 0;
    Editing editing;
    BlinkState blink;
    HelpState help;
};

// Tells the machine what the help says now (Platform::showHelp), only when
// that changed.
void ShowHelp(App& app, std::string_view utf8);

// Thrown to end the program with an exit code; RunProgram catches it.
struct ProgramExit {
    int code;
};
[[noreturn]] void EndProgram(int code);

}  // namespace velm

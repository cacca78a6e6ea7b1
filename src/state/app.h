// All of the program's state, created once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

struct App {
    explicit App(Platform& p) : platform(p) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Platform& platform;
    DataStore store;

    // Tables and buffers, in the order they are created.
    CellPatternTable cellPatterns;
    Palette formPalette;  // forms over the dimmed logo
    Palette logoPalette;  // the logo alone, for the intro
    ScreenBuffer backgroundBuffer;
    ScreenBuffer formBuffer;
    TextFont textFont;
    ImageStore imageStore{};
    ImageOffsets imageOffsets{};
    RainDrops rainDrops{};
    FormTables forms;

    // Interaction.
    std::int16_t currentForm = 0;
    ControlNumber focusNumber = 0;
    std::int16_t scrollInCount = 0;
    std::int16_t selectionAnchor = 0;
    std::string clipboardText;
    BlinkState blink;
};

// Thrown to end the program with an exit code; RunProgram catches it.
struct ProgramExit {
    int code;
};
[[noreturn]] void EndProgram(int code);

}  // namespace velm

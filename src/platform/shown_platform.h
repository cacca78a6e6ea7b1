// The display calls of a machine that shows the screen itself (the window,
// the browser): they all land on one ShownDisplay. An unsaved file goes to
// standard output, the terminal's or the browser's console.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/graphics_mode.h"
#include "platform/shown_display.h"
#include "state/platform.h"

namespace velm {

class ShownPlatform : public Platform {
public:
    void setGraphicsMode() override { SetGraphicsMode(shown_); }
    ScreenBuffer& screen() override { return shown_.screen; }
    void setPaletteEntry(int index, int red, int green, int blue) override {
        ShowPaletteEntry(shown_, index, red, green, blue);
    }
    void printCharGraphics(std::uint8_t code) override { PrintCharAtHome(shown_.screen, code); }
    std::uint8_t readPixel(int x, int y) override { return ReadPixel(shown_.screen, x, y); }

    void setTextMode() override { SetTextMode(shown_); }
    void writeTextCell(int row, int column, std::uint8_t character, std::uint8_t attribute) override {
        WriteTextCell(shown_, row, column, character, attribute);
    }
    void moveCursor(int row, int column) override { MoveCursor(shown_, row, column); }
    void printText(std::string_view cp437, bool lineBreak) override {
        PrintAtCursor(shown_, cp437, lineBreak);
    }

    void printUnsavedFile(std::string_view contents) override {
        const std::string lines = TerminalLines(contents);
        std::fwrite(lines.data(), 1, lines.size(), stdout);
        std::fflush(stdout);
    }

protected:
    ShownDisplay shown_;
};

}  // namespace velm

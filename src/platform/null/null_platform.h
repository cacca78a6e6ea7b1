// The machine that does nothing: nothing is shown, no key comes, the clock
// stands, no tone sounds, no file is written (each write says it went well, named as given)
// and every random number is 0. Tests and benchmarks derive from it and
// override the few operations they watch; a new machine can start from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/platform.h"

namespace velm {

class NullPlatform : public Platform {
public:
    void setGraphicsMode() override;
    ScreenBuffer& screen() override;
    void setPaletteEntry(int index, int red, int green, int blue) override;
    void printCharGraphics(std::uint8_t code) override;
    std::uint8_t readPixel(int x, int y) override;
    void setTextMode() override;
    void writeTextCell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
    void moveCursor(int row, int column) override;
    void printText(std::string_view cp437, bool lineBreak) override;
    std::optional<Key> pollKey() override;
    bool keyWaiting() override;
    void waitingForKey(bool waiting) override;
    bool rushKeys() override;
    std::vector<ResumedKey> takeResumedKeys() override;
    void journalKey(const Key& key, int viewPasses) override;
    void endJournal() override;
    std::string journalProblem() override;
    std::int64_t clock() override;
    void waitForClockChange(std::int64_t stored) override;
    bool closeRequested() override;
    void tone(int frequency, double durationTicks) override;
    FileResult writeFile(const std::string& name, std::string_view contents) override;
    std::string filePath(const std::string& name) override;
    void printUnsavedFile(std::string_view contents) override;
    double random() override;

private:
    ScreenBuffer screen_;
};

}  // namespace velm

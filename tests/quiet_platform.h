// A machine that does nothing: nothing is shown, no key comes, the clock
// stands. Tests and benchmarks override the few operations they watch.
#pragma once

#include <string>

#include "state/platform.h"

namespace velm {

class QuietPlatform : public Platform {
public:
    void setGraphicsMode() override {}
    ScreenBuffer& screen() override { return screen_; }
    void setPaletteEntry(int, int, int, int) override {}
    void printCharGraphics(std::uint8_t) override {}
    std::uint8_t readPixel(int, int) override { return 0; }
    void setTextMode() override {}
    void writeTextCell(int, int, std::uint8_t, std::uint8_t) override {}
    void moveCursor(int, int) override {}
    void printText(std::string_view, bool) override {}
    std::optional<Key> pollKey() override { return std::nullopt; }
    bool keyWaiting() override { return false; }
    void waitingForKey(bool) override {}
    bool rushKeys() override { return false; }
    std::vector<ResumedKey> takeResumedKeys() override { return {}; }
    void journalKey(const Key&, int) override {}
    void endJournal() override {}
    std::string journalProblem() override { return ""; }
    std::int64_t clock() override { return 0; }
    void waitForClockChange(std::int64_t) override {}
    bool closeRequested() override { return false; }
    void tone(int, double) override {}
    FileResult writeFile(const std::string&, std::string_view) override { return FileResult::Ok; }
    void printUnsavedFile(std::string_view) override {}
    double random() override { return 0; }

private:
    ScreenBuffer screen_;
};

}  // namespace velm

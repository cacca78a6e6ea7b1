/*
 * Each call returns at once with a fixed answer or no effect; the screen buffer is the only state,
 * and it lives as long as the object.
 */
#include "platform/null/null_platform.h"

namespace velm {

void NullPlatform::setGraphicsMode() {}
// Hands out the member itself, so what a caller draws is still there at the next call.
ScreenBuffer& NullPlatform::screen() {
    return screen_;
}
void NullPlatform::setPaletteEntry(int, int, int, int) {}
void NullPlatform::printCharGraphics(std::uint8_t) {}
std::uint8_t NullPlatform::readPixel(int, int) {
    return 0;
}
void NullPlatform::setTextMode() {}
void NullPlatform::writeTextCell(int, int, std::uint8_t, std::uint8_t) {}
void NullPlatform::moveCursor(int, int) {}
void NullPlatform::printText(std::string_view, bool) {}
// Must agree with keyWaiting(): a subclass that feeds keys here overrides both.
std::optional<Key> NullPlatform::pollKey() {
    return std::nullopt;
}
bool NullPlatform::keyWaiting() {
    return false;
}
void NullPlatform::waitingForKey(bool) {}
bool NullPlatform::rushKeys() {
    return false;
}
std::vector<ResumedKey> NullPlatform::takeResumedKeys() {
    return {};
}
void NullPlatform::journalKey(const Key&, int) {}
void NullPlatform::endJournal() {}
std::string NullPlatform::journalProblem() {
    return "";
}
std::int64_t NullPlatform::clock() {
    return 0;
}
// Does not block, and clock() stays at 0, so a loop waiting for a later tick ends only if clock()
// is overridden.
void NullPlatform::waitForClockChange(std::int64_t) {}
bool NullPlatform::closeRequested() {
    return false;
}
void NullPlatform::tone(int, double) {}
// Reports Ok but drops the contents.
FileResult NullPlatform::writeFile(const std::string&, std::string_view) {
    return FileResult::Ok;
}
std::string NullPlatform::filePath(const std::string& name) {
    return name;
}

void NullPlatform::printUnsavedFile(std::string_view) {}
double NullPlatform::random() {
    return 0;
}

}  // namespace velm

// The closing animation and the closing text screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velm {

struct App;
struct DataStore;
class Platform;

inline constexpr std::size_t kClosingFontBytes = 2004;

// The closing message's own font: glyph k (1 .. alphabet length) is the
// sprite at index[k] in area.
struct ClosingFont {
    std::string alphabet;
    std::array<std::uint8_t, kClosingFontBytes> area{};
    std::vector<std::int16_t> index;  // entry 0 is never set
};

// Reads the closing font from its records.
void LoadClosingFont(DataStore& store, ClosingFont& font);

// Palette entry i becomes grey i / 4: the message's glyphs and smoke.
void SetGreyRamp(Platform& platform);

// Writes the message glyph by glyph with beeps, lets it rise as smoke, then
// waits for one key and consumes it.
void PlayClosingAnimation(App& app);
// Fills text rows 5 to 16 with the closing picture; cursor to row 18.
void ShowClosingTextScreen(DataStore& store, Platform& platform);

}  // namespace velm

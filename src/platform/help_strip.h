// The help beside the picture in a window: where the picture and the strip
// go in the window's output pixels, and the strip's text in the text
// screen's font and colours. The picture keeps its 4:3 shape and is never
// covered; only its place and size depend on the strip.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture_scaler.h"

namespace velm {

inline constexpr int kHelpGlyphWidth = 8;  // the text font's 8 x 16 glyphs, without the ninth column
inline constexpr int kHelpGlyphHeight = 16;
inline constexpr int kHelpLines = 2;         // below the picture
inline constexpr int kSideHelpLines = 6;     // in a full screen's side bar, which is narrow
inline constexpr int kSideHelpColumns = 16;  // the fewest a side bar's strip is worth

struct WindowLayout {
    PictureRect picture;
    PictureRect strip;  // width 0: there is none
    int scale = 1;      // glyph pixels per font pixel
    int lines = 0;      // the text lines the strip holds
};

// The glyph scale for a picture about `outputWidth` wide: 1 below 960 pixels, one
// more every 640 pixels on, at most 4; some 60 to 120 columns.
int HelpScale(int outputWidth);
// A strip of `lines` at `scale`, its margins included.
int HelpStripHeight(int scale, int lines);

// A window of w x h output pixels. Without help the picture fits the whole
// window, centred. In a window the picture fits above a strip of two lines,
// the two centred together; in full screen the picture stays where it fits
// the whole screen, moved up if that makes room below it, else the strip
// takes the bar to its right, else there is none; smaller glyphs, down to
// 1, before none.
WindowLayout LayOutWindow(int w, int h, bool help, bool fullScreen);

// The help's lines at most `columns` wide, broken between words (a word
// longer than a line across lines) and at line feeds; at most `maxLines`.
std::vector<std::string> WrapHelp(std::string_view cp437, int columns, int maxLines);
// UTF-8 as code page 437; what it lacks shows as '?'.
std::string HelpCp437(std::string_view utf8);

// The strip of `layout` saying `utf8`: light grey on black as the text
// screen's default, 0x00RRGGBB, strip.width x strip.height.
void DrawHelpStrip(const WindowLayout& layout, std::string_view utf8, std::span<std::uint32_t> out);

}  // namespace velm

#include "platform/help_strip.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/display_image.h"
#include "platform/text_screen.h"
#include "platform/vga_font.h"

namespace velm {

namespace {

int MarginX(int scale) {
    return 8 * scale;
}
int MarginY(int scale) {
    return 4 * scale;
}
int Columns(int width, int scale) {
    return (width - 2 * MarginX(scale)) / (kHelpGlyphWidth * scale);
}

std::uint32_t Word(const std::array<std::uint8_t, 3>& c) {
    return static_cast<std::uint32_t>(Widen6To8(c[0])) << 16 |
           static_cast<std::uint32_t>(Widen6To8(c[1])) << 8 | Widen6To8(c[2]);
}

}  // namespace

int HelpScale(int outputWidth) {
    return std::clamp(1 + (outputWidth - 320) / 640, 1, 4);
}

int HelpStripHeight(int scale, int lines) {
    return lines * kHelpGlyphHeight * scale + 2 * MarginY(scale);
}

WindowLayout LayOutWindow(int w, int h, bool help, bool fullScreen) {
    WindowLayout layout;
    layout.picture = FitPicture(w, h);
    if (!help) return layout;
    layout.scale = HelpScale(std::min(w, h * 4 / 3));  // a wide window's bars take no glyphs
    const int stripHeight = HelpStripHeight(layout.scale, kHelpLines);
    if (!fullScreen) {
        if (h - stripHeight < 1) return layout;
        layout.picture = FitPicture(w, h - stripHeight);
        const PictureRect& p = layout.picture;
        layout.strip = {p.x, p.y + p.height, p.width, stripHeight};
        layout.lines = kHelpLines;
        return layout;
    }
    // Smaller glyphs before none.
    PictureRect& p = layout.picture;
    for (int scale = layout.scale; scale >= 1; --scale) {
        const int height = HelpStripHeight(scale, kHelpLines);
        if (h - p.height < height) continue;
        p.y = std::min(p.y, h - p.height - height);
        layout.scale = scale;
        layout.strip = {p.x, p.y + p.height, p.width, height};
        layout.lines = kHelpLines;
        return layout;
    }
    const int barWidth = w - (p.x + p.width);
    for (int scale = layout.scale; scale >= 1; --scale) {
        const int sideHeight = std::min(h, HelpStripHeight(scale, kSideHelpLines));
        if (Columns(barWidth, scale) < kSideHelpColumns) continue;
        layout.scale = scale;
        layout.strip = {p.x + p.width, h - sideHeight, barWidth, sideHeight};
        layout.lines = (sideHeight - 2 * MarginY(scale)) / (kHelpGlyphHeight * scale);
        return layout;
    }
    return layout;
}

std::vector<std::string> WrapHelp(std::string_view cp437, int columns, int maxLines) {
    std::vector<std::string> lines;
    if (columns < 1) return lines;
    const auto width = static_cast<std::size_t>(columns);
    std::string line;
    const auto end = [&] {
        lines.push_back(line);
        line.clear();
    };
    std::size_t i = 0;
    while (i < cp437.size() && static_cast<int>(lines.size()) < maxLines) {
        if (cp437[i] == '\n') {
            end();
            ++i;
            continue;
        }
        if (cp437[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t wordEnd = cp437.find_first_of(" \n", i);
        if (wordEnd == std::string_view::npos) wordEnd = cp437.size();
        std::string_view word = cp437.substr(i, wordEnd - i);
        const std::size_t needed = word.size() + (line.empty() ? 0 : 1);
        if (line.size() + needed > width) {
            if (!line.empty()) {
                end();
                continue;
            }
            word = word.substr(0, width);  // too long for any line: cut across lines
        }
        if (!line.empty()) line += ' ';
        line += word;
        i += word.size();
    }
    if (!line.empty() && static_cast<int>(lines.size()) < maxLines) lines.push_back(line);
    return lines;
}

std::string HelpCp437(std::string_view utf8) {
    std::string cp437;
    const auto decoded = DecodeUtf8(utf8);
    if (!decoded) return std::string(utf8.size(), '?');
    for (const char32_t c : *decoded) {
        if (c == U'\n') {
            cp437 += '\n';
            continue;
        }
        const auto code = c < 32 ? std::nullopt : UnicodeToCp437(c);
        cp437 += code ? static_cast<char>(*code) : '?';
    }
    return cp437;
}

void DrawHelpStrip(const WindowLayout& layout, std::string_view utf8, std::span<std::uint32_t> out) {
    const PictureRect& strip = layout.strip;
    std::fill(out.begin(), out.end(), Word(kTextColours[0]));
    const std::uint32_t ink = Word(kTextColours[kDefaultAttribute & 0x0F]);
    const int scale = layout.scale;
    const std::vector<std::string> lines =
        WrapHelp(HelpCp437(utf8), Columns(strip.width, scale), layout.lines);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int top = MarginY(scale) + static_cast<int>(row) * kHelpGlyphHeight * scale;
        for (std::size_t column = 0; column < lines[row].size(); ++column) {
            const auto* glyph = kVgaFont8x16[static_cast<std::uint8_t>(lines[row][column])];
            const int left = MarginX(scale) + static_cast<int>(column) * kHelpGlyphWidth * scale;
            for (int gy = 0; gy < kHelpGlyphHeight * scale; ++gy) {
                const std::uint8_t bits = glyph[gy / scale];
                std::uint32_t* to = out.data() + static_cast<std::size_t>(top + gy) * strip.width + left;
                for (int gx = 0; gx < kHelpGlyphWidth * scale; ++gx)
                    if (bits & (0x80 >> (gx / scale))) to[gx] = ink;
            }
        }
    }
}

}  // namespace velm

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics_mode.h"
#include "platform/picture_scaler.h"
#include "platform/shown_display.h"

namespace velm {
namespace {

// The window's and the browser's way through a frame: the pixels brought up
// to date, then scaled by just what changed where that is known. After every
// frame the output must equal a whole redraw of the same pixels.
struct Shown {
    ShownDisplay display;
    PictureScaler scaler;
    std::vector<std::uint32_t> out;
    int width = 0, height = 0;

    Shown() { StartDisplay(display); }

    // Returns whether only the changed pixels were scaled.
    bool frame(std::int64_t micros) {
        if (!UpdatePixels(display, micros)) return false;
        const int sw = PixelWidth(display), sh = PixelHeight(display);
        if (scaler.sourceWidth != sw || scaler.sourceHeight != sh) {
            width = sw * 3, height = sh * 3;
            ResizeScaler(scaler, sw, sh, width, height);
            out.assign(static_cast<std::size_t>(width * height), 0);
        }
        ScaleFrame(scaler, display.pixels, display.changesKnown ? &display.changedPixels : nullptr,
                   {out.data(), static_cast<std::size_t>(width)});
        return display.changesKnown;
    }

    // The pixels are the screen through the palette as it is now.
    bool pixelsTrue() const {
        std::vector<std::uint32_t> expected(kScreenBytes);
        GraphicsPixels(display.screen, display.palette, expected);
        return display.pixels == expected;
    }

    std::vector<std::uint32_t> whole() const {
        PictureScaler fresh;
        ResizeScaler(fresh, PixelWidth(display), PixelHeight(display), width, height);
        std::vector<std::uint32_t> target(out.size(), 0);
        ScalePicture(fresh, display.pixels, {target.data(), static_cast<std::size_t>(width)});
        return target;
    }
};

TEST(ShownDisplay, FramesOfChangedPixelsEqualWholeRedraws) {
    Shown s;
    SetGraphicsMode(s.display);
    for (int i = 0; i < 256; ++i) ShowPaletteEntry(s.display, i, i % 64, (i / 4) % 64, 63 - i % 64);
    for (int i = 0; i < kScreenBytes; ++i)
        s.display.screen.bytes[static_cast<std::size_t>(i)] = std::uint8_t(i * 7);
    EXPECT_FALSE(s.frame(0));
    EXPECT_EQ(s.out, s.whole());

    std::uint32_t seed = 5;
    for (int tick = 1; tick <= 3; ++tick) {  // rain: a few hundred pixels a tick
        for (int k = 0; k < 300; ++k) {
            seed = seed * 1664525u + 1013904223u;
            s.display.screen.bytes[seed % kScreenBytes] = std::uint8_t(seed >> 24);
        }
        EXPECT_TRUE(s.frame(tick * 55000)) << "tick " << tick;
        ASSERT_EQ(s.out, s.whole()) << "tick " << tick;
        ASSERT_TRUE(s.pixelsTrue()) << "tick " << tick;
    }
    ShowPaletteEntry(s.display, 3, 1, 2, 3);  // the palette: every pixel may change
    EXPECT_FALSE(s.frame(200000));
    ASSERT_EQ(s.out, s.whole());
    ASSERT_TRUE(s.pixelsTrue());
    // The changes after it take the new palette's colours.
    for (int i = 0; i < 64; ++i) s.display.screen.bytes[static_cast<std::size_t>(i * 997)] = 3;
    EXPECT_TRUE(s.frame(255000));
    ASSERT_EQ(s.out, s.whole());
    ASSERT_TRUE(s.pixelsTrue());

    SetTextMode(s.display);
    PrintAtCursor(s.display, "velmire.appgen: aborted.", true);
    EXPECT_FALSE(s.frame(0));  // shown, first phase
    ASSERT_EQ(s.out, s.whole());
    for (int phase = 1; phase <= 4; ++phase) {  // the cursor's blink: its cell alone
        EXPECT_TRUE(s.frame(phase * kCursorPhaseMicros)) << "phase " << phase;
        ASSERT_EQ(s.out, s.whole()) << "phase " << phase;
        EXPECT_EQ(s.display.changedPixels.size(), std::size_t(kTextCellWidth * kTextCellHeight));
    }
}

}  // namespace
}  // namespace velm

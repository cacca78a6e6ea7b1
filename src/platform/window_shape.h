// How a desktop window starts, as its command line says: the window
// machines of every system take the same shape.
#pragma once

namespace velm {

struct WindowShape {
    bool fullScreen = false;  // desktop full screen
    // The inner size, the help strip in it; 0: a picture of about three
    // quarters of the desktop's height at 4:3, and the strip below it.
    int width = 0;
    int height = 0;
    bool help = true;  // false: the bare picture (--no-help)
};

inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;

}  // namespace velm

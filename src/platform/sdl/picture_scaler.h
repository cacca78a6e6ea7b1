// Fitting the 4:3 picture into the window: the source is enlarged with
// nearest-neighbour by a whole factor to at least the output size, and that
// is fitted with linear filtering, so every pixel keeps a sharp, even shape.
// The two steps are folded into one pair of taps per output column and row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velm {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 rectangle in the output, centred (letterbox or pillarbox).
PictureRect FitPicture(int outputWidth, int outputHeight);

// The whole factor that takes `source` to `target` or just beyond; at least 1.
int PrescaleFactor(int source, int target);

// Output pixel i is source `first` blended with `second` by `weight` / 256.
struct ScaleTap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;  // 0..255; 0 means `first` alone
};
std::vector<ScaleTap> ScaleTaps(int source, int target);

// 0x00RRGGBB words, row by row. Keeps the last source, so a frame only
// redoes the output rows that its changed source rows reach.
struct PictureScaler {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<ScaleTap> columns, rows;
    std::vector<std::uint32_t> previous;  // the source as last scaled
    std::vector<std::uint32_t> across;    // each source row at the output width
    std::vector<std::uint32_t> output;    // width x height
    bool fresh = true;                    // nothing scaled since the last resize
};

void ResizeScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, int width, int height);

// Output rows first .. end - 1 changed; empty when end == first.
struct RowBand {
    int first = 0;
    int end = 0;
};
RowBand ScalePicture(PictureScaler& scaler, std::span<const std::uint32_t> source);

}  // namespace velm

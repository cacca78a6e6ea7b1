// Fitting the 4:3 picture into the window or the page: the source is enlarged with
// nearest-neighbour by a whole factor to at least the output size, and that
// is fitted with linear filtering, so every pixel keeps a sharp, even shape.
// The two steps are folded into one pair of taps per output column and row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The source pixel shown at output pixel (x, y) of a picture fitted to
// `picture`, in a source of `sourceWidth` x `sourceHeight`; none outside it.
struct PicturePoint {
    int x = 0;
    int y = 0;
};
std::optional<PicturePoint> PointInPicture(const PictureRect& picture, int x, int y, int sourceWidth,
                                           int sourceHeight);

// The whole factor that takes `source` to `target` or just beyond; at least 1.
int PrescaleFactor(int source, int target);

// Output pixel i is source `first` blended with `second` by `weight` / 256.
struct ScaleTap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;  // 0..255; 0 means `first` alone
};
std::vector<ScaleTap> ScaleTaps(int source, int target);

// Where the output lives: `pitch` words from one row to the next. It must
// keep what was written into it between frames.
struct PictureTarget {
    std::uint32_t* pixels = nullptr;
    std::size_t pitch = 0;
};

// Scales pictures, row by row, into a target: words with red, green and blue
// in their low three bytes, either way round; a mix keeps the top byte of its
// first pixel (an opaque alpha stays opaque). It keeps the last source, so a
// frame redoes only the output pixels that changed source pixels reach, and
// tells which parts of the output changed.
struct PictureScaler {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<ScaleTap> columns, rows;
    struct Span {
        int begin = 0;
        int end = 0;
    };
    std::vector<Span> columnSpans, rowSpans;   // the output each source column or row reaches
    std::vector<std::uint32_t> previous;       // the source as last scaled
    std::vector<std::uint32_t> across;         // each source row at the output width, kept up to date
    std::vector<std::uint32_t> changedPixels;  // source pixels that changed in this frame
    std::vector<std::uint8_t> tiles;           // changed tiles of the output in this frame
    std::vector<PictureRect> changed;          // what the last frame changed, in output pixels
    bool fresh = true;                         // the target holds nothing yet
};

void ResizeScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, int width, int height);
// The next frame is drawn whole (the target was replaced or lost).
inline void ForgetTarget(PictureScaler& scaler) {
    scaler.fresh = true;
}
// Scales what changed into `target`; afterwards `scaler.changed` lists it.
void ScalePicture(PictureScaler& scaler, std::span<const std::uint32_t> source, PictureTarget target);
// The same where the caller knows which source pixels changed: `changes`
// holds their indices, each once.
void ScaleChanges(PictureScaler& scaler, std::span<const std::uint32_t> source,
                  std::span<const std::uint32_t> changes, PictureTarget target);
// ScaleChanges with `changes`, ScalePicture without.
void ScaleFrame(PictureScaler& scaler, std::span<const std::uint32_t> source,
                const std::vector<std::uint32_t>* changes, PictureTarget target);

// Each rectangle sent to the screen has its cost, about that of thousands of
// pixels: more than this many changes go as the one rectangle around them.
inline constexpr std::size_t kMostSeparateChanges = 16;
void MergeChanges(PictureScaler& scaler);

}  // namespace velm

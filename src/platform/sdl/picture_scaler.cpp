#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace velm {

PictureRect FitPicture(int outputWidth, int outputHeight) {
    PictureRect r;
    if (outputWidth * 3 > outputHeight * 4) {  // wider than 4:3: bars left and right
        r.height = outputHeight;
        r.width = outputHeight * 4 / 3;
    } else {
        r.width = outputWidth;
        r.height = outputWidth * 3 / 4;
    }
    r.width = std::max(r.width, 1);
    r.height = std::max(r.height, 1);
    r.x = (outputWidth - r.width) / 2;
    r.y = (outputHeight - r.height) / 2;
    return r;
}

int PrescaleFactor(int source, int target) {
    return std::max(1, (target + source - 1) / source);
}

std::vector<ScaleTap> ScaleTaps(int source, int target) {
    const std::int64_t factor = PrescaleFactor(source, target);
    const std::int64_t enlarged = source * factor;
    std::vector<ScaleTap> taps(static_cast<std::size_t>(target));
    for (std::int64_t i = 0; i < target; ++i) {
        // Centre of output pixel i in enlarged pixels, less half a pixel, as
        // a fraction over 2 * target; never negative since enlarged >= target.
        const std::int64_t numerator = (2 * i + 1) * enlarged - target,
                           denominator = 2 * std::int64_t{target};
        const std::int64_t p0 = numerator / denominator, rest = numerator % denominator;
        const std::int64_t p1 = std::min(p0 + 1, enlarged - 1);
        const auto s0 = static_cast<int>(p0 / factor), s1 = static_cast<int>(p1 / factor);
        const auto weight = static_cast<std::uint32_t>((rest * 256 + target) / denominator);
        ScaleTap& tap = taps[static_cast<std::size_t>(i)];
        if (s0 == s1 || weight == 0) {
            tap = {s0, s0, 0};
        } else if (weight >= 256) {
            tap = {s1, s1, 0};
        } else {
            tap = {s0, s1, weight};
        }
    }
    return taps;
}

namespace {

// a and b mixed per channel, b by w / 256.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8) & 0xFF00u;
    return rb | g;
}

}  // namespace

void ResizeScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, int width, int height) {
    scaler.sourceWidth = sourceWidth;
    scaler.sourceHeight = sourceHeight;
    scaler.width = width;
    scaler.height = height;
    scaler.columns = ScaleTaps(sourceWidth, width);
    scaler.rows = ScaleTaps(sourceHeight, height);
    scaler.previous.assign(static_cast<std::size_t>(sourceWidth * sourceHeight), 0);
    scaler.across.assign(static_cast<std::size_t>(sourceHeight * width), 0);
    scaler.output.assign(static_cast<std::size_t>(width * height), 0);
    scaler.fresh = true;
}

RowBand ScalePicture(PictureScaler& scaler, std::span<const std::uint32_t> source) {
    const auto sw = static_cast<std::size_t>(scaler.sourceWidth), w = static_cast<std::size_t>(scaler.width);
    std::vector<bool> changed(static_cast<std::size_t>(scaler.sourceHeight));
    for (std::size_t sy = 0; sy < changed.size(); ++sy) {
        const std::uint32_t* in = source.data() + sy * sw;
        std::uint32_t* kept = scaler.previous.data() + sy * sw;
        if (!scaler.fresh && std::memcmp(in, kept, sw * 4) == 0) continue;
        changed[sy] = true;
        std::memcpy(kept, in, sw * 4);
        std::uint32_t* out = scaler.across.data() + sy * w;
        for (std::size_t x = 0; x < w; ++x) {
            const ScaleTap& t = scaler.columns[x];
            out[x] = t.weight == 0 ? in[t.first] : Mix(in[t.first], in[t.second], t.weight);
        }
    }
    scaler.fresh = false;

    RowBand band{scaler.height, 0};
    for (int y = 0; y < scaler.height; ++y) {
        const ScaleTap& t = scaler.rows[static_cast<std::size_t>(y)];
        if (!changed[static_cast<std::size_t>(t.first)] && !changed[static_cast<std::size_t>(t.second)])
            continue;
        band.first = std::min(band.first, y);
        band.end = y + 1;
        std::uint32_t* out = scaler.output.data() + static_cast<std::size_t>(y) * w;
        const std::uint32_t* a = scaler.across.data() + static_cast<std::size_t>(t.first) * w;
        if (t.weight == 0) {
            std::memcpy(out, a, w * 4);
            continue;
        }
        const std::uint32_t* b = scaler.across.data() + static_cast<std::size_t>(t.second) * w;
        for (std::size_t x = 0; x < w; ++x) out[x] = Mix(a[x], b[x], t.weight);
    }
    if (band.end == 0) band.first = 0;
    return band;
}

}  // namespace velm

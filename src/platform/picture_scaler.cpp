#include "platform/picture_scaler.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velm {

namespace {

constexpr int kTile = 16;      // output pixels per side of a change-tracking tile
constexpr int kJoinedGap = 2;  // tiles between two runs of changes sent as one

// a and b mixed per channel, b by w / 256; the top byte (an opaque alpha,
// or nothing) is a's.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8) & 0xFF00u;
    return rb | g | (a & 0xFF000000u);
}

// Mix of four pixels each, at once where the processor has SSE2: each
// channel widened to 16 bits, where a * (256 - w) + b * w + 128 fits.
void MixFour(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i first = _mm_set1_epi16(static_cast<short>(256 - w)),
                  second = _mm_set1_epi16(static_cast<short>(w));
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto mix = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, first), _mm_mullo_epi16(y, second)), half), 8);
    };
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i mixed = _mm_packus_epi16(mix(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero)),
                                           mix(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_andnot_si128(top, mixed), _mm_and_si128(top, pa)));
#else
    for (int i = 0; i < 4; ++i) out[i] = Mix(a[i], b[i], w);
#endif
}

// Mix of eight pixels each.
void MixEight(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w) {
    MixFour(out, a, b, w);
    MixFour(out + 4, a + 4, b + 4, w);
}

// Columns [from, to) of an output row: rows `a` and `b` at the output width
// mixed by `weight`, or `a` alone.
void MixRow(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
            std::size_t from, std::size_t to) {
    if (weight == 0) {
        std::memcpy(out + from, a + from, (to - from) * 4);
        return;
    }
    for (std::size_t x = from; x < to; ++x) out[x] = Mix(a[x], b[x], weight);
}

std::uint32_t Tap(const std::uint32_t* row, const ScaleTap& t) {
    return t.weight == 0 ? row[t.first] : Mix(row[t.first], row[t.second], t.weight);
}

std::vector<PictureScaler::Span> SpansOf(const std::vector<ScaleTap>& taps, int source) {
    std::vector<PictureScaler::Span> spans(static_cast<std::size_t>(source), {0, 0});
    for (int i = static_cast<int>(taps.size()) - 1; i >= 0; --i) {
        for (const int s :
             {taps[static_cast<std::size_t>(i)].first, taps[static_cast<std::size_t>(i)].second}) {
            auto& span = spans[static_cast<std::size_t>(s)];
            if (span.end == 0) span.end = i + 1;
            span.begin = i;
        }
    }
    return spans;
}

void ScaleWhole(PictureScaler& s, std::span<const std::uint32_t> source, PictureTarget target) {
    const auto sw = static_cast<std::size_t>(s.sourceWidth), w = static_cast<std::size_t>(s.width);
    for (std::size_t sy = 0; sy < static_cast<std::size_t>(s.sourceHeight); ++sy) {
        const std::uint32_t* in = source.data() + sy * sw;
        std::uint32_t* out = s.across.data() + sy * w;
        for (std::size_t x = 0; x < w; ++x) out[x] = Tap(in, s.columns[x]);
    }
    for (int y = 0; y < s.height; ++y) {
        const ScaleTap& t = s.rows[static_cast<std::size_t>(y)];
        std::uint32_t* out = target.pixels + static_cast<std::size_t>(y) * target.pitch;
        MixRow(out, s.across.data() + static_cast<std::size_t>(t.first) * w,
               s.across.data() + static_cast<std::size_t>(t.second) * w, t.weight, 0, w);
    }
    s.changed.assign(1, PictureRect{0, 0, s.width, s.height});
}

// The row at the output width that source pixel (sx, sy) reaches, again
// where it reaches; `across` holds every source row so, as ScaleWhole left it.
void AcrossPixel(PictureScaler& s, std::span<const std::uint32_t> source, int sx, int sy) {
    const auto cs = s.columnSpans[static_cast<std::size_t>(sx)];
    const std::uint32_t* in =
        source.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(s.sourceWidth);
    std::uint32_t* out = s.across.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(s.width);
    for (int x = cs.begin; x < cs.end; ++x) out[x] = Tap(in, s.columns[static_cast<std::size_t>(x)]);
}

// The output rows [rowBegin, rowEnd) over `N` (4 or 8) columns from `out`,
// each the mix of its two rows at the output width: any output pixel of a
// row is, so a reach of fewer columns is redone as N of them, which compiles
// to a few moves without a loop's set-up or a call.
template <int N>
void MixColumns(const PictureScaler& s, PictureTarget target, const std::uint32_t* across, std::uint32_t* out,
                int rowBegin, int rowEnd) {
    const auto w = static_cast<std::size_t>(s.width);
    for (int y = rowBegin; y < rowEnd; ++y, out += target.pitch) {
        const ScaleTap& ty = s.rows[static_cast<std::size_t>(y)];
        const std::uint32_t* a = across + static_cast<std::size_t>(ty.first) * w;
        if (ty.weight == 0) {  // most rows: one source row alone
            std::memcpy(out, a, N * 4);
            continue;
        }
        const std::uint32_t* b = across + static_cast<std::size_t>(ty.second) * w;
        if constexpr (N == 8) {
            MixEight(out, a, b, ty.weight);
        } else {
            MixFour(out, a, b, ty.weight);
        }
    }
}

// Redraws the output that source pixel (sx, sy) reaches, from the rows at
// the output width, and marks its tiles. Its columns are redone as a block
// of four or eight, as small as holds them: the rain's changes are one
// pixel alone, which reaches two or three columns of a small window.
void ScalePixel(PictureScaler& s, PictureTarget target, int sx, int sy, int tilesAcross) {
    const auto cs = s.columnSpans[static_cast<std::size_t>(sx)];
    const auto rs = s.rowSpans[static_cast<std::size_t>(sy)];
    if (cs.begin == cs.end || rs.begin == rs.end) return;  // shrunk away: it shows nowhere
    const auto w = static_cast<std::size_t>(s.width);
    const int n = cs.end - cs.begin;
    const int block = n <= 4 ? 4 : 8;
    const int begin = std::min(cs.begin, std::max(0, s.width - block));
    const std::uint32_t* across = s.across.data() + begin;
    std::uint32_t* out =
        target.pixels + static_cast<std::size_t>(rs.begin) * target.pitch + static_cast<std::size_t>(begin);
    if (begin + block > s.width || n > 8) {  // narrower than a block, or a reach wider
        for (int y = rs.begin; y < rs.end; ++y, out += target.pitch) {
            const ScaleTap& ty = s.rows[static_cast<std::size_t>(y)];
            MixRow(out, across + static_cast<std::size_t>(ty.first) * w,
                   across + static_cast<std::size_t>(ty.second) * w, ty.weight,
                   static_cast<std::size_t>(cs.begin - begin), static_cast<std::size_t>(cs.end - begin));
        }
    } else if (block == 4) {
        MixColumns<4>(s, target, across, out, rs.begin, rs.end);
    } else {
        MixColumns<8>(s, target, across, out, rs.begin, rs.end);
    }
    // The block's further pixels are as they were: no tile of theirs changed.
    // (Unsigned: the division by a power of two is then a shift.) A reach of
    // up to a tile's width lies in one tile or two side by side.
    const auto tile = static_cast<unsigned>(kTile), tilesRow = static_cast<unsigned>(tilesAcross);
    const unsigned tx0 = static_cast<unsigned>(cs.begin) / tile,
                   tx1 = static_cast<unsigned>(cs.end - 1) / tile;
    std::uint8_t* tiles = s.tiles.data() + static_cast<unsigned>(rs.begin) / tile * tilesRow;
    for (auto ty = static_cast<unsigned>(rs.begin) / tile; ty <= static_cast<unsigned>(rs.end - 1) / tile;
         ++ty, tiles += tilesRow) {
        if (n <= kTile) {
            tiles[tx0] = 1;
            tiles[tx1] = 1;
        } else {
            std::memset(tiles + tx0, 1, tx1 - tx0 + 1);
        }
    }
}

// The marked tiles as rectangles along each row of tiles: runs joined
// across gaps of up to kJoinedGap tiles, since each rectangle sent costs
// more than the pixels of such a gap.
void CollectTiles(PictureScaler& s, int tilesAcross, int tilesDown) {
    s.changed.clear();
    for (int ty = 0; ty < tilesDown; ++ty) {
        const std::uint8_t* row = s.tiles.data() + static_cast<std::size_t>(ty * tilesAcross);
        const int y = ty * kTile, height = std::min(y + kTile, s.height) - y;
        int tx = 0;
        while (const void* found = std::memchr(row + tx, 1, static_cast<std::size_t>(tilesAcross - tx))) {
            const int start = static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
            int end = start + 1;  // past the last marked tile of the run
            for (int t = end; t < tilesAcross && t <= end + kJoinedGap; ++t)
                if (row[t]) end = t + 1;
            const int x = start * kTile;
            s.changed.push_back({x, y, std::min(end * kTile, s.width) - x, height});
            tx = end;
            if (tx >= tilesAcross) break;
        }
    }
}

}  // namespace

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

std::optional<PicturePoint> PointInPicture(const PictureRect& picture, int x, int y, int sourceWidth,
                                           int sourceHeight) {
    const int dx = x - picture.x, dy = y - picture.y;
    if (dx < 0 || dy < 0 || dx >= picture.width || dy >= picture.height) return std::nullopt;
    // Output pixel i lies over source pixel i * source / target.
    return PicturePoint{static_cast<int>(std::int64_t{dx} * sourceWidth / picture.width),
                        static_cast<int>(std::int64_t{dy} * sourceHeight / picture.height)};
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

void ResizeScaler(PictureScaler& scaler, int sourceWidth, int sourceHeight, int width, int height) {
    scaler.sourceWidth = sourceWidth;
    scaler.sourceHeight = sourceHeight;
    scaler.width = width;
    scaler.height = height;
    scaler.columns = ScaleTaps(sourceWidth, width);
    scaler.rows = ScaleTaps(sourceHeight, height);
    scaler.columnSpans = SpansOf(scaler.columns, sourceWidth);
    scaler.rowSpans = SpansOf(scaler.rows, sourceHeight);
    scaler.previous.assign(static_cast<std::size_t>(sourceWidth * sourceHeight), 0);
    scaler.across.assign(static_cast<std::size_t>(sourceHeight * width), 0);
    scaler.fresh = true;
}

void ScaleChanges(PictureScaler& scaler, std::span<const std::uint32_t> source,
                  std::span<const std::uint32_t> changes, PictureTarget target) {
    const std::size_t pixels = scaler.previous.size();
    // Few changes (rain, a blinking cursor) are redrawn pixel by pixel; many
    // (a fade, a scroll) by the whole picture, which is then cheaper.
    if (scaler.fresh || changes.size() > pixels / 16) {
        ScaleWhole(scaler, source, target);
        std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(pixels),
                  scaler.previous.begin());
        scaler.fresh = false;
        return;
    }
    const int tilesAcross = (scaler.width + kTile - 1) / kTile,
              tilesDown = (scaler.height + kTile - 1) / kTile;
    scaler.tiles.assign(static_cast<std::size_t>(tilesAcross * tilesDown), 0);
    const auto sw = static_cast<std::uint32_t>(scaler.sourceWidth);
    // First every changed row at the output width, then the output from
    // them: an output row mixes two source rows, both of which must be new.
    // The changes come row by row as a rule: a division only at a new row.
    std::uint32_t rowStart = 0, sy = 0;
    const auto place = [&](std::uint32_t i) {
        if (i - rowStart >= sw) sy = i / sw, rowStart = sy * sw;
        return static_cast<int>(i - rowStart);
    };
    for (const std::uint32_t i : changes) {
        scaler.previous[i] = source[i];
        const int sx = place(i);
        AcrossPixel(scaler, source, sx, static_cast<int>(sy));
    }
    for (const std::uint32_t i : changes) {
        const int sx = place(i);
        ScalePixel(scaler, target, sx, static_cast<int>(sy), tilesAcross);
    }
    CollectTiles(scaler, tilesAcross, tilesDown);
}

void ScaleFrame(PictureScaler& scaler, std::span<const std::uint32_t> source,
                const std::vector<std::uint32_t>* changes, PictureTarget target) {
    if (changes) {
        ScaleChanges(scaler, source, *changes, target);
    } else {
        ScalePicture(scaler, source, target);
    }
}

void MergeChanges(PictureScaler& scaler) {
    if (scaler.changed.size() <= kMostSeparateChanges) return;
    int x0 = scaler.width, y0 = scaler.height, x1 = 0, y1 = 0;
    for (const PictureRect& r : scaler.changed) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    }
    scaler.changed.assign(1, PictureRect{x0, y0, x1 - x0, y1 - y0});
}

void ScalePicture(PictureScaler& scaler, std::span<const std::uint32_t> source, PictureTarget target) {
    const auto sw = static_cast<std::size_t>(scaler.sourceWidth);
    const std::size_t pixels = scaler.previous.size();
    std::vector<std::uint32_t>& changes = scaler.changedPixels;
    changes.clear();
    for (int sy = 0; sy < scaler.sourceHeight && !scaler.fresh && changes.size() <= pixels / 16; ++sy) {
        const std::size_t row = static_cast<std::size_t>(sy) * sw;
        if (std::memcmp(source.data() + row, scaler.previous.data() + row, sw * 4) == 0) continue;
        for (std::size_t i = row; i < row + sw; ++i)
            if (source[i] != scaler.previous[i]) changes.push_back(static_cast<std::uint32_t>(i));
    }
    ScaleChanges(scaler, source, changes, target);
}

}  // namespace velm

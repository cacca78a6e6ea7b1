// The image store, the six button images and the two looks of a picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/loaders.h"
#include "data/record_ids.h"
#include "gfx/button_images.h"
#include "test_machine.h"
#include "ui/form_painter.h"

namespace velm {
namespace {

// A machine with the embedded images already loaded. The base is built first, so app exists when
// the constructor uses it.
struct Loaded : test::Machine {
    Loaded() { LoadImages((*app).store, (*app).assets.imageStore, (*app).assets.imageOffsets); }

    // Skips the 4 header bytes and assumes rows of 50 pixels, so it suits only the button images.
    // Pixel 3, 1 of image 2 is at 1254 + 4 + 50 + 3 = 1311. Nothing checks the range.
    std::uint8_t pixel(int image, int x, int y) const {
        const auto at = static_cast<std::size_t>(app->assets.imageOffsets[static_cast<std::size_t>(image)] +
                                                 4 + 50 * y + x);
        return app->assets.imageStore[at];
    }
};

TEST(LoadImages, OffsetsHeadersAndTheUnusedTail) {
    Loaded m;
    // Images count from 1 and entry 0 stays 0. Each takes 4 + 50 * 25 = 1254 bytes, an even
    // number, so they follow one another without a gap.
    EXPECT_EQ(m.app->assets.imageOffsets, (ImageOffsets{0, 0, 1254, 2508, 3762, 5016, 6270}));
    for (int n = 1; n <= 6; ++n) {
        const auto o = static_cast<std::size_t>(m.app->assets.imageOffsets[static_cast<std::size_t>(n)]);
        // Width and height take two bytes each, low byte first: 50, 0 and 25, 0.
        const std::array<std::uint8_t, 4> header{m.app->assets.imageStore[o], m.app->assets.imageStore[o + 1],
                                                 m.app->assets.imageStore[o + 2],
                                                 m.app->assets.imageStore[o + 3]};
        EXPECT_EQ(header, (std::array<std::uint8_t, 4>{50, 0, 25, 0})) << "image " << n;
    }
    // Six images of 1254 bytes end at 7524.
    for (std::size_t i = 7524; i < m.app->assets.imageStore.size(); ++i)
        ASSERT_EQ(m.app->assets.imageStore[i], 0) << i;
}

TEST(LoadImages, OddSizesStartTheNextImageAtAnEvenOffsetAndBigOnesAreCut) {
    // Sizes keep only their low byte; an image too big for the store is read
    // in full but stored only as far as the store goes.
    std::string values = "3,3,1,2,3,4,5,6,7,8,9, 2,2,1,1,1,1, 1,1,1, 2,1,1,1, 300,1";
    for (int i = 0; i < 300; ++i) values += ",7";
    // The sixth image begins at 34 + 4 + 300 = 338: the offset moves by the pixels read, not by
    // the width of 44 in the header.
    values += ",255,40";
    for (int i = 0; i < 255 * 40; ++i) values += ",5";
    const DataRecord records[] = {
        {kButtonImagesRecord, values.c_str(), static_cast<std::uint16_t>(values.size())}};
    // The record's length is a 16-bit number; a longer text would have been cut by the cast above.
    ASSERT_LT(values.size(), 65536u);
    test::Machine m;
    m.app->store.records = records;
    LoadImages((*m.app).store, (*m.app).assets.imageStore, (*m.app).assets.imageOffsets);
    EXPECT_EQ(m.app->assets.imageOffsets, (ImageOffsets{0, 0, 14, 22, 28, 34, 338}));
    const ImageStore& s = m.app->assets.imageStore;
    EXPECT_EQ(s[12], 9);
    EXPECT_EQ(s[13], 0) << "the byte skipped for the even start";
    EXPECT_EQ((std::array<std::uint8_t, 4>{s[34], s[35], s[36], s[37]}),
              (std::array<std::uint8_t, 4>{44, 0, 1, 0}));
    EXPECT_EQ(s[337], 7);
    EXPECT_EQ((std::array<std::uint8_t, 4>{s[338], s[339], s[340], s[341]}),
              (std::array<std::uint8_t, 4>{255, 0, 40, 0}));
    // The cut image fills the store up to its very last byte.
    EXPECT_EQ(s.back(), 5);
    EXPECT_THROW(readInt(m.app->store), OutOfData) << "every value was read";
}

TEST(ButtonArt, PairsShareTheirInkAndKeepToTheirColours) {
    Loaded m;
    struct Pair {
        int unfocused, focused;
        // Colour 0 is left out of these maps because it marks transparent pixels.
        std::map<int, int> unfocusedColours, focusedColours;  // colour: -1 for any number of pixels
    };
    const std::map<int, int> cool{{2, -1}, {3, -1}, {6, -1}, {9, -1}, {11, -1}, {14, -1}};
    const std::map<int, int> hot{{4, -1}, {9, -1}, {11, -1}, {13, -1}, {14, -1}};
    // Takes the map by value, so cool and hot stay as they are for the other pairs. The added
    // colour must occur in exactly one pixel.
    auto with = [](std::map<int, int> colours, int colour) {
        colours[colour] = 1;
        return colours;
    };
    const Pair pairs[] = {
        {1, 2, cool, hot},
        {3, 4, with(cool, 5), hot},
        {5, 6, cool, with(hot, 3)},
    };
    for (const Pair& p : pairs) {
        std::map<int, int> usedUnfocused, usedFocused;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 50; ++x) {
                const int u = m.pixel(p.unfocused, x, y), f = m.pixel(p.focused, x, y);
                // Both looks must leave the same pixels transparent. The bottom row is not cleared
                // before drawing, so there only matching ink hides the image shown before.
                ASSERT_EQ(u == 0, f == 0)
                    << "images " << p.unfocused << " and " << p.focused << " at " << x << ", " << y;
                // Checked in one direction only: the focused image may also use 9 where the other
                // has a different colour.
                if (u == 9) {
                    ASSERT_EQ(f, 9) << "the fill stays light blue at " << x << ", " << y;
                }
                if (u) ++usedUnfocused[u];
                if (f) ++usedFocused[f];
            }
        for (auto [looks, used, allowed] : {std::tuple{p.unfocused, usedUnfocused, p.unfocusedColours},
                                            std::tuple{p.focused, usedFocused, p.focusedColours}}) {
            std::set<int> colours, wanted;
            for (const auto& [c, count] : used) colours.insert(c);
            for (const auto& [c, count] : allowed) wanted.insert(c);
            // Comparing whole sets fails both for a colour that is missing and for one that is not
            // allowed.
            EXPECT_EQ(colours, wanted) << "image " << looks;
            for (const auto& [c, count] : allowed)
                if (count > 0) {
                    EXPECT_EQ(used[c], count) << "image " << looks << ", colour " << c;
                }
        }
    }
}

// The next button of form 1 at (250, 110) over a form layer holding 7.
struct NextButton : Loaded {
    NextButton() {
        // Makes index 1 valid; the reference below is taken after the resize, which could move the
        // elements.
        app->forms.pictures.resize(2);
        Picture& p = app->forms.pictures[1];
        p.x = 250;
        p.y = 110;
        p.imageOn = app->assets.imageOffsets[2];
        p.imageOff = app->assets.imageOffsets[1];
        buffer = std::make_unique<ScreenBuffer>();
        for (auto& b : buffer->bytes) b = 7;
        // Puts the spare bytes behind the picture back to 0 after the loop above filled
        // everything.
        for (std::size_t i = kScreenBytes; i < buffer->bytes.size(); ++i) buffer->bytes[i] = 0;
    }

    // Rows 110..133 of columns 250..299 cleared under the image; row 134 only
    // drawn over.
    void expectImage(int image) const {
        // Reaches 5 rows and 10 columns beyond the image on each side, so a spill over any edge is
        // seen.
        for (int y = 105; y < 140; ++y)
            for (int x = 240; x < 310; ++x) {
                const bool inside = x >= 250 && x < 300 && y >= 110 && y < 135;
                const std::uint8_t ink = inside ? pixel(image, x - 250, y - 110) : 0;
                // For a transparent pixel, row 133 must show 0 and row 134 the 7 of the form
                // layer.
                const std::uint8_t under = inside && y < 134 ? 0 : 7;
                ASSERT_EQ(buffer->at(x, y), ink ? ink : under)
                    << "image " << image << " at " << x << ", " << y;
            }
    }

    std::unique_ptr<ScreenBuffer> buffer;
};

TEST(DrawPicture, ClearsAllButTheBottomRowThenDrawsTheUnfocusedImage) {
    NextButton m;
    DrawPicture((*m.app).assets.imageStore, *m.buffer, (*m.app).forms.pictures[1]);
    m.expectImage(1);
}

TEST(DrawPictureFocused, PhaseOneShowsTheFocusedImagePhaseZeroTheOther) {
    // Any phase other than 0 counts as on, so -1 expects image 2 just like 1.
    for (const int phase : {1, 0, -1}) {
        NextButton m;
        DrawPictureFocused((*m.app).assets.imageStore, *m.buffer, (*m.app).forms.pictures[1], phase);
        m.expectImage(phase ? 2 : 1);
    }
    // Blinking back and forth leaves no trace of the other image.
    NextButton m;
    // All three calls draw on one buffer, so each image has to cover the one before it completely.
    DrawPictureFocused((*m.app).assets.imageStore, *m.buffer, (*m.app).forms.pictures[1], 1);
    DrawPictureFocused((*m.app).assets.imageStore, *m.buffer, (*m.app).forms.pictures[1], 0);
    m.expectImage(1);
    DrawPictureFocused((*m.app).assets.imageStore, *m.buffer, (*m.app).forms.pictures[1], 1);
    m.expectImage(2);
}

}  // namespace
}  // namespace velm

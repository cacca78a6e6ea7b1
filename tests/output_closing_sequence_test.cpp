#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "data/record_ids.h"
#include "data/submission_address.h"
#include "output/closing_sequence.h"
#include "test_machine.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

struct Placed {
    char character;
    int x, y, width, height;
    int bottom() const { return y + height - 1; }
    int right() const { return x + width - 1; }
};

// The message as the layout places it, with each glyph's size.
std::vector<Placed> ReadLayout(App& app, const ClosingFont& font) {
    std::vector<Placed> glyphs;
    restore(app.store, kClosingLayoutRecord);
    for (std::string c; (c = readText(app.store)) != "end";) {
        const int x = readInt(app.store), y = readInt(app.store);
        const std::size_t k = font.alphabet.find(c) + 1;
        EXPECT_EQ(c.size(), 1u);
        EXPECT_GT(k, 0u) << "no glyph for " << c;
        const SpriteSize size = k > 0 ? SpriteSizeAt(font.area, font.index[k]) : SpriteSize{0, 0};
        glyphs.push_back({c[0], x, y, size.width, size.height});
    }
    return glyphs;
}

TEST(ClosingFont, GlyphsFitTheirArea) {
    test::Machine machine;
    ClosingFont font;
    LoadClosingFont((*machine.app).store, font);
    ASSERT_EQ(font.index.size(), font.alphabet.size() + 1);
    EXPECT_EQ(font.alphabet.size(), 26u);
    EXPECT_EQ(std::set<char>(font.alphabet.begin(), font.alphabet.end()).size(), font.alphabet.size());
    int next = 0;
    for (std::size_t k = 1; k < font.index.size(); ++k) {
        EXPECT_EQ(font.index[k], next) << "glyphs follow each other";
        const SpriteSize size = SpriteSizeAt(font.area, font.index[k]);
        EXPECT_TRUE(size.width >= 1 && size.width <= 10 && size.height >= 1 && size.height <= 10)
            << font.alphabet[k - 1];
        for (int i = 0; i < size.width * size.height; ++i) {
            const int v = font.area[static_cast<std::size_t>(font.index[k] + 4 + i)];
            EXPECT_TRUE(v == 0 || v == 255) << font.alphabet[k - 1];
        }
        next = font.index[k] + 4 + size.width * size.height;
    }
    EXPECT_LE(next, static_cast<int>(kClosingFontBytes));
}

// Three lines at their extents, standing on a common base line; the third
// spells the address that the closing lines print.
TEST(ClosingLayout, SpellsTheMessage) {
    test::Machine machine;
    ClosingFont font;
    LoadClosingFont((*machine.app).store, font);
    const std::vector<Placed> glyphs = ReadLayout(*machine.app, font);
    ASSERT_EQ(glyphs.size(), 64u);

    const struct {
        std::string text;
        int x1, x2, y1, y2;  // x -1: left to the address
    } lines[] = {
        {"zipthisupwith2piecesofyourworkand", 58, 250, 81, 91},
        {"senditto:", 130, 173, 94, 102},
        {kSubmissionAddress, -1, -1, 107, 116},
    };
    std::size_t first = 0;
    for (const auto& line : lines) {
        ASSERT_LE(first + line.text.size(), glyphs.size());
        const std::vector<Placed> part(glyphs.begin() + static_cast<long>(first),
                                       glyphs.begin() + static_cast<long>(first + line.text.size()));
        first += line.text.size();
        std::string spelled;
        int x1 = 320, x2 = -1, y1 = 200, y2 = -1;
        std::map<int, int> bottoms;
        for (const Placed& g : part) {
            spelled += g.character;
            x1 = std::min(x1, g.x), x2 = std::max(x2, g.right());
            y1 = std::min(y1, g.y), y2 = std::max(y2, g.bottom());
            EXPECT_TRUE(g.x >= 0 && g.right() < 320 && g.y >= 0 && g.bottom() < 200);
            if (!std::strchr("py@", g.character)) ++bottoms[g.bottom()];
        }
        EXPECT_EQ(spelled, line.text);
        if (line.x1 >= 0) {
            EXPECT_EQ(x1, line.x1) << line.text;
            EXPECT_EQ(x2, line.x2) << line.text;
        }
        EXPECT_EQ(y1, line.y1) << line.text;
        EXPECT_EQ(y2, line.y2) << line.text;
        ASSERT_EQ(bottoms.size(), 1u) << line.text << ": one base line";
        for (const Placed& g : part) {
            const bool descender = g.character == 'p' || g.character == 'y';
            EXPECT_TRUE(!descender || g.bottom() > bottoms.begin()->first) << g.character << " hangs below";
        }
    }
    EXPECT_EQ(std::string(kSubmissionAddress).size(), 22u);
}

// A closing animation on a headless machine of its own, with captures.
class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velm-closing-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        shots_ = pattern;
    }
    void TearDown() override { fs::remove_all(shots_); }

    // Plays the animation from tick 0 with the script; returns the tick it ended.
    // A close is requested from tick `closeAt` on, when given.
    std::int64_t Play(const std::string& script, const std::vector<Key>& typedBefore = {},
                      std::int64_t closeAt = -1) {
        HeadlessOptions options = test::Machine::Options(script);
        options.shotsDirectory = shots_;
        platform_ = std::make_unique<HeadlessPlatform>(options);
        if (closeAt >= 0) platform_->requestCloseAt(closeAt);
        app_ = std::make_unique<App>(*platform_);
        platform_->setGraphicsMode();
        platform_->screen().bytes.fill(0x37);  // what the last form left there
        for (const Key& key : typedBefore) platform_->pressKey(key);
        PlayClosingAnimation(*app_);
        return platform_->clock();
    }
    std::string Shot(const std::string& name) const {
        std::ifstream file(shots_ / (name + ".raw"), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        EXPECT_EQ(bytes.str().size(), 64000u + 768u) << name;
        return bytes.str().substr(0, 64000);
    }

    fs::path shots_;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<App> app_;
};

TEST_F(Animation, FiveTonesPerGlyphThenAPause) {
    const std::int64_t end = Play("", {Key{"\r"}});
    const auto& tones = platform_->tones();
    ASSERT_EQ(tones.size(), 64u * 5);
    const int order[] = {4000, 1000, 200, 6000, 15000};
    std::set<std::int64_t> pauses;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, order[i % 5]) << i;
        EXPECT_DOUBLE_EQ(tones[i].durationTicks, 0.05);
        if (i % 5) {
            EXPECT_EQ(tones[i].tick, tones[i - 1].tick) << "a glyph's tones come together";
        } else if (i > 0) {
            pauses.insert(tones[i].tick - tones[i - 1].tick);
        }
    }
    EXPECT_EQ(tones.front().tick, 0);
    EXPECT_EQ(pauses, (std::set<std::int64_t>{1, 2, 3}));
    // After the last glyph: its pause, ten ticks, fifty smoke steps.
    const std::int64_t afterLast = end - tones.back().tick - 60;
    EXPECT_TRUE(afterLast >= 1 && afterLast <= 3) << afterLast;
    for (int e = 0; e < 256; ++e) {
        const auto& rgb = platform_->palette()[static_cast<std::size_t>(e)];
        EXPECT_TRUE(rgb[0] == e / 4 && rgb[1] == e / 4 && rgb[2] == e / 4) << e;
    }
}

TEST_F(Animation, FirstGlyphOnBlackThenMessageThenSmoke) {
    // The run is the same every time: learn when the smoke starts, then
    // capture the frames around it.
    const std::int64_t smokeStart = Play("", {Key{"\r"}}) - 50;
    std::ostringstream script;
    // A shot at tick t shows the screen before that tick's work: "sN" after N smoke steps.
    script << "wait 1 shot first wait " << smokeStart - 3
           << " shot message wait 9 shot s9 wait 14 shot s24 wait 23 shot s48 wait 20 shot still Enter";
    Play(script.str());

    // Tick 1: only the first glyph, a 'z' at (58, 84), white on black.
    const std::string first = Shot("first");
    int lit = 0;
    for (int i = 0; i < 64000; ++i) {
        const int x = i % 320, y = i / 320;
        const auto v = static_cast<std::uint8_t>(first[static_cast<std::size_t>(i)]);
        if (v) {
            ++lit;
            EXPECT_EQ(v, 255);
            EXPECT_TRUE(x >= 58 && x < 63 && y >= 84 && y < 90) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 10);

    // The whole message, then rising and fading: the brightness moves up.
    const auto weight = [](const std::string& s) {
        double sum = 0, ySum = 0;
        for (int i = 0; i < 64000; ++i) {
            const double v = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
            sum += v;
            ySum += v * (i / 320);
        }
        return std::pair{sum, sum > 0 ? ySum / sum : 0.0};
    };
    const auto [messageSum, messageY] = weight(Shot("message"));
    EXPECT_GT(messageSum, 255.0 * 600) << "all glyphs drawn";
    double lastSum = messageSum, lastY = messageY;
    for (const char* name : {"s9", "s24", "s48"}) {
        const auto [sum, y] = weight(Shot(name));
        EXPECT_LT(sum, lastSum) << name << " fades";
        EXPECT_LT(y, lastY - 5) << name << " rises";
        lastSum = sum, lastY = y;
    }
    EXPECT_EQ(Shot("still"),
              std::string(platform_->screen().bytes.begin(), platform_->screen().bytes.begin() + 64000))
        << "the last smoke frame stays until the key";
}

TEST_F(Animation, ConsumesExactlyOneKey) {
    const std::int64_t end = Play("", {Key{"a"}, Key{std::string("\0;", 2)}});
    ASSERT_TRUE(platform_->keyWaiting());
    EXPECT_EQ(platform_->pollKey()->text, std::string("\0;", 2));

    // No key yet: the last frame waits for one.
    EXPECT_LT(end, 400);
    EXPECT_EQ(Play("wait 400 Enter"), 400);
}

// From the last smoke frame to the key the machine is told that a key is
// due; not at all when one already waits, and no longer once a close ends it.
TEST_F(Animation, SaysWhileItWaitsForTheKey) {
    const std::int64_t smokeEnd = Play("", {Key{"\r"}});
    EXPECT_TRUE(platform_->keyWaits().empty());
    ASSERT_LT(smokeEnd, 300);
    EXPECT_EQ(Play("wait 400 Enter"), 400);
    EXPECT_EQ(platform_->keyWaits(), (std::vector<KeyWaitRecord>{{smokeEnd, true}, {400, false}}));
    EXPECT_EQ(Play("wait 400 Enter", {}, 300), 300);
    EXPECT_EQ(platform_->keyWaits(), (std::vector<KeyWaitRecord>{{smokeEnd, true}, {300, false}}));
}

TEST(ClosingTextScreen, FillsRowsFiveToSixteen) {
    test::Machine machine;
    HeadlessPlatform& platform = machine.platform;
    platform.setTextMode();
    ShowClosingTextScreen((*machine.app).store, (*machine.app).platform);
    EXPECT_EQ(platform.text().cursorRow, 18);
    EXPECT_EQ(platform.text().cursorColumn, 1);

    const auto& cells = platform.text().cells;
    restore(machine.app->store, kClosingScreenRecord);
    for (std::size_t o = 640; o < 2560; ++o) ASSERT_EQ(cells[o], readInt(machine.app->store)) << "byte " << o;
    for (std::size_t o = 0; o < cells.size(); o += 2) {
        if (o >= 640 && o < 2560) continue;
        EXPECT_EQ(cells[o], ' ');
        EXPECT_EQ(cells[o + 1], 0x07);
    }
}

// The picture keeps to its palette: block and shade characters, and the
// foregrounds and backgrounds it may use, never blinking.
TEST(ClosingTextScreen, PictureKeepsToItsCharactersAndColours) {
    test::Machine machine;
    machine.platform.setTextMode();
    ShowClosingTextScreen((*machine.app).store, (*machine.app).platform);
    const auto& cells = machine.platform.text().cells;
    const std::set<int> blocks = {0, 32, 176, 177, 178, 219, 220, 221, 222, 223, 254};
    const std::set<int> foregrounds = {3, 7, 8, 9, 11, 15}, backgrounds = {0, 3, 7};
    int blockCells = 0;
    for (std::size_t o = 640; o < 2560; o += 2) {
        blockCells += blocks.count(cells[o]) ? 1 : 0;
        const int attribute = cells[o + 1];
        EXPECT_TRUE(foregrounds.count(attribute & 15) && backgrounds.count(attribute >> 4))
            << "cell " << (o - 640) / 2 << " attribute " << attribute;
    }
    EXPECT_GT(blockCells, 960 * 9 / 10) << "mostly blocks and shades";
}

}  // namespace
}  // namespace velm

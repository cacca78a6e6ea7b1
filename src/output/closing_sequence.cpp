#include "output/closing_sequence.h"

#include <memory>

#include "data/record_ids.h"
#include "state/app.h"
#include "state/tick_wait.h"

namespace velm {

namespace {

constexpr std::array<int, 5> kGlyphTones = {4000, 1000, 200, 6000, 15000};
constexpr double kToneTicks = 0.05;
constexpr int kPauseChoices = 3;  // 1 to 3 ticks after each glyph
constexpr int kSettleTicks = 10;
constexpr int kSmokeSteps = 50;

// Bytes past the end of the area are dropped: a font too big for it can
// never write beyond it.
void StoreByte(ClosingFont& font, std::size_t& p, int value) {
    if (p < font.area.size()) font.area[p] = static_cast<std::uint8_t>(value);
    ++p;
}

// Waits for the next tick after `stored` and stores the clock anew.
void NextTick(Platform& platform, std::int64_t& stored) {
    WaitForTick(platform, stored);
    stored = platform.clock();
}

void DrawMessage(App& app, const ClosingFont& font) {
    restore(app.store, kClosingLayoutRecord);
    std::int64_t stored = app.platform.clock();
    for (;;) {
        const std::string character = readText(app.store);
        if (character == "end") break;
        const std::int16_t x = readInt(app.store);
        const std::int16_t y = readInt(app.store);
        const std::size_t k = font.alphabet.find(character) + 1;  // 0 when missing
        if (k > 0 && k < font.index.size()) DrawSprite(app.platform.screen(), font.area, font.index[k], x, y);
        for (const int frequency : kGlyphTones) app.platform.tone(frequency, kToneTicks);
        const int pause = static_cast<int>(app.platform.random() * kPauseChoices) + 1;
        for (int i = 0; i < pause; ++i) NextTick(app.platform, stored);
    }
    for (int i = 0; i < kSettleTicks; ++i) NextTick(app.platform, stored);
}

// The message drifts upwards and fades through the greys.
void RiseAsSmoke(App& app) {
    ScreenBuffer& screen = app.platform.screen();
    CopyBuffer(screen, app.backgroundBuffer);
    for (int step = 0; step < kSmokeSteps; ++step) {
        const std::int64_t stored = app.platform.clock();
        BlurUp(app.backgroundBuffer);
        CopyBuffer(app.backgroundBuffer, screen);
        WaitForTick(app.platform, stored);
    }
}

// Nothing moves on the screen meanwhile: the machine says that a key is due.
void ConsumeOneKey(App& app) {
    if (!app.platform.keyWaiting()) {
        app.platform.waitingForKey(true);
        ShowHelp(app, "press a key");
        try {
            while (!app.platform.keyWaiting()) WaitForTick(app.platform, app.platform.clock());
        } catch (const CloseRequest&) {
            app.platform.waitingForKey(false);
            throw;
        }
        app.platform.waitingForKey(false);
    }
    app.platform.pollKey();
}

}  // namespace

void LoadClosingFont(DataStore& store, ClosingFont& font) {
    restore(store, kClosingFontRecord);
    font.alphabet = readText(store);
    font.area.fill(0);
    font.index.assign(font.alphabet.size() + 1, 0);
    std::size_t p = 0;
    for (std::size_t i = 1; i <= font.alphabet.size(); ++i) {
        const int width = readInt(store);
        const int height = readInt(store);
        font.index[i] = static_cast<std::int16_t>(p);
        StoreByte(font, p, width & 0xFF);
        StoreByte(font, p, (width >> 8) & 0xFF);
        StoreByte(font, p, height & 0xFF);
        StoreByte(font, p, (height >> 8) & 0xFF);
        for (int n = 0; n < width * height; ++n) StoreByte(font, p, readInt(store));
    }
}

void SetGreyRamp(Platform& platform) {
    for (int i = 0; i < 256; ++i) platform.setPaletteEntry(i, i / 4, i / 4, i / 4);
}

void PlayClosingAnimation(App& app) {
    const auto font = std::make_unique<ClosingFont>();  // lives only for the animation
    LoadClosingFont(app.store, *font);
    ClearBuffer(app.platform.screen());  // before the ramp, so the first glyph shows on black
    SetGreyRamp(app.platform);
    try {
        DrawMessage(app, *font);
        RiseAsSmoke(app);
        ConsumeOneKey(app);
    } catch (const CloseRequest&) {
        // A close ends the animation; the file is still written.
    }
}

void ShowClosingTextScreen(DataStore& store, Platform& platform) {
    restore(store, kClosingScreenRecord);
    // Byte offsets 640..2559 of the text screen: rows 5 to 16, two bytes a cell.
    for (int cell = 320; cell < 1280; ++cell) {
        const auto character = static_cast<std::uint8_t>(readInt(store));
        const auto attribute = static_cast<std::uint8_t>(readInt(store));
        platform.writeTextCell(cell / 80 + 1, cell % 80 + 1, character, attribute);
    }
    platform.moveCursor(18, 1);
}

}  // namespace velm

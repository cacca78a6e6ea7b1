#include "gfx/button_images.h"

#include "app/app.h"

namespace velm {

void LoadImages(App& app) {
    restore(app.store, 17033);
    std::size_t position = 0;
    ImageStore& store = app.imageStore;
    for (std::size_t n = 1; n <= 6; ++n) {
        if (position % 2) ++position;
        app.imageOffsets[n] = static_cast<std::int16_t>(position);
        const int width = readInt(app.store);
        const int height = readInt(app.store);
        store[position] = static_cast<std::uint8_t>(width);
        store[position + 2] = static_cast<std::uint8_t>(height);
        position += 4;
        for (int i = 0; i < width * height; ++i) {
            const auto value = static_cast<std::uint8_t>(readInt(app.store));
            if (position < store.size()) store[position] = value;
            ++position;
        }
    }
}

namespace {

void ClearUnder(App& app, ScreenBuffer& buffer, const Picture& p, int widthImage, int heightImage) {
    const int w = app.imageStore[static_cast<std::size_t>(widthImage)];
    const int h = app.imageStore[static_cast<std::size_t>(heightImage) + 2];
    FillRect(buffer, p.x, p.y, static_cast<std::int16_t>(p.x + w - 1), static_cast<std::int16_t>(p.y + h - 1), 0);
}

}  // namespace

void DrawPicture(App& app, ScreenBuffer& buffer, int picture) {
    const Picture& p = app.forms.pictures[static_cast<std::size_t>(picture)];
    ClearUnder(app, buffer, p, p.imageOn, p.imageOff);
    DrawSprite(buffer, app.imageStore, p.imageOff, p.x, p.y);
}

void DrawPictureFocused(App& app, ScreenBuffer& buffer, int picture, int phase) {
    if (phase == 0) {
        DrawPicture(app, buffer, picture);
        return;
    }
    const Picture& p = app.forms.pictures[static_cast<std::size_t>(picture)];
    ClearUnder(app, buffer, p, p.imageOff, p.imageOff);
    DrawSprite(buffer, app.imageStore, p.imageOn, p.x, p.y);
}

}  // namespace velm

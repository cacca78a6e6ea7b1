#include "gfx/ansi_renderer.h"

#include "app/app.h"

namespace velm {

// Placeholder until the renderer lands: consumes the logo's texts unseen.
void RenderAnsi(App& app, ScreenBuffer& /*target*/) {
    while (!readText(app.store).empty()) {
    }
}

}  // namespace velm

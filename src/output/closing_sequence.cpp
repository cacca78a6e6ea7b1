#include "output/closing_sequence.h"

#include "app/app.h"

namespace velm {

void PlayClosingAnimation(App& /*app*/) {}  // placeholder until the closing art lands

void ShowClosingTextScreen(App& app) {
    restore(app.store, 17230);
    // Byte offsets 640..2559 of the text screen: rows 5 to 16, two bytes a cell.
    for (int cell = 320; cell < 1280; ++cell) {
        const auto character = static_cast<std::uint8_t>(readInt(app.store));
        const auto attribute = static_cast<std::uint8_t>(readInt(app.store));
        app.platform.writeTextCell(cell / 80 + 1, cell % 80 + 1, character, attribute);
    }
    app.platform.moveCursor(18, 1);
}

}  // namespace velm

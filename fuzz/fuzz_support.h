// What the fuzz targets share: a check that stops the run where a rule is
// broken, and a machine to run the program's parts on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/loaders.h"
#include "forms/form_script_parser.h"
#include "platform/headless/headless_platform.h"
#include "state/app.h"

namespace velm::fuzz {

inline void Check(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

// A headless machine in graphics mode; nothing of it is shown or waited for.
struct Machine {
    HeadlessPlatform platform{HeadlessOptions{}};
    std::unique_ptr<App> app = std::make_unique<App>(platform);
};

// Start-up's loading as far as the forms: the button images and the embedded
// script, whose tables `forms` keeps for each input to start from; with
// `font`, graphics mode and the font too.
struct LoadedMachine {
    explicit LoadedMachine(bool font) {
        App& app = *machine.app;
        LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        forms = app.forms;
        if (!font) return;
        machine.platform.setGraphicsMode();
        LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    }
    Machine machine;
    FormTables forms;
};

}  // namespace velm::fuzz

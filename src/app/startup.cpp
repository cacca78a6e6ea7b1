#include "app/startup.h"

#include "app/intro.h"
#include "app/loaders.h"
#include "data/record_ids.h"
#include "forms/focus_order.h"
#include "forms/form_script_parser.h"
#include "output/application_file.h"
#include "output/closing_sequence.h"
#include "state/app.h"
#include "state/tick_wait.h"
#include "ui/background_effects.h"
#include "ui/event_loop.h"
#include "ui/form_painter.h"
#include "ui/text_box.h"

namespace velm {

namespace {

constexpr int kTicksBeforeIntro = 15;

void StartUp(App& app) {
    LoadImages(app.store, app.assets.imageStore,
               app.assets.imageOffsets);  // before the parser: the script stores image positions
    FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
    app.platform.setGraphicsMode();
    BlackOutBaseColours(app.platform);
    LoadFont(app.platform, app.store, app.assets.cellPatterns, app.assets.textFont);
    restore(app.store, kLogoRecord);
    RenderAnsi(app.store, app.assets.cellPatterns, app.backgroundBuffer);
    CopyBuffer(app.backgroundBuffer, app.platform.screen());
    LoadPalettes(app.store, app.assets.formPalette, app.assets.logoPalette);
    WaitTicks(app.platform, kTicksBeforeIntro);
    IntroFade(app.platform, app.assets.logoPalette, app.assets.formPalette);

    app.currentForm = 1;
    ClearBuffer(app.formBuffer);
    PaintForm(app.assets, app.forms, app.currentForm, app.formBuffer);
    Compose(app.backgroundBuffer, app.formBuffer, app.platform.screen());

    app.scrollInCount = 0;
    app.focusNumber = StartFocus(app.forms);
    StartRain(app.rainDrops, app.platform);
}

}  // namespace

void AbortProgram(App& app) {
    app.platform.setTextMode();
    ShowClosingTextScreen(app.store, app.platform);
    app.platform.printText("velmire.appgen: aborted.", true);
}

int RunProgram(App& app) {
    try {
        StartUp(app);
        if (RunEventLoop(app) == LoopEnd::Quit) {
            // Shift+Tab leaves a number as typed; the file holds it as Tab would.
            CommitAllNumbers(app.forms);
            FinishApplication(app);  // never returns
        }
        app.platform.giveUpJournal();  // Escape: the applicant gave the application up
        AbortProgram(app);
        return 0;
    } catch (const CloseRequest&) {  // unfinished: nothing is written, and the journal stays
        JournalKeysTypedAhead(app);
        AbortProgram(app);
        // Unless it could not keep them: then the terminal gets the answers,
        // as when the file cannot be written.
        if (!app.platform.journalProblem().empty())
            app.platform.printUnsavedFile(ApplicationFileText(app.forms));
        return 0;
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace velm

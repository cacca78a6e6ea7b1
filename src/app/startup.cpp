#include "app/startup.h"

#include "app/app.h"
#include "app/intro.h"
#include "app/loaders.h"
#include "app/tick_wait.h"
#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "output/application_file.h"
#include "output/closing_sequence.h"
#include "ui/background_effects.h"
#include "ui/event_loop.h"
#include "ui/form_painter.h"
#include "ui/text_box.h"

namespace velm {

namespace {

constexpr int kTicksBeforeIntro = 15;

void StartUp(App& app) {
    LoadImages(app);  // before the parser: the script stores image positions
    FormScriptParser(app.forms, app.store, app.imageOffsets);
    app.platform.setGraphicsMode();
    BlackOutBaseColours(app);
    LoadFont(app);
    restore(app.store, kLogoRecord);
    RenderAnsi(app, app.backgroundBuffer);
    CopyBuffer(app.backgroundBuffer, app.platform.screen());
    LoadPalettes(app);
    WaitTicks(app, kTicksBeforeIntro);
    IntroFade(app);

    app.currentForm = 1;
    app.focusNumber = 1;
    ClearBuffer(app.formBuffer);
    PaintForm(app, app.currentForm, app.formBuffer);
    Compose(app.backgroundBuffer, app.formBuffer, app.platform.screen());

    app.scrollInCount = 0;
    if (app.forms.formFocus.size() > 1) app.focusNumber = app.forms.formFocus[1];
    StartRain(app);
}

}  // namespace

void AbortProgram(App& app) {
    app.platform.setTextMode();
    ShowClosingTextScreen(app);
    app.platform.printText("velmire.appgen: aborted.", true);
}

int RunProgram(App& app) {
    try {
        StartUp(app);
        if (RunEventLoop(app) == LoopEnd::Quit) {
            // Shift+Tab leaves a number as typed; the file holds it as Tab would.
            CommitAllNumbers(app);
            FinishApplication(app);  // never returns
        }
        app.platform.endJournal();  // Escape: the applicant gave the application up
        AbortProgram(app);
        return 0;
    } catch (const CloseRequest&) {  // unfinished: nothing is written, and the journal stays
        AbortProgram(app);
        return 0;
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace velm

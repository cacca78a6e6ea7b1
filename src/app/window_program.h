// The program in a desktop window, the same on every system: the journal
// the command line chose, clicks as keys, the run, and the final screen
// kept until dismissed. `Window` is a window machine (SdlPlatform,
// Win32Platform).
#pragma once

#include <memory>
#include <string>

#include "app/startup.h"
#include "app/window_command_line.h"
#include "platform/journal.h"
#include "platform/picture_scaler.h"
#include "state/app.h"
#include "ui/pointer_focus.h"

namespace velm {

// `noDefaultPlace` says why there is no default journal when the system
// names no place for it ("no home directory").
template <typename Window>
int RunInWindow(Window& platform, const WindowOptions& options, const std::string& noDefaultPlace) {
    // Without a journal of its own choosing the program runs all the same,
    // and says so in the title.
    if (!options.journal.empty()) {
        platform.useJournal(options.journal, options.fresh, JournalPlace::Chosen);
    } else {
        const std::string journal = DefaultJournalPath();
        if (const std::string problem = journal.empty() ? noDefaultPlace : JournalDirectoryProblem(journal);
            !problem.empty())
            platform.keepNoJournal(problem);
        else
            platform.useJournal(journal, options.fresh, JournalPlace::Default);
    }
    int code;
    {
        auto app = std::make_unique<App>(platform);
        // A click stands for the keys to the control under it: none beside a control.
        platform.keysForClick = [&app = *app](PicturePoint p) { return PointerKeys(app, p.x, p.y, 0); };
        code = RunProgram(*app);
        platform.keysForClick = {};
    }
    platform.showUntilDismissed();
    return code;
}

}  // namespace velm

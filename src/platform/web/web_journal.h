// The journal of an unfinished application in a web page: the file
// journal's text (journal.h), kept under one name in the page's
// localStorage, so a reload, a closed tab or a discarded background tab
// loses at most the last second of typing. What the page's storage held is
// judged here, in plain code; web_platform.cpp does the storing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "state/platform.h"

namespace velm {

inline constexpr char kPageJournalName[] = "velmapp.unfinished";
// A journal the page cannot use goes aside under this name (.2, .3 ..
// behind it when taken), never deleted.
inline constexpr char kPageJournalAsideName[] = "velmapp.unfinished.bad";
// The journal of the application last given up by Escape, kept as the way
// back: one, replacing an older one. web/page.js names both items too.
inline constexpr char kPageGivenUpName[] = "velmapp.given-up";

// A journal the storage would not hold whole keeps the keys it held before
// behind a line "# incomplete: N keys missing", N the keys typed after them
// (to the key script a comment; browser.js writes it): what stays stored is
// known to be incomplete. Short, so that it fits where little does; in place
// of a longer journal the storage always takes it.
inline constexpr char kIncompleteMark[] = "# incomplete: ";

// What the page makes of the journal its storage holds at the start: its
// `text`, read only when its `bytes` are at most kJournalLimitBytes.
struct StoredJournal {
    std::vector<ResumedKey> keys;  // to resume
    std::string keep;              // what the journal holds from now on, without the mark
    bool incomplete = false;       // it began with kIncompleteMark
    int missingKeys = 0;           // the number the mark gives (0: none that can be read)
    bool setAside = false;         // the text as it was goes aside first
    std::string note;              // for the page to show; "" when all is well
};
StoredJournal JudgeStoredJournal(const std::string& text, std::size_t bytes);

}  // namespace velm

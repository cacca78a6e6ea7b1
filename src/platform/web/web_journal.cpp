#include "platform/web/web_journal.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "platform/journal.h"
#include "platform/key_script.h"

namespace velm {

StoredJournal JudgeStoredJournal(const std::string& text, std::size_t bytes) {
    StoredJournal stored;
    if (bytes > kJournalLimitBytes) {
        stored.setAside = true;
        stored.note =
            "The unfinished application's journal is larger than 2 MiB: a new application starts; "
            "the old journal is kept aside.";
        return stored;
    }
    // The mark's line is the page's, not the applicant's: the journal goes on
    // without it. It is read as a comment, so a note's line numbers count it,
    // as the item kept aside holds it.
    std::size_t markBytes = 0;
    if (text.compare(0, sizeof kIncompleteMark - 1, kIncompleteMark) == 0) {
        stored.incomplete = true;
        const char* number = text.data() + sizeof kIncompleteMark - 1;
        if (std::from_chars(number, text.data() + text.size(), stored.missingKeys).ec != std::errc{} ||
            stored.missingKeys < 0)
            stored.missingKeys = 0;
        const std::size_t lineEnd = text.find('\n');
        markBytes = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
    JournalScript journal = ParseJournal(text);
    if (!journal.error) {
        stored.keys = std::move(journal.keys);
        stored.keep = text.substr(markBytes);
        return stored;
    }
    const ScriptError& e = *journal.error;
    const std::string where = "line " + std::to_string(e.line) + ": " + e.message + ": " + e.token;
    stored.setAside = true;
    if (journal.keys.empty()) {
        stored.note = "The unfinished application's journal cannot be read (" + where +
                      "): a new application starts; the old journal is kept aside.";
        return stored;
    }
    // A tail that cannot be read: the keys before it go on, the whole is kept aside.
    std::string_view good(text.data() + markBytes, journal.goodBytes - markBytes);
    while (!good.empty() && std::isspace(static_cast<unsigned char>(good.back()))) good.remove_suffix(1);
    stored.keep = std::string(good) + "\n";
    stored.keys = std::move(journal.keys);
    stored.note = "The end of the unfinished application's journal cannot be read (" + where +
                  "): the application goes on from before it; the whole journal is kept aside.";
    return stored;
}

}  // namespace velm

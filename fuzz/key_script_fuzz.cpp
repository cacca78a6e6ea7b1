// The key script reader on any bytes: it refuses with a line that exists, or
// gives a timeline in tick order of keys the keyboard can give, each of which
// its own token reads back as exactly, and whose text reads back as itself. A journal of the same bytes keeps
// the keys before what it cannot read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velm::fuzz::Check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = velm::ParseKeyScript(text);
    const velm::JournalScript journal = velm::ParseJournal(text);
    Check(journal.goodBytes <= text.size(), "the good part lies within the text");
    if (journal.error) {
        const velm::JournalScript good = velm::ParseJournal(text.substr(0, journal.goodBytes));
        Check(!good.error && good.keys.size() == journal.keys.size(), "the good part reads alone as it did");
    }
    if (const auto* error = std::get_if<velm::ScriptError>(&parsed)) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
        Check(error->line >= 1 && error->line <= lines, "an error names a line of the script");
        Check(!error->message.empty(), "an error says what is wrong");
        return 0;
    }
    // Written out, it reads back as the same timeline.
    const velm::KeyScript& timeline = std::get<velm::KeyScript>(parsed);
    const auto again = velm::ParseKeyScript(velm::KeyScriptText(timeline));
    const auto* written = std::get_if<velm::KeyScript>(&again);
    Check(written && written->events.size() == timeline.events.size(), "its text reads back");
    for (std::size_t i = 0; written && i < timeline.events.size(); ++i) {
        const velm::ScriptEvent &a = timeline.events[i], &b = written->events[i];
        Check(a.tick == b.tick && a.keys == b.keys && a.shot == b.shot && a.moveTo == b.moveTo &&
                  a.moveBack == b.moveBack,
              "its text reads back as the same events");
    }
    std::int64_t tick = 0;
    for (const velm::ScriptEvent& event : timeline.events) {
        Check(event.tick >= tick, "events in tick order");
        tick = event.tick;
        Check(!event.shot.empty() + !event.keys.empty() + !event.moveTo.empty() == 1,
              "an event is keys, a shot or a move");
        for (const velm::Key& key : event.keys) {
            Check(key.text.size() == 1 || (key.text.size() == 2 && key.text[0] == '\0'),
                  "a key is one character or 0 and a scan code");
            Check(key.text != std::string(1, '\0'), "no NUL key");
            const auto spelling = velm::SpellKey(key);
            Check(spelling.has_value(), "every key has a token");
            const auto back = velm::ParseKeyScript(velm::TokenOf(*spelling));
            const auto* script = std::get_if<velm::KeyScript>(&back);
            Check(
                script && script->events.size() == 1 && script->events[0].keys == std::vector<velm::Key>{key},
                "a key's token reads back as the key");
        }
    }
    return 0;
}

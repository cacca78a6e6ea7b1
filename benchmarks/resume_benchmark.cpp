// Resuming an unfinished application in the driver: from the start to the
// first frame after the resume (where the driver, with no key left, stops),
// for a journal of 10,000 keys, beside the same start without a journal.
// The journals are written by a run of the program itself: the forms'
// answers, then an essay typed and edited; in the second one whole-essay
// pastes take it to its 32,000 characters, whose rows every key changes.
//
// Then journals written by hand, as the time per key: 1,000 to 100,000
// plain keys (no waits) editing a short essay or one of 32,000 characters,
// and the journal that pastes the essay to 32,000 characters and then
// alternates `wait 2147483647 Home wait 2147483647 End` up to its size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_script.h"
#include "state/app.h"
#include "test_machine.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr int kJournalKeys = 10000;
constexpr std::int16_t kEssayForm = 4;

// The forms' answers, up to the essay's box on form 4, with the Tabs spelt
// out, as a journal holds them; `keys` counts them.
std::string ToEssay(int& keys) {
    const std::string spelt = test::SpeltOut(
        "\"Neo\" to text2 \"nb\" to text3 \"neo b\" to text5 \"x\" to text6 \"fi\" to picture1 Enter "
        "Enter to check3 Enter to text7 \"3\" to text8 \"none\" to picture2 Enter "
        "Enter to text12 \"the pit\" to picture4 Enter ");
    const auto parsed = ParseKeyScript(spelt);
    keys = 0;
    for (const ScriptEvent& event : std::get<KeyScript>(parsed).events)
        keys += static_cast<int>(event.keys.size());
    return spelt;
}

// A session of at least kJournalKeys keys, `keys` of them: through the
// forms, then the essay.
std::string Session(bool wholePastes, int& keys) {
    std::minstd_rand random(22);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const char* words[] = {"the", "of", "and", "to",   "art",  "is",   "that",
                           "for", "it", "as",  "ansi", "with", "pixel"};
    std::string script = ToEssay(keys);
    auto add = [&](const std::string& token, int count) {
        script += token + " ";
        keys += count;
    };
    while (keys < kJournalKeys) {
        const unsigned kind = pick(20);
        if (kind < 12) {
            std::string text;
            for (unsigned n = 1 + pick(4); n > 0; --n) text += std::string(words[pick(13)]) + " ";
            add("\"" + text + "\"", static_cast<int>(text.size()));
        } else if (kind < 15) {
            for (unsigned n = 1 + pick(6); n > 0; --n) add("BS", 1);
        } else if (kind < 18) {
            const char* moves[] = {"Left", "Right", "S-Left", "Home", "End", "Up", "S-Up"};
            const std::string move = moves[pick(7)];
            for (unsigned n = 1 + pick(5); n > 0; --n) add(move, 1);
        } else if (wholePastes) {
            add("S-Home C-c End C-v", 4);
        } else {
            add("S-Left S-Left S-Left C-c End C-v", 6);
        }
    }
    return script;
}

// A journal written by a run of `script`, in a directory of its own.
struct JournalFile {
    explicit JournalFile(bool wholePastes) {
        char pattern[] = "/tmp/velm-resume-XXXXXX";
        dir = ::mkdtemp(pattern);
        path = dir / "unfinished.keys";
        HeadlessOptions options = test::Machine::Options(Session(wholePastes, keys));
        options.journalPath = path.string();
        options.maxTicks = 1000000;
        HeadlessPlatform platform(std::move(options));
        App app(platform);
        try {
            RunProgram(app);
        } catch (const HeadlessStop&) {
        }
    }
    ~JournalFile() { fs::remove_all(dir); }
    fs::path dir, path;
    int keys = 0;
};

void Start(benchmark::State& state, const fs::path& journal) {
    // Not the line each resume tells.
    const int saved = ::dup(STDERR_FILENO);
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    for (auto _ : state) {
        HeadlessOptions options;
        options.journalPath = journal.string();
        HeadlessPlatform platform(std::move(options));
        App app(platform);
        try {
            RunProgram(app);
        } catch (const HeadlessStop&) {  // the first pass after the resume found no key
        }
        // A journal refused would time a start alone.
        if (!journal.empty() && app.currentForm != kEssayForm) {
            state.SkipWithError("the journal did not resume to the essay");
            break;
        }
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

void BM_StartWithoutJournal(benchmark::State& state) {
    Start(state, {});
}
BENCHMARK(BM_StartWithoutJournal)->Unit(benchmark::kMillisecond);

void BM_ResumeTypedEssay(benchmark::State& state) {
    const JournalFile journal(false);
    Start(state, journal.path);
    state.SetItemsProcessed(state.iterations() * journal.keys);
}
BENCHMARK(BM_ResumeTypedEssay)->Unit(benchmark::kMillisecond);

void BM_ResumeFullEssay(benchmark::State& state) {
    const JournalFile journal(true);
    Start(state, journal.path);
    state.SetItemsProcessed(state.iterations() * journal.keys);
}
BENCHMARK(BM_ResumeFullEssay)->Unit(benchmark::kMillisecond);

// Random words, so that rows break as in prose.
struct Words {
    std::minstd_rand random{28};
    unsigned Pick(unsigned n) { return static_cast<unsigned>(random() % n); }
    std::string Text(unsigned words) {
        const char* list[] = {"the",   "of",   "and",  "to",    "art", "is",      "that",  "for",    "it",
                              "as",    "ansi", "with", "pixel", "a",   "palette", "scene", "demo",   "group",
                              "modem", "bbs",  "we",   "draw",  "in",  "night",   "block", "colour", "line"};
        std::string text;
        for (unsigned n = words; n > 0; --n) text += std::string(list[Pick(27)]) + " ";
        return text;
    }
};

// The essay to 32,000 characters: words typed between whole-essay pastes,
// so that its copies do not repeat each other row for row.
std::string LongEssay(Words& words, int& keys) {
    std::string script;
    int length = 0;
    while (length < 32000) {
        const std::string text = words.Text(4 + words.Pick(8));
        script += "\"" + text + "\" S-Home C-c End C-v ";
        keys += static_cast<int>(text.size()) + 4;
        length = 2 * (length + static_cast<int>(text.size()));
    }
    return script;
}

// How the essay of a journal of plain keys stands.
enum class Essay { Short, Typed, Full };

// `keys` plain keys to the essay: words typed, Backspace, the caret moved
// and small selections copied and pasted. A short essay is cleared now and
// then; a typed one grows to its 32,000 characters, a full one starts there,
// and both then lose characters as fast as they gain them.
std::string PlainKeys(Words& words, int keys, Essay essay) {
    int done = 0;
    std::string script = ToEssay(done);
    int length = 0;
    if (essay == Essay::Full) {
        script += LongEssay(words, done);
        length = 32000;
    }
    const int room = essay == Essay::Short ? 400 : 31900;
    while (done < keys) {
        const unsigned kind = words.Pick(20);
        if (length > room) {
            script += essay == Essay::Short ? "End S-Home BS " : "BS BS BS BS BS BS BS BS ";
            done += essay == Essay::Short ? 3 : 8;
            length = essay == Essay::Short ? 0 : length - 8;
        } else if (kind < 11) {
            const std::string text = words.Text(1 + words.Pick(3));
            script += "\"" + text + "\" ";
            done += static_cast<int>(text.size());
            length += static_cast<int>(text.size());
        } else if (kind < 14) {
            const unsigned n = 1 + words.Pick(6);
            for (unsigned i = 0; i < n; ++i) script += "BS ";
            done += static_cast<int>(n);
            length -= static_cast<int>(n);
        } else if (kind < 19) {
            const char* moves[] = {"Left", "Right", "S-Left", "Home", "End", "Up", "S-Up", "Up"};
            const std::string move = moves[words.Pick(8)];
            const unsigned n = 1 + words.Pick(5);
            for (unsigned i = 0; i < n; ++i) script += move + " ";
            done += static_cast<int>(n);
        } else {
            script += "S-Left S-Left S-Left C-c Right C-v ";
            done += 6;
            length += 3;
        }
    }
    return script;
}

// The waits of a journal written by hand: the essay pasted to 32,000
// characters, then `wait 2147483647 Home wait 2147483647 End` to `bytes`.
std::string WaitingKeys(std::size_t bytes, int& keys) {
    Words words;
    std::string script = ToEssay(keys);
    script += LongEssay(words, keys);
    const std::string pair = "wait 2147483647 Home wait 2147483647 End\n";
    while (script.size() + pair.size() <= bytes) {
        script += pair;
        keys += 2;
    }
    return script;
}

// A journal of the given text, in a directory of its own.
struct HandJournal {
    explicit HandJournal(const std::string& text) {
        char pattern[] = "/tmp/velm-resume-XXXXXX";
        dir = ::mkdtemp(pattern);
        path = dir / "unfinished.keys";
        std::ofstream(path, std::ios::binary) << kJournalHeader << text;
        // Others may not read a journal the program takes.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
    ~HandJournal() { fs::remove_all(dir); }
    fs::path dir, path;
};

void PerKey(benchmark::State& state, int keys) {
    state.counters["per_key"] =
        benchmark::Counter(keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument 0: the keys; argument 1: the essay, 0 short, 1 typed, 2 full.
void BM_ResumePlainKeys(benchmark::State& state) {
    Words words;
    const int keys = static_cast<int>(state.range(0));
    const HandJournal journal(PlainKeys(words, keys, static_cast<Essay>(state.range(1))));
    Start(state, journal.path);
    PerKey(state, keys);
}
BENCHMARK(BM_ResumePlainKeys)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->ArgNames({"keys", "essay"})
    ->Unit(benchmark::kMillisecond);

// Argument: the journal's bytes.
void BM_ResumeWaitingKeys(benchmark::State& state) {
    int keys = 0;
    // The journal's first line counts towards its bytes, the largest one taken.
    const auto bytes = static_cast<std::size_t>(state.range(0)) - (sizeof kJournalHeader - 1);
    const HandJournal journal(WaitingKeys(bytes, keys));
    Start(state, journal.path);
    PerKey(state, keys);
}
BENCHMARK(BM_ResumeWaitingKeys)->Arg(1 << 15)->Arg(2 << 20)->ArgName("bytes")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velm

// Resuming an unfinished application in the driver: from the start to the
// first frame after the resume (where the driver, with no key left, stops),
// for a journal of 10,000 keys, beside the same start without a journal.
// The journals are written by a run of the program itself: the forms'
// answers, then an essay typed and edited; in the second one whole-essay
// pastes take it to its 32,000 characters, which every key then lays out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "state/app.h"
#include "test_machine.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr int kJournalKeys = 10000;

// A session of at least kJournalKeys keys, `keys` of them: through the
// forms, then the essay.
std::string Session(bool wholePastes, int& keys) {
    std::minstd_rand random(22);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const char* words[] = {"the", "of", "and", "to",   "art",  "is",   "that",
                           "for", "it", "as",  "ansi", "with", "pixel"};
    std::string script =
        "\"Neo\" Tab \"nb\" Tab \"neo b\" Tab Tab \"x\" Tab \"fi\" Tab Enter "
        "Enter Tab Tab Enter Tab Tab Tab Tab \"3\" Tab \"none\" Tab Tab Tab Tab Enter "
        "Enter Tab \"the pit\" Tab Tab Tab Tab Enter ";
    keys = 53;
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

}  // namespace
}  // namespace velm

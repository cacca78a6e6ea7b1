// Random and mutated scripts: the parser must take anything, and the tables
// it leaves must agree with their counts.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "app/loaders.h"
#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"

namespace velm {
namespace {

const char* const kKeywords[] = {
    "begin",          "end",         "forms",     "labels",   "checks",   "textboxes", "pictures",
    "focus",          "x",           "y",         "caption",  "text",     "multiline", "numlineslocked",
    "multiparagraph", "isnumber",    "charset",   "maxlen",   "width",    "height",    "maxval",
    "minval",         "selstart",    "sellength", "imageon",  "imageoff", "function",  "selectedcolor",
    "normalcolor",    "pickedcolor", "value",     "capswords"};
const char* const kNames[] = {"def", "form",    "label",      "text",       "picture",   "check",
                              "",    "textbox", "buttonnext", "buttonprev", "buttonquit"};

struct Fuzzer {
    explicit Fuzzer(unsigned seed) : rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return below(100) < percent; }
    char byte() { return static_cast<char>(1 + below(255)); }  // no zero bytes

    std::string number() {
        switch (below(12)) {
            // append: GCC 12 at -O2 takes "x" + string for an overlapping copy (-Wrestrict)
            case 0: return std::string("-").append(std::to_string(below(100)));
            case 1: return std::to_string(below(100)) + "." + std::to_string(below(100));
            case 2: return std::to_string(below(10)) + "e" + std::to_string(below(40) - 20);
            case 3:
                return std::string(static_cast<std::size_t>(1 + below(30)),
                                   static_cast<char>('0' + below(10)));
            case 4: return std::to_string(below(70000) - 35000);
            case 5: return "";
            case 6: return std::string(1, byte());
            default: return std::to_string(below(12));
        }
    }
    // Counts stay small mostly: a full-size table is slow to make.
    std::string count() { return chance(2) ? number() : std::to_string(below(25) - 3); }

    std::string text() {
        std::string s;
        const int n = chance(5) ? 300 : below(12);
        for (int i = 0; i < n; ++i) s += chance(70) ? static_cast<char>('a' + below(26)) : byte();
        return s;
    }

    std::string item() {
        std::string s = kKeywords[below(std::size(kKeywords))];
        if (chance(10)) return s;
        s += ' ';
        if (s == "forms " || s == "labels " || s == "checks " || s == "textboxes " || s == "pictures ")
            return s + count();
        if (s == "begin " || s == "end " || s == "focus " || s == "function ")
            return s + kNames[below(std::size(kNames))] + (chance(70) ? number() : "");
        if (s == "caption " || s == "charset " || (s == "text " && chance(50)))
            return s + (chance(90) ? "'" : "") + text() + (chance(80) ? "'" : "");
        return s + number();
    }

    std::string mutated(std::string s) {
        const int edits = 1 + below(3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at =
                s.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(s.size())));
            switch (below(6)) {
                case 0: s.insert(at, 1, byte()); break;
                case 1:
                    if (!s.empty()) s.erase(at, 1);
                    break;
                case 2:  // case flip
                    if (!s.empty() && std::isalpha(static_cast<unsigned char>(s[at])))
                        s[at] = static_cast<char>(s[at] ^ 0x20);
                    break;
                case 3: s.insert(at, 1, "'\" ,"[below(4)]); break;
                case 4: s = std::string(" ").append(s); break;
                default: s += s; break;
            }
        }
        return s;
    }

    std::vector<std::string> script(const std::vector<std::string>& embedded) {
        std::vector<std::string> items;
        if (chance(50)) {
            items = embedded;
            const int edits = 1 + below(12);
            for (int e = 0; e < edits && !items.empty(); ++e) {
                const auto at = static_cast<std::size_t>(below(static_cast<int>(items.size())));
                switch (below(5)) {
                    case 0: items.erase(items.begin() + static_cast<long>(at)); break;
                    case 1: items.insert(items.begin() + static_cast<long>(at), item()); break;
                    case 2: items.insert(items.begin() + static_cast<long>(at), items[at]); break;
                    default: items[at] = mutated(items[at]); break;
                }
            }
        } else {
            items.push_back(chance(90) ? "begin def" : item());
            const int n = below(200);
            for (int i = 0; i < n; ++i) items.push_back(chance(10) ? mutated(item()) : item());
        }
        return items;
    }

    // Items joined into records the way the store splits them: quoted or
    // bare, a few to a record, so commas and quotes inside items cut them up.
    std::vector<std::string> records(const std::vector<std::string>& items) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < items.size();) {
            std::string record;
            const int n = 1 + below(6);
            for (int k = 0; k < n && i < items.size(); ++k, ++i) {
                if (k > 0) record += chance(90) ? "," : ", ";
                record += chance(85) ? '"' + items[i] + '"' : items[i];
            }
            out.push_back(record.substr(0, 65535));
        }
        return out;
    }

    std::mt19937 rng;
};

template <typename T>
void ExpectSized(const std::vector<T>& table, std::int16_t count, const char* what) {
    EXPECT_GE(count, 0) << what;
    if (table.empty()) {
        EXPECT_EQ(count, 0) << what << ": no table, yet a count";
    } else {
        EXPECT_EQ(table.size(), static_cast<std::size_t>(count) + 1) << what;
    }
}

bool HasZero(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

// Texts of entries 1..count start as blanks and only ever take padded
// values, so they never hold a zero byte (the scripts hold none).
template <typename T, std::size_t N>
void ExpectFilled(const std::vector<T>& table, FixedText<N> T::*field, const char* what) {
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_FALSE(HasZero((table[i].*field).view())) << what << " " << i;
}

void ExpectConsistent(const FormTables& f) {
    ExpectSized(f.formFocus, f.formCount, "forms");
    ExpectSized(f.labels, f.labelCount, "labels");
    ExpectSized(f.textBoxes, f.textBoxCount, "text boxes");
    ExpectSized(f.pictures, f.pictureCount, "pictures");
    ExpectSized(f.checks, f.checkCount, "check boxes");
    EXPECT_LE(f.textBoxCount + f.pictureCount + f.checkCount, 32767);
    EXPECT_EQ(f.longTexts.size(), f.textBoxes.size());
    for (const std::string& t : f.longTexts) EXPECT_TRUE(t.empty());
    ExpectFilled(f.labels, &Label::caption, "label");
    ExpectFilled(f.checks, &CheckBox::caption, "check box");
    ExpectFilled(f.textBoxes, &TextBox::text, "text box");
    for (const TextBox& b : f.textBoxes) {
        const std::string_view c = b.charset.view();
        EXPECT_TRUE(c == std::string(250, '\0') || !HasZero(c));  // never set, or set whole
    }
}

std::vector<std::string> EmbeddedItems() {
    DataStore store;
    restore(store, kFormScriptRecord);
    std::vector<std::string> items;
    while (!AtEnd(store)) items.push_back(readText(store));
    return items;
}

TEST(FormScriptFuzz, RandomAndMutatedScripts) {
    test::Machine machine;
    App& app = *machine.app;
    LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets);
    const std::vector<std::string> embedded = EmbeddedItems();
    ASSERT_EQ(embedded.size(), static_cast<std::size_t>(std::end(kDataBlocks)[-1].values));

    for (unsigned seed = 1; seed <= 2000; ++seed) {
        Fuzzer fuzz(seed);
        const std::vector<std::string> texts = fuzz.records(fuzz.script(embedded));
        std::vector<DataRecord> records;
        for (std::size_t i = 0; i < texts.size(); ++i)
            records.push_back({static_cast<DataRecordId>(kFormScriptRecord + i), texts[i].data(),
                               static_cast<std::uint16_t>(texts[i].size())});
        app.store.records = records;
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        app.store.records = {};
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectConsistent(app.forms);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace velm

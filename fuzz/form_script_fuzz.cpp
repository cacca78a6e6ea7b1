// The form script parser on raw records (one a line): it takes anything, and
// the tables it leaves agree with their counts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "fuzz_support.h"

namespace {

using velm::fuzz::Check;

template <typename T>
void CheckSized(const std::vector<T>& table, std::int16_t count) {
    Check(count >= 0, "counts are not negative");
    Check(table.empty() ? count == 0 : table.size() == static_cast<std::size_t>(count) + 1,
          "a table holds entries 0..count");
}

template <typename T, std::size_t N>
void CheckNoZero(const std::vector<T>& table, velm::FixedText<N> T::*field) {
    for (std::size_t i = 1; i < table.size(); ++i)
        Check((table[i].*field).view().find('\0') == std::string_view::npos, "texts are blank-padded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static velm::fuzz::LoadedMachine loaded(false);  // for the image offsets

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<velm::DataRecord> records;
    for (std::size_t start = 0; start < input.size() && records.size() < 4000;) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::size_t length = std::min<std::size_t>(end - start, 65535);
        records.push_back({static_cast<velm::DataRecordId>(velm::kFormScriptRecord + records.size()),
                           input.data() + start, static_cast<std::uint16_t>(length)});
        start = end + 1;
    }
    velm::FormTables f;
    velm::DataStore store;
    store.records = records;
    velm::FormScriptParser(f, store, loaded.machine.app->assets.imageOffsets);

    CheckSized(f.formFocus, f.formCount);
    CheckSized(f.labels, f.labelCount);
    CheckSized(f.textBoxes, f.textBoxCount);
    CheckSized(f.pictures, f.pictureCount);
    CheckSized(f.checks, f.checkCount);
    Check(f.longTexts.size() == f.textBoxes.size(), "a long text per text box");
    if (input.find('\0') == std::string_view::npos) {  // else a text may hold what was given
        CheckNoZero(f.labels, &velm::Label::caption);
        CheckNoZero(f.checks, &velm::CheckBox::caption);
        CheckNoZero(f.textBoxes, &velm::TextBox::text);
    }
    return 0;
}

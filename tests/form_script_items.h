// Runs the form script parser over a script given as a list of items.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loaders.h"
#include "data/record_ids.h"
#include "forms/form_script_parser.h"
#include "test_machine.h"

namespace velm::test {

// One record per item, ids from the script's first record on. Items go in
// double quotes; one holding a double quote is stored bare, so it must hold
// no comma and start with neither a blank nor a double quote.
struct ScriptRecords {
    explicit ScriptRecords(const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            const bool bare = item.find('"') != std::string::npos;
            if (bare && (item.find(',') != std::string::npos || item.front() == ' ' || item.front() == '"'))
                ADD_FAILURE() << "item cannot be stored: " << item;
            texts.push_back(bare ? item : '"' + item + '"');
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            records.push_back({static_cast<DataRecordId>(kFormScriptRecord + i), texts[i].c_str(),
                               static_cast<std::uint16_t>(texts[i].size())});
    }
    std::vector<std::string> texts;
    std::vector<DataRecord> records;
};

// Image offsets come from the embedded images, as at start-up; the script
// from the given items.
struct ScriptRun {
    ScriptRun() { LoadImages(app.store, app.assets.imageStore, app.assets.imageOffsets); }

    const FormTables& parse(const std::vector<std::string>& items) {
        const ScriptRecords script(items);
        app.store.records = script.records;
        FormScriptParser(app.forms, app.store, app.assets.imageOffsets);
        app.store.records = {};
        return app.forms;
    }

    Machine machine;
    App& app = *machine.app;
};

}  // namespace velm::test

#include "data/data_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/record_ids.h"

namespace velm {
namespace {

DataStore StoreOf(std::span<const DataRecord> records) {
    DataStore store;
    store.records = records;
    return store;
}

TEST(DataStore, ValueSyntax) {
    static const DataRecord records[] = {
        {1, "12, 34,\"a, b \",plain,\"\"", 24},
        {2, "last", 4},
    };
    DataStore store = StoreOf(records);
    restore(store, 1);
    EXPECT_EQ(readInt(store), 12);
    EXPECT_EQ(readInt(store), 34);        // blank after the comma skipped
    EXPECT_EQ(readText(store), "a, b ");  // quoted: commas and blanks kept
    EXPECT_EQ(readText(store), "plain");
    EXPECT_EQ(readText(store), "");      // the empty quoted value is a value
    EXPECT_EQ(readText(store), "last");  // the boundary is invisible
    EXPECT_THROW(readText(store), OutOfData);
    EXPECT_THROW(readInt(store), OutOfData);  // and stays at the end
}

TEST(DataStore, ReadsCrossRecordsWithoutRestore) {
    DataStore store;
    restore(store, 16844);
    for (int i = 0; i < 4; ++i) readInt(store);  // the four values of 16844
    EXPECT_EQ(readText(store), "abcdefghijklmnopqrstuvwxyz0123456789.!?/\\@&*()[]+-=|_~");
}

TEST(DataStore, EmptyQuotedValueEndsTheLogo) {
    DataStore store;
    restore(store, 17032);
    EXPECT_FALSE(readText(store).empty());
    EXPECT_EQ(readText(store), "");
    EXPECT_TRUE(readText(store).size() > 0);  // on into the button images
}

// The script block's own table entry, the last of the store.
const DataBlock& ScriptBlock() {
    const DataBlock& last = std::end(kDataBlocks)[-1];
    EXPECT_EQ(last.first, kFormScriptRecord);
    return last;
}

TEST(DataStore, QuotedCommaInScriptItem) {
    DataStore store;
    restore(store, kFormScriptRecord);
    std::string item;
    while (!AtEnd(store) && item.find("distros") == std::string::npos) item = readText(store);
    EXPECT_EQ(item, "caption 'distros, if any:'");
}

TEST(DataStore, OutOfDataAfterTheScript) {
    DataStore store;
    restore(store, kFormScriptRecord);
    for (int i = 0; i < ScriptBlock().values; ++i) readText(store);
    EXPECT_THROW(readText(store), OutOfData);
    EXPECT_THROW(readText(store), OutOfData);
    try {
        readInt(store);
    } catch (const OutOfData& e) {
        EXPECT_STREQ(e.what(), "Out of DATA");
        EXPECT_EQ(OutOfData::kErrorCode, 4);
    }
}

TEST(DataStore, RestoreToUnknownIdReadsNothing) {
    DataStore store;
    restore(store, static_cast<DataRecordId>(ScriptBlock().last + 1));
    EXPECT_THROW(readText(store), OutOfData);
}

// Every block holds exactly the values the generator gave it, read by the
// store's own reader, its ids follow on, and every restore target is the
// first record of its block.
TEST(DataStore, BlockExtents) {
    DataRecordId next = kDataRecords[0].id;
    for (const DataBlock& b : kDataBlocks) {
        EXPECT_EQ(b.first, next) << "blocks follow on";
        next = static_cast<DataRecordId>(b.last + 1);
    }
    ASSERT_EQ(kDataRecordCount, static_cast<std::size_t>(next - kDataRecords[0].id));
    for (std::size_t i = 0; i < kDataRecordCount; ++i)
        ASSERT_EQ(kDataRecords[i].id, kDataRecords[0].id + i) << "ids are consecutive";

    for (const DataBlock& b : kDataBlocks) {
        DataStore store;
        restore(store, b.first);
        int count = 0;
        const std::size_t end = static_cast<std::size_t>(b.last - kDataRecords[0].id + 1);
        while (!AtEnd(store) && store.record < end) {
            readText(store);
            ++count;
        }
        EXPECT_EQ(count, b.values) << "block " << b.first << "-" << b.last;
    }
    for (const DataRecordId target : kNamedRecords) {
        const bool isBlockStart = std::any_of(std::begin(kDataBlocks), std::end(kDataBlocks),
                                              [&](const DataBlock& b) { return b.first == target; });
        EXPECT_TRUE(isBlockStart) << target;
    }
}

// The records as the program was made with them: where each block starts,
// which the restores name, and the size of every block before the form
// script (whose own extent its test pins, tests/data_form_script_test.cpp).
TEST(DataStore, TheRecordsBeforeTheScriptAsMade) {
    EXPECT_EQ(kDataRecords[0].id, 16817);
    const DataRecordId named[] = {kFontRecord,          kPalettesRecord,    kLogoRecord,
                                  kButtonImagesRecord,  kClosingFontRecord, kClosingLayoutRecord,
                                  kClosingScreenRecord, kFormScriptRecord};
    const DataRecordId made[] = {16817, 16908, 16971, 17033, 17189, 17221, 17230, 17300};
    for (std::size_t i = 0; i < std::size(made); ++i) EXPECT_EQ(named[i], made[i]);
    const DataBlock before[] = {{16817, 16844, 100}, {16845, 16907, 2137}, {16908, 16970, 1536},
                                {16971, 17032, 63},  {17033, 17188, 7512}, {17189, 17220, 852},
                                {17221, 17229, 193}, {17230, 17299, 1920}};
    ASSERT_EQ(std::size(kDataBlocks), std::size(before) + 1);
    for (std::size_t i = 0; i < std::size(before); ++i) {
        EXPECT_EQ(kDataBlocks[i].first, before[i].first);
        EXPECT_EQ(kDataBlocks[i].last, before[i].last);
        EXPECT_EQ(kDataBlocks[i].values, before[i].values);
    }
}

TEST(DataStore, NoValueHoldsADoubleQuote) {
    for (std::size_t i = 0; i < kDataRecordCount; ++i) {
        DataStore store;
        restore(store, kDataRecords[i].id);
        const std::size_t record = store.record;
        while (!AtEnd(store) && store.record == record)
            EXPECT_EQ(readText(store).find('"'), std::string::npos) << kDataRecords[i].id;
    }
}

}  // namespace
}  // namespace velm

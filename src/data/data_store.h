// Reads the embedded records like a tape: one shared read position, record
// boundaries invisible to the reader.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "data/data_records.h"

namespace velm {

// A read past the last value ("Out of DATA", error code 4).
struct OutOfData : std::runtime_error {
    static constexpr int kErrorCode = 4;
    OutOfData() : std::runtime_error("Out of DATA") {}
};

struct DataStore {
    std::span<const DataRecord> records{kDataRecords, kDataRecordCount};
    std::size_t record = 0;  // index into records of the next value
    std::size_t offset = 0;  // character offset of the next value in that record
};

// The next read takes the first value of record `id`. Unknown ids leave the
// position at the end, so the next read raises OutOfData.
void restore(DataStore& store, DataRecordId id);

// Next value as text (the text between the quotes for a quoted value).
std::string readText(DataStore& store);

// Next value as a signed 16-bit integer.
std::int16_t readInt(DataStore& store);

// True when no value is left.
bool AtEnd(const DataStore& store);

}  // namespace velm

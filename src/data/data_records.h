// The program's embedded records, generated at build time from src/data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velm {

using DataRecordId = std::uint16_t;

struct DataRecord {
    DataRecordId id;
    const char* text;  // comma-separated values, code page 437
    std::uint16_t length;
};

extern const DataRecord kDataRecords[];
extern const std::size_t kDataRecordCount;

}  // namespace velm

#include "data/data_store.h"

#include <algorithm>

namespace velm {

void restore(DataStore& store, DataRecordId id) {
    const auto it = std::lower_bound(store.records.begin(), store.records.end(), id,
                                     [](const DataRecord& r, DataRecordId v) { return r.id < v; });
    store.record = (it != store.records.end() && it->id == id)
                       ? static_cast<std::size_t>(it - store.records.begin())
                       : store.records.size();
    store.offset = 0;
}

bool AtEnd(const DataStore& store) {
    return store.record >= store.records.size();
}

std::string readText(DataStore& store) {
    if (AtEnd(store)) throw OutOfData();
    const DataRecord& rec = store.records[store.record];
    std::size_t pos = store.offset;
    while (pos < rec.length && rec.text[pos] == ' ') ++pos;  // blanks after a comma

    std::string value;
    std::size_t next;
    if (pos < rec.length && rec.text[pos] == '"') {
        std::size_t close = pos + 1;
        while (close < rec.length && rec.text[close] != '"') ++close;
        value.assign(rec.text + pos + 1, close - pos - 1);
        next = close + 1;
        while (next < rec.length && rec.text[next] != ',') ++next;
    } else {
        next = pos;
        while (next < rec.length && rec.text[next] != ',') ++next;
        value.assign(rec.text + pos, next - pos);
    }

    if (next < rec.length) {
        store.offset = next + 1;  // past the comma
    } else {
        ++store.record;
        store.offset = 0;
    }
    return value;
}

std::int16_t readInt(DataStore& store) {
    const std::string value = readText(store);
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    std::uint16_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = static_cast<std::uint16_t>(result * 10 + (value[i] - '0'));
    if (negative) result = static_cast<std::uint16_t>(-result);
    return static_cast<std::int16_t>(result);
}

}  // namespace velm

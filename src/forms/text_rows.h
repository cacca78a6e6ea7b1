// The rows a multi-line box's text is word-wrapped into, kept with the text
// they were made from so that the next drawing lays out only what changed.
#pragma once

#include <string>
#include <vector>

namespace velm {

// A piece of the text shown on one row. A row that ended at a blank it does
// not show (a row break blank) says so: that blank still belongs to it.
struct Row {
    int start = 0;
    int length = 0;
    bool breakBlank = false;
    bool operator==(const Row&) const = default;
};

// `rows` wrap `text` at `limit` characters a row; no rows: nothing laid out yet.
struct TextRows {
    std::string text;
    int limit = 0;
    std::vector<Row> rows;
};

}  // namespace velm

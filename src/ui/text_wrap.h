// Word wrap of a multi-line box's text: its rows, the row of a position, and
// the rows laid out again after an edit from the edited row on only.
#pragma once

#include <string_view>
#include <vector>

#include "forms/text_rows.h"

namespace velm {

// Row (from 1) and column (from 0) of a text position.
struct RowPlace {
    int row = 1;
    int column = 0;
};

// Word-wraps `text` into rows of at most `limit` characters; paragraph
// breaks (character 13) belong to no row. Never returns an empty list.
std::vector<Row> WrapRows(std::string_view text, int limit);

// The first row that can hold position p: a position right after a row break
// blank stays at the end of the row above.
RowPlace PlaceInRows(const std::vector<Row>& rows, int p);

// The rows of `text` as WrapRows makes them, from those kept in `laid`: the
// rows before an edit stay, the rows after it once they line up with the
// old ones again are the old ones moved, and only those between are wrapped.
const std::vector<Row>& LayOutRows(TextRows& laid, std::string_view text, int limit);

}  // namespace velm

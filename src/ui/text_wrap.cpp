#include "ui/text_wrap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace velm {

namespace {

constexpr char kParagraphBreak = '\r';

// Emits the rows from `begin` on, which must start a row, until `emit` says
// stop. A row is made by what follows its start alone: a row starting
// inside a paragraph (or a cut word) wraps as the paragraph did there. A
// word ends at a blank, a paragraph break or the end of the text, so no
// search runs ahead of the rows made.
template <typename Emit>
void WrapFrom(std::string_view text, int begin, int limit, Emit&& emit) {
    const int size = static_cast<int>(text.size());
    Row row{begin, 0, false};
    bool first = true;
    bool more = true;
    // A word or a piece of a cut word; `separator` is 1 when a blank stands before it.
    auto add = [&](int start, int length, int separator) {
        if (first) {
            row = Row{start, length, false};
            first = false;
        } else if (row.length + separator + length <= limit) {
            row.length += separator + length;
        } else {
            row.breakBlank = separator == 1;
            more = emit(row);
            row = Row{start, length, false};
        }
    };
    int word = begin;
    for (;;) {
        int blank = word;
        while (blank < size && text[static_cast<std::size_t>(blank)] != ' ' &&
               text[static_cast<std::size_t>(blank)] != kParagraphBreak)
            ++blank;
        const int length = blank - word;
        if (length <= limit) {
            add(word, length, 1);
        } else {
            for (int k = 0; k < length && more; k += limit)
                add(word + k, std::min(limit, length - k), k == 0 ? 1 : 0);
        }
        if (!more || blank == size) break;
        if (text[static_cast<std::size_t>(blank)] == kParagraphBreak) {
            if (!emit(row)) return;
            first = true;  // the next paragraph's first word starts its row
        }
        word = blank + 1;
    }
    if (more) emit(row);
}

// How many characters two texts share at their start.
std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (const std::size_t block : {std::size_t{1024}, std::size_t{32}, std::size_t{1}})
        while (i + block <= n && std::memcmp(a.data() + i, b.data() + i, block) == 0) i += block;
    return i;
}

// How many characters two texts share at their end.
std::size_t CommonSuffix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (const std::size_t block : {std::size_t{1024}, std::size_t{32}, std::size_t{1}})
        while (i + block <= n &&
               std::memcmp(a.data() + a.size() - i - block, b.data() + b.size() - i - block, block) == 0)
            i += block;
    return i;
}

}  // namespace

std::vector<Row> WrapRows(std::string_view text, int limit) {
    TextRows laid;
    LayOutRows(laid, text, limit);
    return std::move(laid.rows);
}

// Row ends (with their break blank) never decrease: the first that reaches p.
RowPlace PlaceInRows(const std::vector<Row>& rows, int p) {
    const auto at = std::partition_point(rows.begin(), rows.end(), [p](const Row& r) {
        return p > r.start + r.length + (r.breakBlank ? 1 : 0);
    });
    if (at == rows.end()) return {static_cast<int>(rows.size()), p - rows.back().start};
    return {static_cast<int>(at - rows.begin()) + 1, p - at->start};
}

// A row break depends on the text up to the end of the next row's first word,
// or its first `limit` characters: the rows before the last row that starts
// that far before the edit stay as they were, and it still starts a row.
// Without rows kept (or for another width) every row is wrapped.
const std::vector<Row>& LayOutRows(TextRows& laid, std::string_view text, int limit) {
    limit = std::max(limit, 1);  // a row takes at least one character
    std::vector<Row>& rows = laid.rows;
    if (laid.limit != limit) rows.clear();
    laid.limit = limit;
    const std::string_view old = laid.text;
    const bool kept = !rows.empty();
    if (kept && old == text) return rows;
    const std::size_t prefix = kept ? CommonPrefix(old, text) : 0;
    const std::size_t suffix = kept ? CommonSuffix(old.substr(prefix), text.substr(prefix)) : 0;
    const int changeEnd = static_cast<int>(text.size() - suffix);  // in the new text
    const int delta = static_cast<int>(text.size()) - static_cast<int>(old.size());

    const auto stay = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) {
        return r.start + limit + 1 <= static_cast<int>(prefix);
    });
    const auto from = stay == rows.begin() ? stay : stay - 1;
    // Past the edit, a row that starts where an old row starts moved is that
    // row, and so is every row after it.
    std::vector<Row> fresh;
    auto oldRow = from;
    bool linedUp = false;
    WrapFrom(text, from == rows.end() ? 0 : from->start, limit, [&](const Row& row) {
        while (oldRow != rows.end() && oldRow->start + delta < row.start) ++oldRow;
        if (row.start >= changeEnd && oldRow != rows.end() && oldRow->start + delta == row.start) {
            linedUp = true;
            return false;
        }
        fresh.push_back(row);
        return true;
    });
    if (!linedUp) oldRow = rows.end();
    for (auto moved = oldRow; moved != rows.end(); ++moved) moved->start += delta;
    rows.insert(rows.erase(from, oldRow), fresh.begin(), fresh.end());
    if (kept)
        laid.text.replace(prefix, old.size() - suffix - prefix, text.substr(prefix, changeEnd - prefix));
    else
        laid.text.assign(text);
    return rows;
}

}  // namespace velm

#!/usr/bin/env python3
"""Builds the program's embedded data records from the readable sources.

usage: gen_store.py SOURCE_DIR OUT.cpp OUT_IDS.h

Each block of records has its own source file and reader below, in the
store's order: a block holds the records its reader makes, with as many
values as its source gives, from the id after the previous block's last on
(FIRST_ID for the first). The blocks the program reads from by name get a
named constant in OUT_IDS.h, beside the table of every block's ids and
values, which tests read.
"""
import os
import sys

# The id of the store's first record.
FIRST_ID = 16817
# (reader, constant name or None, what the program reads there)
BLOCKS = []


def block(name=None, about=None):
    def register(reader):
        BLOCKS.append((reader, name, about))
        return reader
    return register


def text(s):
    if '"' in s:
        raise ValueError(f"a value may not hold a double quote: {s!r}")
    return ("text", s)


def split_evenly(values, records):
    """Spreads a value list over a number of records, none of them empty."""
    if len(values) < records:
        raise ValueError("fewer values than records")
    out, start = [], 0
    for i in range(records):
        end = (len(values) * (i + 1)) // records
        out.append(values[start:end])
        start = end
    return out


def source_lines(src, name):
    with open(os.path.join(src, name), encoding="utf-8") as f:
        return [l.rstrip("\n") for l in f]


def content_lines(src, name):
    """Lines without ';' comments and blank lines."""
    return [l for l in source_lines(src, name) if l.strip() and not l.lstrip().startswith(";")]


def pixel_rows(rows, legend, width):
    values = []
    for r in rows:
        if len(r) != width:
            raise ValueError(f"row {r!r} is not {width} wide")
        values.extend(legend[c] for c in r)
    return values


@block("kFontRecord", "the logo's cell patterns, then the form font's alphabet and glyphs")
def shade_patterns(src):
    lines = content_lines(src, "shade_patterns.txt")
    codes = [i for i, l in enumerate(lines) if l.strip().isdigit()]
    records = [[len(codes)]]
    for i in codes:
        records.append([int(lines[i])])
        for row in lines[i + 1:i + 9]:
            records.append([1 if c == "#" else 0 for c in row.strip()])
    return records


@block()
def text_font(src):
    lines = content_lines(src, "text_font.txt")
    first, second = lines[0].split(" ", 1)[1], lines[1].split(" ", 1)[1]
    records = [[text(first)], [text(second)]]
    glyphs = lines[2:]
    for i in range(0, len(glyphs), 8):
        rows = [r.strip() for r in glyphs[i + 1:i + 8]]
        records.append(pixel_rows(rows, {"#": 1, ".": 0}, 5))
    return records


BASE_COLOURS = [
    (0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
    (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
    (63, 21, 63), (63, 63, 21), (63, 63, 63)]


def form_palette():
    entries = []
    for f in range(16):
        for b in range(16):
            if f and not b:
                entries.append(BASE_COLOURS[f])
            else:
                entries.append(tuple((65 * BASE_COLOURS[f][c] + 35 * BASE_COLOURS[b][c]) // 100
                                     for c in range(3)))
    return entries


def hue_ring(low, ramp, high):
    """24 hues, blue round to blue: the runs of the 256-colour mode's default table."""
    up, down = ramp, ramp[::-1]
    ring = []
    ring += [(low if i == 0 else up[i - 1], low, high) for i in range(4)]      # blue to magenta
    ring += [(high, low, high)]
    ring += [(high, low, down[i]) for i in range(3)]                            # magenta to red
    ring += [(high, low if i == 0 else up[i - 1], low) for i in range(4)]      # red to yellow
    ring += [(high, high, low)]
    ring += [(down[i], high, low) for i in range(3)]                            # yellow to green
    ring += [(low, high, low if i == 0 else up[i - 1]) for i in range(4)]      # green to cyan
    ring += [(low, high, high)]
    ring += [(low, down[i], high) for i in range(3)]                            # cyan to blue
    return ring


def logo_palette():
    entries = list(BASE_COLOURS)
    entries += [(g, g, g) for g in (0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63)]
    for low, mid, high in (
            ((0, 16, 31, 47, 63), (31, 39, 47, 55, 63), (45, 49, 54, 58, 63)),
            ((0, 7, 14, 21, 28), (14, 17, 21, 24, 28), (20, 22, 24, 26, 28)),
            ((0, 4, 8, 12, 16), (8, 10, 12, 14, 16), (11, 12, 13, 15, 16))):
        for steps in (low, mid, high):
            entries += hue_ring(steps[0], steps[1:4], steps[4])
    entries += [(0, 0, 0)] * 8
    assert len(entries) == 256
    return entries


@block("kPalettesRecord", "the form palette, then the logo palette")
def palettes(src):
    form = [v for e in form_palette() for v in e]
    logo = [v for e in logo_palette() for v in e]
    return split_evenly(form, 32) + split_evenly(logo, 31)


@block("kLogoRecord", "the logo's ANSI texts, up to an empty one")
def ansi_logo(src):
    with open(os.path.join(src, "logo.ans"), "rb") as f:
        data = f.read()
    pieces = data.decode("latin-1").replace("\r\n", "\n").split("\n")
    if pieces and pieces[-1] == "":
        pieces.pop()
    records = [[text(p)] for p in pieces]
    records[-1].append(text(""))
    return records


def legend_of(line):
    """'legend .=0 a=10 ...' -> {'.': 0, 'a': 10}."""
    return {k: int(v) for k, v in (w.split("=") for w in line.split()[1:])}


@block("kButtonImagesRecord", "the six button images")
def button_images(src):
    lines = content_lines(src, "buttons.txt")
    legend = legend_of(lines[0])
    values, i = [], 1
    while i < len(lines):
        _, _number, w, h = lines[i].split()
        w, h = int(w), int(h)
        values += [w, h] + pixel_rows(lines[i + 1:i + 1 + h], legend, w)
        i += 1 + h
    return split_evenly(values, 156)


CLOSING_GLYPH_SIZES = range(1, 11)
SCREEN_WIDTH, SCREEN_HEIGHT = 320, 200


def closing_font(src):
    """(alphabet, {char: (rows, descent)}) from closing_font.txt: per glyph a
    line "glyph C D" (D rows hang below the base line), then its rows."""
    glyphs, order = {}, []
    for line in content_lines(src, "closing_font.txt"):
        if line.startswith("glyph "):
            _, ch, descent = line.split(" ")
            if len(ch) != 1 or ch in glyphs or ch == '"':
                raise ValueError(f"closing font: bad or repeated glyph {ch!r}")
            order.append(ch)
            glyphs[ch] = ([], int(descent))
        else:
            glyphs[order[-1]][0].append(line.strip())
    for ch, (rows, descent) in glyphs.items():
        if len(rows) not in CLOSING_GLYPH_SIZES or len(rows[0]) not in CLOSING_GLYPH_SIZES:
            raise ValueError(f"closing font: glyph {ch!r} is not 1 to 10 pixels wide and high")
        if not 0 <= descent < len(rows):
            raise ValueError(f"closing font: glyph {ch!r} hangs too far below the base line")
    return "".join(order), glyphs


@block("kClosingFontRecord", "the closing message's font")
def closing_font_block(src):
    alphabet, glyphs = closing_font(src)
    values = [text(alphabet)]
    for ch in alphabet:
        rows, _ = glyphs[ch]
        values += [len(rows[0]), len(rows)] + pixel_rows(rows, {"#": 255, ".": 0}, len(rows[0]))
    if 4 * len(alphabet) + sum(len(r) * len(r[0]) for r, _ in glyphs.values()) > 2004:
        raise ValueError("closing font: more than the 2,004 bytes of its image area")
    return split_evenly(values, 32)


def closing_message(src):
    """The message lines of closing_layout.txt as (kind, x, base line, text),
    and the glyph and word spacing."""
    lines, spacing = [], None
    for line in content_lines(src, "closing_layout.txt"):
        kind, rest = line.split(" ", 1)
        if kind == "spacing":
            spacing = tuple(int(v) for v in rest.split())
            continue
        if kind not in ("line", "address"):
            raise ValueError(f"closing layout: unknown line {line!r}")
        x, base, message = rest.split(" ", 2)
        lines.append((kind, int(x), int(base), message))
    if spacing is None or [k for k, *_ in lines].count("address") != 1:
        raise ValueError("closing layout: needs its spacing and exactly one address line")
    return lines, spacing


def submission_address(src):
    lines, _ = closing_message(src)
    address = next(message for kind, _, _, message in lines if kind == "address")
    if " " in address or not all(33 <= ord(c) < 127 and c != '"' for c in address):
        raise ValueError(f"closing layout: {address!r} is not a plain address")
    return address


@block("kClosingLayoutRecord", "where each glyph of the closing message goes")
def closing_layout(src):
    """Places every glyph of the message: glyphs a column apart, words as
    wide as the spacing says, each glyph standing on its line's base line."""
    alphabet, glyphs = closing_font(src)
    lines, (glyph_gap, word_gap) = closing_message(src)
    values = []
    for _, x, base, message in lines:
        previous = " "
        for ch in message:
            if ch == " ":
                x += word_gap
            else:
                if ch not in glyphs:
                    raise ValueError(f"closing layout: no glyph for {ch!r}")
                rows, descent = glyphs[ch]
                x += 0 if previous == " " else glyph_gap
                y = base - (len(rows) - descent) + 1
                if x < 0 or y < 0 or x + len(rows[0]) > SCREEN_WIDTH or y + len(rows) > SCREEN_HEIGHT:
                    raise ValueError(f"closing layout: {ch!r} at {x},{y} leaves the screen")
                values += [text(ch), x, y]
                x += len(rows[0])
            previous = ch
    values.append(text("end"))
    return split_evenly(values, 9)


@block("kClosingScreenRecord", "rows 5 to 16 of the closing text screen")
def closing_screen(src):
    """Rows 5 to 16 of the text screen: per row its characters between bars,
    as they show, then its attributes as legend letters between bars."""
    lines = content_lines(src, "closing_screen.txt")
    if not lines[0].startswith("attributes "):
        raise ValueError("closing screen: the attribute legend comes first")
    legend = {k: int(v, 16) for k, v in (w.split("=") for w in lines[0].split()[1:])}
    rows = [l.strip() for l in lines[1:]]
    if len(rows) != 24 or not all(len(r) == 82 and r[0] == r[-1] == "|" for r in rows):
        raise ValueError("closing screen: 12 rows of 80 characters and 80 attributes, between bars")
    values = []
    for glyph_row, attr_row in zip(rows[0::2], rows[1::2]):
        for c, a in zip(glyph_row[1:-1].encode("cp437"), attr_row[1:-1]):
            values += [c, legend[a]]
    return split_evenly(values, 70)


@block("kFormScriptRecord", "the form script")
def form_script(src):
    records = []
    for line in content_lines(src, "form_script.txt"):
        items = [part.strip() for part in line.split('",')]
        records.append([text(i.strip().strip('"')) for i in items])
    return records


def c_literal(s):
    out = []
    for ch in s.encode("latin-1"):
        if ch in (34, 92) or ch < 32 or ch > 126 or ch == 63:
            out.append(f"\\{ch:03o}")
        else:
            out.append(chr(ch))
    return '"' + "".join(out) + '"'


def render_value(v):
    if isinstance(v, tuple):
        return '"' + v[1] + '"'
    return str(v)


def read_blocks(src):
    """[(reader, name, about, first id, records)] in the store's order."""
    blocks, first = [], FIRST_ID
    for reader, name, about in BLOCKS:
        records = reader(src)
        for offset, values in enumerate(records):
            if not values:
                sys.exit(f"{reader.__name__}: its record {offset + 1} would be empty; "
                         f"its source gave fewer values than its records")
        blocks.append((reader, name, about, first, records))
        first += len(records)
    return blocks


def write_ids(out, blocks):
    lines = ["// Generated by tools/gen_store.py from src/data; do not edit.",
             "#pragma once", "", '#include "data/data_records.h"', "", "namespace velm {", ""]
    for _, name, about, first, _ in blocks:
        if name:
            lines.append(f"// {about[0].upper()}{about[1:]}.")
            lines.append(f"inline constexpr DataRecordId {name} = {first};")
    names = [name for _, name, _, _, _ in blocks if name]
    lines += ["", "// Every id above, for checks that each starts a block.",
              "inline constexpr DataRecordId kNamedRecords[] = {" + ", ".join(names) + "};",
              "", "// Each block's first and last record and how many values it holds, in order.",
              "struct DataBlock {", "    DataRecordId first, last;", "    int values;", "};",
              "inline constexpr DataBlock kDataBlocks[] = {"]
    for _, _, _, first, records in blocks:
        lines.append(f"    {{{first}, {first + len(records) - 1}, {sum(len(r) for r in records)}}},")
    lines += ["};", "", "}  // namespace velm"]
    text = "\n".join(lines) + "\n"
    # Left as it is when nothing in it changed, so that what includes it
    # is not built again for an edit of the data alone.
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    src, out, ids_out = sys.argv[1:4]
    blocks = read_blocks(src)
    write_ids(ids_out, blocks)
    lines = ["// Generated by tools/gen_store.py from src/data; do not edit.",
             '#include "data/data_records.h"', '#include "data/submission_address.h"',
             "namespace velm {",
             "const DataRecord kDataRecords[] = {"]
    for reader, _, _, first, records in blocks:
        for offset, values in enumerate(records):
            body = ",".join(render_value(v) for v in values[:-1])
            last_value = render_value(values[-1])
            # The logo's closing record sets its empty text off with a blank.
            sep = ", " if reader is ansi_logo and len(values) > 1 else ","
            body = (body + sep if body else "") + last_value
            lines.append(f"    {{{first + offset}, {c_literal(body)}, {len(body.encode('latin-1'))}}},")
    lines += ["};", "const std::size_t kDataRecordCount = sizeof kDataRecords / sizeof kDataRecords[0];"]
    lines.append(f"const char kSubmissionAddress[] = {c_literal(submission_address(src))};")
    lines.append("}  // namespace velm")
    with open(out, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

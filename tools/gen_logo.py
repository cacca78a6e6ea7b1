#!/usr/bin/env python3
"""Writes src/data/logo.ans from the cell drawing in tools/logo_drawing.txt.

usage: gen_logo.py [DRAWING [OUT.ans]]

The drawing holds text rows 2 to 16 of the 80 x 25 screen, each as two
lines between bars: the characters as they appear (code page 437 glyphs
written in Unicode) and an ink key per character; 'ink KEY FG BG' lines give
the keys their colours (foreground 0..15, background 0..7). A blank with no
key is not drawn at all: the cursor skips it.

The picture becomes 62 texts, one a line: row 1 resets the colours, rows 2
to 16 are cut into pieces of similar length (a piece that goes on in the next
text saves the cursor at its end and the next one restores it, since every
text is followed by CR LF), rows 17 to 20 are black cells, and a last reset
leaves the cursor on row 22. Only the commands m, C, s and u are used, with
at most three parameters each.
"""
import os
import sys

ESC = "\x1b["
TEXTS = 62
FIRST_ROW, LAST_ROW = 2, 16
BLACK_ROWS = 4
WIDTH = 80
MAX_PARAMS = 3

# ANSI colour number of each colour index 0..7.
ANSI_OF = [0, 4, 2, 6, 1, 5, 3, 7]
FULL, SPACE = 219, 32


def read_drawing(path):
    inks, lines = {}, []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("ink "):
                _, key, fg, bg = line.split(";")[0].split()
                fg, bg = int(fg), int(bg)
                if not (0 <= fg <= 15 and 0 <= bg <= 7):
                    sys.exit(f"ink {key}: foreground 0..15, background 0..7")
                inks[key] = (fg, bg)
            elif line.startswith("|"):
                if len(line) != WIDTH + 2 or not line.endswith("|"):
                    sys.exit(f"not {WIDTH} cells between bars: {line!r}")
                lines.append(line[1:-1])
    rows = LAST_ROW - FIRST_ROW + 1
    if len(lines) != 2 * rows:
        sys.exit(f"{len(lines) // 2} rows drawn, want {rows}")
    grid = []
    for art, keys in zip(lines[0::2], lines[1::2]):
        row = []
        for ch, key in zip(art, keys):
            code = ch.encode("cp437")[0]
            if key == " ":
                if code != SPACE:
                    sys.exit(f"{ch!r} has no ink key")
                row.append(None)
            else:
                if key not in inks:
                    sys.exit(f"unknown ink key {key!r}")
                row.append((code,) + inks[key])
        grid.append(row)
    return grid


class Pen:
    """The renderer's colours, as the texts so far have left them."""

    def __init__(self):
        self.fg, self.bg, self.bold = 7, 0, 0

    def select(self, code, fg, bg):
        """Escape sequences that give `fg` on `bg`, skipping what the glyph does not show."""
        want_fg = None if code == SPACE else fg
        want_bg = None if code == FULL else bg
        params = []
        bold = None if want_fg is None else want_fg >> 3
        if bold == 0 and self.bold == 1:
            params.append(0)
            self.fg, self.bg, self.bold = 7, 0, 0
        if bold == 1 and self.bold == 0:
            params.append(1)
            self.bold = 1
        if want_fg is not None and self.fg != want_fg & 7:
            params.append(30 + ANSI_OF[want_fg & 7])
            self.fg = want_fg & 7
        if want_bg is not None and self.bg != want_bg:
            params.append(40 + ANSI_OF[want_bg])
            self.bg = want_bg
        return "".join(ESC + ";".join(map(str, params[i:i + MAX_PARAMS])) + "m"
                       for i in range(0, len(params), MAX_PARAMS))


def row_tokens(row, pen):
    """A row as pieces that a text may be cut between."""
    tokens, skip = [], 0
    for cell in row:
        if cell is None:
            skip += 1
            continue
        code, fg, bg = cell
        if skip:
            # Blanks on black are cheaper drawn than skipped, up to three.
            if pen.bg == 0 and skip <= 3:
                tokens.extend([" "] * skip)
            else:
                tokens.append(ESC + (str(skip) if skip > 1 else "") + "C")
            skip = 0
        tokens.append(pen.select(code, fg, bg) + chr(code))
    return tokens or [ESC + "C"]  # a text may not be empty: it would end the logo


def split_rows(rows, pieces):
    """Shares `pieces` texts among the rows by their length, then cuts each row."""
    sizes = [sum(len(t) for t in r) for r in rows]
    share = [1] * len(rows)
    for _ in range(pieces - len(rows)):
        i = max(range(len(rows)), key=lambda r: (sizes[r] / share[r], -r))
        share[i] += 1
    texts = []
    for tokens, size, n in zip(rows, sizes, share):
        cut, length, part = [], 0, []
        for t in tokens:
            if part and len(cut) < n - 1 and length + len(t) / 2 > size * (len(cut) + 1) / n:
                cut.append(part)
                part = []
            part.append(t)
            length += len(t)
        cut.append(part)
        if len(cut) != n:
            sys.exit("a row is too short for its share of texts")
        for i, part in enumerate(cut):
            text = "".join(part)
            if i > 0:
                text = ESC + "u" + text
            if i < n - 1:
                text += ESC + "s"
            texts.append(text)
    return texts


def logo_texts(grid):
    pen = Pen()
    rows = [row_tokens(r, pen) for r in grid]
    reset = ESC + "0m"
    head = [reset]
    black = [reset + " " * WIDTH] + [" " * WIDTH] * (BLACK_ROWS - 1)
    tail = [reset]  # its CR LF leaves the cursor on row 22
    texts = head + split_rows(rows, TEXTS - len(head) - len(black) - len(tail)) + black + tail
    assert len(texts) == TEXTS
    return texts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    drawing = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "logo_drawing.txt")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "src", "data", "logo.ans")
    texts = logo_texts(read_drawing(drawing))
    data = "".join(t + "\r\n" for t in texts).encode("latin-1")
    if b'"' in data:
        sys.exit("the logo may not hold a double quote")
    with open(out, "wb") as f:
        f.write(data)
    print(f"{out}: {len(texts)} texts, {sum(len(t) for t in texts)} bytes")


if __name__ == "__main__":
    main()

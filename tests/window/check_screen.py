#!/usr/bin/env python3
"""Checks what a window of the X screen shows, from the screen as an XWD file.

  check_screen.py XWD X Y WIDTH HEIGHT abort

`intro`: the fade from white has begun, so the picture is lit all over.
`abort`: the final text screen after Escape. The 80 x 25 screen must fill
the window at 4:3 (bars elsewhere black), the abort message stand in light
grey on row 18 and nothing else but the closing picture (rows 5 to 16) and
the cursor (row 19) be lit.
"""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"unexpected {bits_per_pixel} bits per pixel")
    start = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    masks = (red_mask, green_mask, blue_mask)

    def pixel(x, y):
        (v,) = struct.unpack_from(order + "I", data, start + y * bytes_per_line + x * 4)
        return tuple((v & m) >> s for m, s in zip(masks, shifts))

    return width, height, pixel


def fit(w, h):
    # The largest 4:3 rectangle, centred (as the window draws it).
    if w * 3 > h * 4:
        pw, ph = h * 4 // 3, h
    else:
        pw, ph = w, w * 3 // 4
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def strip_height(w, h):
    # The help strip below the picture in a window of w x h: two lines of
    # 16-pixel glyphs and their margins, scaled as the window grows (as
    # platform/help_strip.cpp has it).
    scale = max(1, min(4, 1 + (min(w, h * 4 // 3) - 320) // 640))
    return 40 * scale


def main():
    path, wx, wy, ww, wh, what = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    if what not in ("intro", "abort"):
        sys.exit(f"unknown check {what}")
    _, _, pixel = read_xwd(path)
    px, py, pw, ph = fit(ww, wh)
    failures = []

    def lit(p):
        return max(p) > 40

    if what == "intro":
        samples = [pixel(wx + px + pw * i // 40, wy + py + ph * j // 30) for i in range(40) for j in range(30)]
        dark = sum(not lit(p) for p in samples)
        if dark > len(samples) // 10:
            sys.exit(f"the intro is dark: {dark} of {len(samples)} samples")
        return

    def cell_pixels(row, column):
        # The inner pixels of text cell (row, column), both from 1, on the screen.
        x0 = wx + px + (column - 1) * 9 * pw / 720
        y0 = wy + py + (row - 1) * 16 * ph / 400
        sx, sy = 9 * pw / 720, 16 * ph / 400
        return [pixel(int(x0 + sx * (i + 0.5) / 9), int(y0 + sy * (j + 0.5) / 16)) for j in range(16) for i in range(9)]

    message = "velmire.appgen: aborted."
    for column in range(1, 81):
        pixels = cell_pixels(18, column)
        bright = [p for p in pixels if lit(p)]
        ch = message[column - 1] if column <= len(message) else " "
        if ch == " ":
            if bright:
                failures.append(f"row 18, column {column} should be blank")
        elif not bright:
            failures.append(f"row 18, column {column} ({ch!r}) shows nothing")
        elif any(abs(c - 170) > 40 for p in bright for c in p if max(p) > 150):
            failures.append(f"row 18, column {column} is not light grey: {bright[:3]}")

    for row in list(range(1, 5)) + [17] + list(range(20, 26)):
        for column in range(1, 81):
            if any(lit(p) for p in cell_pixels(row, column)):
                failures.append(f"row {row}, column {column} should be blank")
                break

    picture = sum(lit(p) for row in range(5, 17) for column in range(1, 81, 4) for p in cell_pixels(row, column))
    if picture == 0:
        failures.append("the closing picture (rows 5 to 16) is not there")

    # Bars around the picture, inside the window, stay black.
    for x, y in [(wx + 1, wy + 1), (wx + ww - 2, wy + wh - 2)]:
        if not (px <= x - wx < px + pw and py <= y - wy < py + ph) and lit(pixel(x, y)):
            failures.append(f"bar pixel {x},{y} is lit")

    for f in failures[:20]:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Reads part of the X screen for the window tests.

  window_region.py XWD OUT X Y WIDTH HEIGHT   the region's RGB bytes into OUT
  window_region.py --lit FILE                 true when the region holds a lit pixel
  window_region.py --colours FILE             true when it holds only black and light grey
"""
import struct
import sys


def region(path, x, y, w, h):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width = fields[0], fields[4]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    if bits_per_pixel != 32 or x < 0 or x + w > width:
        sys.exit(f"cannot read {w}x{h} at {x},{y} of a {width} wide, {bits_per_pixel}-bit screen")
    start = header_size + fields[19] * 12

    def byte_of(mask):  # which byte of the word holds the channel
        shift = (mask & -mask).bit_length() - 1
        return shift // 8 if byte_order == 0 else 3 - shift // 8

    rows = []
    for yy in range(y, y + h):
        row = data[start + yy * bytes_per_line + x * 4:start + yy * bytes_per_line + (x + w) * 4]
        channels = [row[byte_of(m)::4] for m in masks]
        out = bytearray(3 * w)
        for i, c in enumerate(channels):
            out[i::3] = c
        rows.append(bytes(out))
    return b"".join(rows)


def main():
    args = sys.argv[1:]
    if args[0] == "--lit":
        data = open(args[1], "rb").read()
        sys.exit(0 if max(data, default=0) > 40 else 1)
    if args[0] == "--colours":
        data = open(args[1], "rb").read()
        colours = {data[i:i + 3] for i in range(0, len(data), 3)}
        sys.exit(0 if colours <= {b"\0\0\0", b"\xaa\xaa\xaa"} else 1)
    path, out = args[0], args[1]
    x, y, w, h = map(int, args[2:6])
    open(out, "wb").write(region(path, x, y, w, h))


if __name__ == "__main__":
    main()

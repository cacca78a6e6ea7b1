#!/usr/bin/env python3
"""Compares the picture a window shows with the headless driver's capture of
the same moment, by sampling: the centre of every second pixel of the
320 x 200 screen, looked up where the window's nearest-neighbour stretch puts
it, must have the capture's colour. The rain falls and the caret blinks at
their own ticks, so a share of the samples may differ; the rest must match
exactly.

  compare_screen.py XWD X Y WIDTH HEIGHT RAW [--least SHARE]

X Y WIDTH HEIGHT: the picture's place on the X screen. RAW: the driver's
shot NAME.raw, 64,000 palette indices and the 256 palette entries (6-bit).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from check_screen import read_xwd  # noqa: E402


def widen(v):
    return (v * 255 + 31) // 63


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("xwd")
    parser.add_argument("x", type=int)
    parser.add_argument("y", type=int)
    parser.add_argument("width", type=int)
    parser.add_argument("height", type=int)
    parser.add_argument("raw")
    parser.add_argument("--least", type=float, default=0.95)
    args = parser.parse_args()
    _, _, pixel = read_xwd(args.xwd)
    raw = open(args.raw, "rb").read()
    palette = [tuple(widen(c) for c in raw[64000 + 3 * i:64000 + 3 * i + 3]) for i in range(256)]
    same = total = 0
    for sy in range(0, 200, 2):
        for sx in range(0, 320, 2):
            wx = args.x + (2 * sx + 1) * args.width // 640
            wy = args.y + (2 * sy + 1) * args.height // 400
            total += 1
            same += pixel(wx, wy) == palette[raw[sy * 320 + sx]]
    share = same / total
    print(f"{same} of {total} samples as the driver's capture ({share:.1%})")
    if share < args.least:
        sys.exit(f"fewer than {args.least:.0%}")


if __name__ == "__main__":
    main()

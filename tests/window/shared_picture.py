#!/usr/bin/env python3
"""Starts the window and checks, several times while the rain falls, that
the X screen shows exactly the picture the program holds in the memory it
shares with the server: every change it drew was sent. The program is
stopped for each look, so that nothing is drawn meanwhile, and its shared
memory is read through /proc. A look is taken only where the program
stopped in its wait for the next tick, when all it drew has been sent (not
between drawing and sending). The pointer's square is left out.

  shared_picture.py XWD VELMAPP ARGS...

Prints each look's differing rows; exit 1 when any differ, 2 when the look
could not be made.
"""
import os
import platform
import re
import signal
import struct
import subprocess
import sys
import time

LOOKS = 4


def screen(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    if fields[11] != 32:
        sys.exit(2)
    return data, fields[0] + fields[19] * 12, fields[12]


def shared_memory(pid):
    """The process's one System V shared mapping: the picture."""
    with open(f"/proc/{pid}/maps") as f:
        mappings = [line.split()[0] for line in f if "SYSV" in line]
    if len(mappings) != 1:
        print(f"{len(mappings)} shared mappings")
        sys.exit(2)
    low, high = (int(x, 16) for x in mappings[0].split("-"))
    with open(f"/proc/{pid}/mem", "rb") as mem:
        mem.seek(low)
        return mem.read(high - low)


# The wait's system call number; elsewhere any stop is taken.
PPOLL = {"x86_64": 271, "aarch64": 73, "riscv64": 73}.get(platform.machine())


def stop_in_wait(pid):
    """Stops the program while it waits in ppoll; false if it never was."""
    for _ in range(200):
        os.kill(pid, signal.SIGSTOP)
        time.sleep(0.02)
        with open(f"/proc/{pid}/syscall") as f:
            if PPOLL is None or f.read().split()[0] == str(PPOLL):
                return True
        os.kill(pid, signal.SIGCONT)
        time.sleep(0.007)
    return False


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def main():
    xwd, program, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    velmapp = subprocess.Popen([program, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failed = False
    try:
        for _ in range(200):  # the window is up
            if xdotool("search", "--name", "velmire"):
                break
            time.sleep(0.1)
        time.sleep(14)  # the intro and the logo's scroll-in are over: form 1 and its rain
        for look in range(LOOKS):
            time.sleep(1.1)
            if not stop_in_wait(velmapp.pid):
                print("the program was never found in its wait")
                sys.exit(2)
            time.sleep(0.2)
            xdotool("getmouselocation")  # a round trip: the server has done all the program sent
            data, start, line = screen(xwd)
            picture = shared_memory(velmapp.pid)
            geometry = xdotool("search", "--onlyvisible", "--name", "velmire", "getwindowgeometry")
            x, y = map(int, re.search(r"Position: (\d+),(\d+)", geometry).groups())
            width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups())
            pointer = xdotool("getmouselocation")
            px, py = map(int, re.search(r"x:(\d+) y:(\d+)", pointer).groups())
            if len(picture) < width * height * 4:
                print(f"a shared picture of {len(picture)} bytes for a {width}x{height} window")
                sys.exit(2)
            rows = []
            for row in range(height):
                shown = data[start + (y + row) * line + x * 4:start + (y + row) * line + (x + width) * 4]
                held = picture[row * width * 4:(row + 1) * width * 4]
                for column in range(width):
                    if shown[column * 4:column * 4 + 3] != held[column * 4:column * 4 + 3] and not (
                            abs(x + column - px) <= 32 and abs(y + row - py) <= 32):
                        rows.append(row)
                        break
            print(f"look {look + 1}, {width}x{height} at {x},{y}: {len(rows)} rows differ"
                  + (f", first {rows[:5]}" if rows else ""))
            failed = failed or bool(rows)
            os.kill(velmapp.pid, signal.SIGCONT)
    finally:
        velmapp.kill()
        velmapp.wait()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

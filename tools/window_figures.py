#!/usr/bin/python3
"""The window's figures, measured under a virtual X server with a small window
manager: CPU on form 1 (the rain falling) and on the final text screen, with
the program's wake-ups a second and the X server's CPU beside it, resident
memory, threads, ticks per second, key-to-screen latency.

  tools/window_figures.py VELMAPP [--seconds N] [--no-help]

Needs Xvfb, evilwm and xdotool (tools/setup.sh installs them). The ticks are
counted as the screen's changes over 30 s (the rain changes it every tick);
a key's latency runs from its press, sent through XTEST, to its letter in
the cell where the caret stood. Figures depend on the machine and its load.
"""
import argparse
import ctypes
import mmap
import os
import random
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from check_screen import fit, strip_height  # noqa: E402  the picture's place in the window


def start_x(work):
    fb = os.path.join(work, "fb")
    os.mkdir(fb)
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-fbdir", fb, "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 16).decode().strip()
    os.close(read)
    os.environ["DISPLAY"] = ":" + number
    wm = subprocess.Popen(["evilwm"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    return xvfb, wm, os.path.join(fb, "Xvfb_screen0")


class Screen:
    """The X screen as Xvfb keeps it in a file: 32-bit pixels, row by row."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        self.start = fields[0] + fields[19] * 12
        self.pitch = fields[12]

    def rows(self, x, y, width, height, step=1):
        out = bytearray()
        for row in range(y, y + height, step):
            offset = self.start + row * self.pitch + x * 4
            out += self.map[offset:offset + width * 4]
        return bytes(out)


def cpu_seconds(pid):
    """CPU time of all the process's threads, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return total / 1e9


def context_switches(pid):
    """Voluntary and involuntary switches of all the process's threads: each
    time it slept or was put aside, which is each time it woke."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return total


class Usage:
    """Over `seconds`: the program's CPU in per cent of a core, its wake-ups a
    second, and the X server's CPU, which the program's requests cost too."""

    def __init__(self, pid, server_pid, seconds):
        c0, w0, x0, t0 = cpu_seconds(pid), context_switches(pid), cpu_seconds(server_pid), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - t0
        self.cpu = (cpu_seconds(pid) - c0) / elapsed * 100
        self.wakeups = (context_switches(pid) - w0) / elapsed
        self.server_cpu = (cpu_seconds(server_pid) - x0) / elapsed * 100


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def ticks_per_second(screen, area, seconds):
    """Changes of the picture, those less than 20 ms apart counted as one."""
    x, y, w, h = area
    last, changes, last_change = None, 0, -1.0
    t0 = time.monotonic()
    while (now := time.monotonic()) - t0 < seconds:
        digest = zlib.crc32(screen.rows(x, y, w, h, 2))
        if last is not None and digest != last and now - last_change > 0.02:
            changes += 1
            last_change = now
        last = digest
        time.sleep(0.002)
    return changes / (time.monotonic() - t0)


class Keyboard:
    """Key presses through XTEST, timed to the call."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        pressed = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return pressed


def pixels(screen, area):
    x, y, w, h = area
    data = screen.rows(x, y, w, h)
    for i in range(0, len(data), 4):
        yield x + (i // 4) % w, data[i + 2], data[i + 1], data[i]


def caret_left(screen, area):
    """The left edge of the caret (white), or None while it blinks off."""
    xs = [x for x, r, g, b in pixels(screen, area) if r > 230 and g > 230 and b > 230]
    return min(xs) if xs else None


def text_pixels(screen, area):
    """Pixels in the text's colour (cyan), which neither the rain nor the caret has."""
    return sum(1 for _, r, g, b in pixels(screen, area) if g > 200 and b > 200 and r < 160)


def key_latencies(screen, keyboard, box, cell_width, keys):
    """Each key's letter is drawn where the caret stood: the time until that
    cell shows text, which only the letter brings there."""
    latencies = []
    _, y, _, h = box
    for name in keys:
        time.sleep(0.2)
        while (left := caret_left(screen, box)) is None:
            time.sleep(0.005)
        cell = (left + 1, y, cell_width, h)
        time.sleep(random.uniform(0, 0.055))  # at any moment of a tick, not when the caret shows
        pressed = keyboard.press(name)
        while text_pixels(screen, cell) < 20:
            time.sleep(0.001)  # leave the cores to the program and the X server
            if time.monotonic() - pressed > 2:
                sys.exit(f"key {name} did not show within 2 s")
        latencies.append((time.monotonic() - pressed) * 1000)
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("velmapp")
    parser.add_argument("--seconds", type=float, default=20, help="for each CPU figure")
    parser.add_argument("--no-help", action="store_true", help="run the window without its help strip")
    args = parser.parse_args()
    work = tempfile.mkdtemp()
    xvfb, wm, screen_file = start_x(work)
    program = None
    try:
        # The journal in the scratch directory, not the user's.
        program = subprocess.Popen([os.path.realpath(args.velmapp)] + (["--no-help"] if args.no_help else []), cwd=work, stdout=subprocess.DEVNULL,
                                   env=dict(os.environ, XDG_STATE_HOME=work))
        for _ in range(200):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "velmire"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                break
            time.sleep(0.1)
        else:
            sys.exit("no window")
        shown = time.monotonic()
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", found[0]], capture_output=True, text=True).stdout.split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        px, py, pw, ph = fit(ww, wh - (0 if args.no_help else strip_height(ww, wh)))  # above the help strip
        screen = Screen(screen_file)
        picture = (wx + px, wy + py, pw, ph)
        # Text box 1 inside its frame: source x 86..300, y 22..28.
        box = (wx + px + 86 * pw // 320, wy + py + 22 * ph // 200, 214 * pw // 320, 7 * ph // 200)

        time.sleep(max(0.0, shown + 12 - time.monotonic()))  # form 1, the rain under way
        form = Usage(program.pid, xvfb.pid, args.seconds)
        rss_kb, threads = status(program.pid, "VmRSS"), status(program.pid, "Threads")
        ticks = ticks_per_second(screen, picture, 30)
        keyboard = Keyboard()
        latencies = key_latencies(screen, keyboard, box, 5 * pw // 320, "abcdefghijklmnopqrst")
        keyboard.press("Escape")
        time.sleep(2)
        text = Usage(program.pid, xvfb.pid, args.seconds)
        rss_kb = max(rss_kb, status(program.pid, "VmRSS"))
        threads = max(threads, status(program.pid, "Threads"))
        keyboard.press("space")
        program.wait(10)

        print(f"| figure | value |\n|---|---|")
        for name, usage in (("form 1, rain falling", form), ("the final text screen", text)):
            print(f"| CPU on {name} ({args.seconds:.0f} s) | {usage.cpu:.2f} % of a core |")
            print(f"| wake-ups a second on {name} | {usage.wakeups:.1f} |")
            print(f"| the X server's CPU meanwhile | {usage.server_cpu:.2f} % of a core |")
        print(f"| resident memory (largest seen) | {rss_kb / 1024:.1f} MB |")
        print(f"| threads (most seen) | {threads} |")
        print(f"| ticks per second over 30 s | {ticks:.3f} |")
        print(f"| key-to-screen latency, 20 keys | median {statistics.median(latencies):.0f} ms, "
              f"max {max(latencies):.0f} ms |")
        print("\nkey latencies, ms: " + " ".join(f"{v:.0f}" for v in latencies))
    finally:
        if program and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            program.wait(10)
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()

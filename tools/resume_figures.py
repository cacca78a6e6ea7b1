#!/usr/bin/python3
"""Resuming a 10,000-key journal, in the driver and in the window: the wall
time from the program's start to the first frame after the resume, beside
the same start without a journal (whose first frame is form 1's).

  tools/resume_figures.py VELMAPP VELMAPP-HEADLESS [--runs N]

The journals are written by the driver itself from a session of 10,000
keys: the forms' answers, then an essay typed and edited; in the second,
whole-essay pastes take the essay to its 32,000 characters, which every key
then lays out. The window runs under a virtual X server with a small window
manager (as tools/window_figures.py); the first frame after the resume is
the first picture that shows what the driver captures there. Its 6 s intro
comes first in every run: the figures say what the resume adds to it.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_figures import Screen, fit, start_x  # noqa: E402

KEYS = 10000


def session(whole_pastes):
    rng = random.Random(22)
    words = "the of and to art is that for it as ansi with pixel".split()
    script = ['"Neo" to text2 "nb" to text3 "neo b" to text5 "x" to text6 "fi" to picture1 Enter',
              'Enter to check3 Enter to text7 "3" to text8 "none" to picture2 Enter',
              'Enter to text12 "the pit" to picture4 Enter']
    keys = 53
    while keys < KEYS:
        kind = rng.randrange(20)
        if kind < 12:
            text = "".join(rng.choice(words) + " " for _ in range(1 + rng.randrange(4)))
            script.append(f'"{text}"')
            keys += len(text)
        elif kind < 15:
            n = 1 + rng.randrange(6)
            script.append(" ".join(["BS"] * n))
            keys += n
        elif kind < 18:
            n = 1 + rng.randrange(5)
            script.append(" ".join([rng.choice(["Left", "Right", "S-Left", "Home", "End", "Up", "S-Up"])] * n))
            keys += n
        elif whole_pastes:
            script.append("S-Home C-c End C-v")
            keys += 4
        else:
            script.append("S-Left S-Left S-Left C-c End C-v")
            keys += 6
    return "\n".join(script) + "\n"


def driver_run(driver, work, args, script=""):
    """Runs the driver in `work` with `script` on standard input; its wall time."""
    t0 = time.monotonic()
    subprocess.run([driver, "--keys", "-", *args], input=script.encode(), cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - t0


def first_frame(driver, work, journal, name):
    """The screen the driver captures after the first pass: 64,000 indexes and the palette."""
    args = ["--shots", work]
    if journal:
        copy = os.path.join(work, "copy.keys")
        shutil.copy(journal, copy)
        args += ["--journal", copy]
    driver_run(driver, work, args, f"wait 112 shot {name}")
    raw = open(os.path.join(work, name + ".raw"), "rb").read()
    return raw[:64000], raw[64000:]


def samples(frame):
    pixels, palette = frame
    points = [(5 + 10 * i, 5 + 10 * j) for i in range(32) for j in range(20)]
    return [(x, y, tuple(palette[3 * pixels[320 * y + x] + c] * 255 // 63 for c in range(3))) for x, y in points]


def shows(screen, picture, expected):
    px, py, pw, ph = picture
    hits = 0
    for x, y, rgb in expected:
        sx, sy = px + int((x + 0.5) * pw / 320), py + int((y + 0.5) * ph / 200)
        data = screen.rows(sx, sy, 1, 1)
        if all(abs(a - b) <= 24 for a, b in zip((data[2], data[1], data[0]), rgb)):
            hits += 1
    return hits >= len(expected) * 97 // 100


def window_run(velmapp, work, journal, expected):
    """Seconds from the program's start to its first frame after the resume."""
    copy = os.path.join(work, "window.keys")
    if os.path.exists(copy):
        os.remove(copy)
    if journal:
        shutil.copy(journal, copy)
    t0 = time.monotonic()
    program = subprocess.Popen([velmapp, "--mute", "--journal", copy], cwd=work,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "velmire"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                break
            if time.monotonic() - t0 > 20:
                sys.exit("no window")
            time.sleep(0.05)
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", found[0]], capture_output=True, text=True).stdout.split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        px, py, pw, ph = fit(ww, wh)
        picture = (wx + px, wy + py, pw, ph)
        screen = Screen(os.path.join(work, "fb", "Xvfb_screen0"))
        while not shows(screen, picture, expected):
            if time.monotonic() - t0 > 60:
                sys.exit("the resumed picture never showed")
            time.sleep(0.002)
        return time.monotonic() - t0
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("velmapp")
    parser.add_argument("driver")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    velmapp, driver = os.path.realpath(args.velmapp), os.path.realpath(args.driver)
    work = tempfile.mkdtemp()
    os.environ["XDG_STATE_HOME"] = work  # no journal of the user's is touched
    try:
        cases = [("no journal", None)]
        for name, whole in (("typed essay", False), ("essay of 32,000 characters", True)):
            journal = os.path.join(work, f"{len(cases)}.keys")
            driver_run(driver, work, ["--journal", journal, "--max-ticks", "1000000"], session(whole))
            cases.append((name, journal))
        rows = []
        for name, journal in cases:
            args_ = ["--journal", journal] if journal else []
            driver_times = [driver_run(driver, work, args_) for _ in range(args.runs)]
            rows.append([name, statistics.median(driver_times), first_frame(driver, work, journal, "first")])
        xvfb, wm, _ = start_x(work)
        try:
            for row, (name, journal) in zip(rows, cases):
                expected = samples(row[2])
                row[2] = statistics.median(window_run(velmapp, work, journal, expected) for _ in range(args.runs))
        finally:
            wm.terminate()
            xvfb.terminate()
            wm.wait()
            xvfb.wait()
        print(f"| journal of {KEYS:,} keys | driver, start to first frame | window, start to first frame |")
        print("|---|---|---|")
        base = rows[0]
        for name, d, w in rows:
            extra = "" if name == base[0] else f" (+{(d - base[1]) * 1000:.0f} ms)"
            wextra = "" if name == base[0] else f" (+{(w - base[2]) * 1000:.0f} ms)"
            print(f"| {name} | {d * 1000:.0f} ms{extra} | {w:.2f} s{wextra} |")
        print(f"\nmedians of {args.runs} runs each")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The Windows edition's figures under Wine beside the Linux window's, in the
same run: the time from the start to the first frame, and the CPU on form 1
(the rain falling), each program alone on a virtual X server with a small
window manager.

  tools/wine_figures.py VELMAPP VELMAPP_EXE [--seconds N] [--runs N] [--prefix DIR]

The first frame is the first moment the window shows a lit pixel (the intro
fades in from white). The CPU is the program's (for Wine, the exe's process)
with the wineserver's and the X server's beside it. The Wine prefix is made
once (tests/win32/make_prefix.sh; default build/windows/wineprefix). Needs
Xvfb, evilwm, xdotool and wine; figures depend on the machine and its load.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from window_figures import Screen, Usage, cpu_seconds, start_x  # noqa: E402


def window_of(pid_name, deadline):
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pid_name], capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.005)
    sys.exit("no window")


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                         text=True).stdout
    values = dict(line.split("=") for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def lit(screen, area):
    x, y, w, h = area
    data = screen.rows(x, y, w, h, 8)
    return any(data[i] > 40 or data[i + 1] > 40 or data[i + 2] > 40 for i in range(0, len(data), 4 * 8))


def wineserver_pid(prefix):
    out = subprocess.run(["pgrep", "wineserver"], capture_output=True, text=True).stdout.split()
    for pid in out:
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" in f.read():
                    return int(pid)
        except OSError:
            pass
    return None


def run(command, env, seconds, prefix=None):
    """Start to the first frame in ms; the program's, the wineserver's and the X server's CPU on form 1."""
    work = tempfile.mkdtemp()
    xvfb, wm, screen_file = start_x(work)
    program = None
    try:
        began = time.monotonic()
        program = subprocess.Popen(command, cwd=work, env={**os.environ, **env}, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = window_of("velmire", began + 60)
        screen = Screen(screen_file)
        while True:
            area = geometry(window)
            if area[2] > 0 and lit(screen, area):
                break
            if time.monotonic() - began > 60:
                sys.exit("no frame")
            time.sleep(0.002)
        first = (time.monotonic() - began) * 1000
        time.sleep(max(0.0, began + 12 - time.monotonic()))  # form 1, the rain falling
        server = wineserver_pid(prefix) if prefix else None
        s0 = cpu_seconds(server) if server else 0
        usage = Usage(program.pid, xvfb.pid, seconds)
        wine_cpu = (cpu_seconds(server) - s0) / seconds * 100 if server else 0
        return first, usage.cpu, wine_cpu, usage.server_cpu
    finally:
        if program:
            program.kill()
            program.wait()
        wm.kill()
        xvfb.kill()
        wm.wait()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("velmapp")
    parser.add_argument("exe")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--prefix", default=os.path.join(HERE, "..", "build", "windows", "wineprefix"))
    args = parser.parse_args()
    prefix = os.path.realpath(args.prefix)
    subprocess.run(["bash", os.path.join(HERE, "..", "tests", "win32", "make_prefix.sh"), prefix], check=True)
    state = tempfile.mkdtemp()
    linux = {"XDG_STATE_HOME": state, "SDL_AUDIODRIVER": "dummy"}
    wine = {"WINEPREFIX": prefix, "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winealsa.drv,winepulse.drv,mscoree,mshtml,winemenubuilder.exe=d"}
    journal = os.path.join(state, "wine.keys")
    rows = {"Linux window": [], "Windows edition under Wine": []}
    for _ in range(args.runs):
        rows["Linux window"].append(run([os.path.realpath(args.velmapp)], linux, args.seconds))
        rows["Windows edition under Wine"].append(
            run(["wine", os.path.realpath(args.exe), "--journal", "Z:" + journal.replace("/", "\\")], wine,
                args.seconds, prefix))
    print("| program | start to first frame | CPU on form 1 | wineserver | X server |")
    print("|---|---|---|---|---|")
    for name, results in rows.items():
        first, cpu, wine_cpu, x_cpu = (statistics.median(r[i] for r in results) for i in range(4))
        print(f"| {name} | {first:.0f} ms | {cpu:.1f} % | {wine_cpu:.1f} % | {x_cpu:.1f} % |")
    print(f"(medians of {args.runs} runs of {args.seconds:.0f} s; CPU in per cent of one core)")


if __name__ == "__main__":
    main()

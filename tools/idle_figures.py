#!/usr/bin/python3
"""The window's idle figures on form 1 (the rain falling), two builds side by
side in the same run: each in a virtual X server of its own at 1920 x 1080 with
no window manager, once in a 640 x 480 window and once full screen
(--fullscreen --window 1920x1080, which without a window manager is the
screen's size), both at the same time so that the machine's load falls on both.

  tools/idle_figures.py BEFORE AFTER [--rounds 5] [--seconds 10]

Per round and build: the program's CPU (all its threads) and the X server's, in
per cent of a core, and the program's wake-ups a second (voluntary and
involuntary switches, each time a thread slept or was put aside), over
`seconds`; then the system calls a tick, counted by strace over 3 s. The
table holds the medians of the rounds and AFTER's share of BEFORE's. Needs Xvfb
and strace. Figures depend on the machine and its load.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_figures import context_switches, cpu_seconds  # noqa: E402

TICKS_PER_SECOND = 1193182 / 65536
SETUPS = (("640 x 480 window", ["--window", "640x480"]),
          ("full screen 1920 x 1080", ["--fullscreen", "--window", "1920x1080"]))


class Run:
    """One build in an X server of its own, on form 1 once the intro is over."""

    def __init__(self, program, args, work):
        os.mkdir(work)
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        # The journal in the scratch directory, not the user's.
        env = dict(os.environ, DISPLAY=":" + number, XDG_STATE_HOME=work)
        self.program = subprocess.Popen([os.path.realpath(program)] + args, cwd=work, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self):
        self.c0, self.w0 = cpu_seconds(self.program.pid), context_switches(self.program.pid)
        self.x0, self.t0 = cpu_seconds(self.server.pid), time.monotonic()

    def stop(self):
        elapsed = time.monotonic() - self.t0
        self.cpu = (cpu_seconds(self.program.pid) - self.c0) / elapsed * 100
        self.wakeups = (context_switches(self.program.pid) - self.w0) / elapsed
        self.server_cpu = (cpu_seconds(self.server.pid) - self.x0) / elapsed * 100

    def trace(self, path):
        return subprocess.Popen(["strace", "-f", "-c", "-o", path, "-p", str(self.program.pid)],
                                stderr=subprocess.DEVNULL)

    def end(self):
        if self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            self.program.wait(10)
        self.server.terminate()
        self.server.wait()


def calls(path):
    """The total of strace's summary."""
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    builds = (args.before, args.after)
    figures = {}  # (setup, build index, figure) -> values of the rounds
    work = tempfile.mkdtemp()
    try:
        for round_ in range(args.rounds):
            for setup, options in SETUPS:
                runs = [Run(b, options, os.path.join(work, f"{round_}-{setup[:3]}-{i}"))
                        for i, b in enumerate(builds)]
                try:
                    time.sleep(14)  # the intro and the logo's scroll-in are over
                    for r in runs:
                        r.start()
                    time.sleep(args.seconds)
                    for r in runs:
                        r.stop()
                    paths = [os.path.join(work, f"strace-{i}") for i in range(len(runs))]
                    tracers = [r.trace(p) for r, p in zip(runs, paths)]
                    time.sleep(3)
                    for t in tracers:
                        t.send_signal(signal.SIGINT)
                        t.wait(10)
                    for i, (r, p) in enumerate(zip(runs, paths)):
                        for name, value in (("cpu", r.cpu), ("wakeups", r.wakeups), ("server", r.server_cpu),
                                            ("calls", calls(p) / (3 * TICKS_PER_SECOND))):
                            figures.setdefault((setup, i, name), []).append(value)
                finally:
                    for r in runs:
                        r.end()
                print(f"round {round_ + 1}, {setup}: " + "; ".join(
                    f"{'before' if i == 0 else 'after'} {figures[(setup, i, 'cpu')][-1]:.3f} % "
                    f"(X {figures[(setup, i, 'server')][-1]:.3f} %), "
                    f"{figures[(setup, i, 'wakeups')][-1]:.1f} wake-ups/s, "
                    f"{figures[(setup, i, 'calls')][-1]:.1f} calls/tick" for i in range(2)), file=sys.stderr)
    finally:
        subprocess.run(["rm", "-rf", work])

    print(f"medians of {args.rounds} rounds, {args.seconds:.0f} s each\n")
    print("| figure | before | after | after / before |\n|---|---|---|---|")
    for setup, _ in SETUPS:
        for name, label, unit in (("cpu", "window CPU", " %"), ("server", "X server CPU", " %"),
                                  ("wakeups", "wake-ups a second", ""), ("calls", "system calls a tick", "")):
            b = statistics.median(figures[(setup, 0, name)])
            a = statistics.median(figures[(setup, 1, name)])
            ratio = f"{a / b:.2f}" if b else "-"
            print(f"| {label}, {setup} | {b:.3f}{unit} | {a:.3f}{unit} | {ratio} |")


if __name__ == "__main__":
    main()

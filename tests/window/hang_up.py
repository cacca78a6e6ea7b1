#!/usr/bin/env python3
"""Runs a program in a terminal of its own and closes that terminal on SIGUSR1.

  hang_up.py PROGRAM [ARG...]

The program leads a new session whose controlling terminal is a
pseudo-terminal; what it writes there is copied to standard output. On
SIGUSR1 the terminal's master side is closed, as when a terminal window
is closed: the kernel sends the program SIGHUP and its later writes fail.
Exits with the program's exit code, or 128 + the signal that killed it.
"""
import os
import pty
import select
import signal
import sys


def main():
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    hang_up = []
    signal.signal(signal.SIGUSR1, lambda *_: hang_up.append(True))
    while not hang_up:
        try:
            ready, _, _ = select.select([master], [], [], 0.05)
        except InterruptedError:
            continue
        if not ready:
            continue
        try:
            data = os.read(master, 4096)
        except OSError:  # the program closed its side
            break
        if not data:
            break
        sys.stdout.buffer.write(data)
        sys.stdout.flush()
    os.close(master)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Links the web edition and holds its hand-kept lists to the program (cmake/web.cmake).

CMake runs the link through this (the target's CXX_LINKER_LAUNCHER):

  web_link.py --asyncify SETTING=LIST... [web_exceptions.py objects OPTIONS] -- LINK COMMAND...

The link fails, and leaves no output behind to be taken for done, when
Binaryen says that a pattern of an Asyncify list (the emcc SETTING, set from
the cmake LIST) matches no function of the program, or when
tools/web_exceptions.py finds a caught exception that can run through a file
built without exceptions. Binaryen matches the patterns against the
program's functions as Asyncify sees them, after inlining: a renamed
function, and one inlined everywhere, both match nothing.
"""

import os
import re
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_exceptions  # noqa: E402

UNMATCHED = re.compile(r"^warning: Asyncify (\w+)list contained a non-matching pattern: (.*) \(.*\)$")


def LinkInputs(command):
    """The objects and archives of a link command, its response files opened."""
    inputs = []
    for word in command[1:]:
        if word.startswith("@"):
            with open(word[1:], encoding="utf-8") as response:
                inputs += LinkInputs(["", *shlex.split(response.read())])
        elif word.endswith((".o", ".a")) and not word.startswith("-"):
            inputs.append(word)
    return inputs


def Outputs(command):
    output = command[command.index("-o") + 1]
    return [output, os.path.splitext(output)[0] + ".wasm"]


def Main(arguments):
    split = arguments.index("--")
    options, command = arguments[:split], arguments[split + 1 :]
    settings = {}
    while options and options[0] == "--asyncify":
        setting, _, cmake_list = options[1].partition("=")
        settings[setting] = cmake_list
        options = options[2:]
    link = subprocess.run(command, stderr=subprocess.PIPE, text=True)
    sys.stderr.write(link.stderr)
    if link.returncode != 0:
        return link.returncode
    # A failed check, or a check that breaks, leaves nothing to be taken for built.
    failed = True
    try:
        failed = Checks(link.stderr, settings, options, command)
    finally:
        for output in Outputs(command) if failed else []:
            if os.path.exists(output):
                os.remove(output)
    return 1 if failed else 0


def Checks(messages, settings, options, command):
    """True when a check fails, after its report on standard error."""
    failed = False
    for line in messages.splitlines():
        unmatched = UNMATCHED.match(line)
        if unmatched:
            setting = "ASYNCIFY_" + unmatched.group(1).upper()
            print(
                f'cmake/web.cmake: {settings.get(setting, "its list")} (-s{setting}) holds "{unmatched.group(2)}",'
                " which matches no function of the program: the function was renamed, is gone, or is inlined"
                " everywhere. Make the pattern match it again, or take it out.",
                file=sys.stderr,
            )
            failed = True
    if options[:1] == ["objects"]:
        failed = web_exceptions.Main([*options, "--", *LinkInputs(command)]) != 0 or failed
    return failed


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))

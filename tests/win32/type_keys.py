#!/usr/bin/env python3
"""Types a key script of the headless driver into the focused window through
XTEST (xdotool), as a person at the keyboard would: texts typed, named keys
pressed with their Shift and Ctrl. Waits and shots are skipped.

  type_keys.py SCRIPT [--first N] [--skip N] [--delay MS]

--first N types the first N keys or texts only; --skip N leaves out that
many first. The X names of the named keys are checked against the tokens of
the one key table (src/state/key_table.h), so that a key added there and
missing here fails at once.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
X_NAMES = {"Tab": "Tab", "Enter": "Return", "Esc": "Escape", "BS": "BackSpace", "Del": "Delete",
           "Ins": "Insert", "Home": "Home", "End": "End", "Left": "Left", "Right": "Right", "Up": "Up",
           "Down": "Down", "PgUp": "Prior", "PgDn": "Next"}
X_NAMES.update({f"F{n}": f"F{n}" for n in range(1, 13)})


def table_tokens():
    source = open(os.path.join(HERE, "..", "..", "src", "state", "key_table.h")).read()
    table = re.search(r"kNamedKeys\[\] = \{\n(.*?)\n\};", source, re.S).group(1)
    return re.findall(r'^\s*\{"(\w+)",', table, re.M)


def parse(text):
    """The script's presses: ("text", "...") or ("key", "shift+ctrl+Name")."""
    text = re.sub(r"#[^\n]*", "", text)
    tokens = re.findall(r'(?:[SC]-)*"[^"]*"|\S+', text)
    presses, i = [], 0
    while i < len(tokens):
        token = tokens[i]
        i += 1
        if token in ("wait", "shot"):
            i += 1
            continue
        modifiers = []
        while token[:2] in ("S-", "C-"):
            modifiers.append("shift" if token[0] == "S" else "ctrl")
            token = token[2:]
        if token.startswith('"'):
            if modifiers:
                for c in token[1:-1]:
                    presses.append(("key", "+".join(modifiers + [c])))
            else:
                presses.append(("text", token[1:-1]))
        elif token in X_NAMES:
            presses.append(("key", "+".join(modifiers + [X_NAMES[token]])))
        elif len(token) == 1:
            presses.append(("key", "+".join(modifiers + [token])))
        else:
            sys.exit(f"a token this helper cannot type: {token}")
    return presses


def main():
    missing = [t for t in table_tokens() if t not in X_NAMES]
    if missing:
        sys.exit(f"no X name for the key table's {missing}")
    parser = argparse.ArgumentParser()
    parser.add_argument("script")
    parser.add_argument("--first", type=int)
    parser.add_argument("--skip", type=int, default=0)
    parser.add_argument("--delay", type=int, default=12)
    args = parser.parse_args()
    presses = parse(open(args.script).read())[args.skip:]
    if args.first is not None:
        presses = presses[:args.first]
    delay = str(args.delay)
    for kind, what in presses:
        if kind == "text":
            subprocess.run(["xdotool", "type", "--delay", delay, what], check=True)
        else:
            subprocess.run(["xdotool", "key", "--delay", delay, what], check=True)


if __name__ == "__main__":
    main()

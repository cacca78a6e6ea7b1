#!/usr/bin/env python3
"""Minifies the page's style sheet in place: its comments and the layout
whitespace go, what the rules say stays (quoted strings, and values with a
var() in them, untouched).
  python3 tools/minify_css.py FILE"""
import re
import sys


def minify(css):
    # Strings stay as written, and so does a value with a var() in it, which
    # the browser keeps token for token, spaces too, until it is used.
    pieces = re.split(r'("(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|(?<=:)[^;{}:]*var\([^;{}]*|/\*.*?\*/)', css,
                      flags=re.S)
    # The comments go first, so that the text on both sides of one is laid out as one.
    strings, rest = [], ['']
    for i, piece in enumerate(pieces):
        if i % 2 == 0:
            rest[-1] += piece
        elif not piece.startswith('/*'):
            strings.append(piece)
            rest.append('')
    out = []
    for i, part in enumerate(rest):
        part = re.sub(r'\s+', ' ', part)
        # No space is needed beside these; one before a ':' may be a
        # descendant's pseudo-class (".a :focus"), so only the one after goes.
        part = re.sub(r' ?([{};,>]) ?', r'\1', part)
        out.append(part.replace(': ', ':'))
        if i < len(strings):
            out.append(strings[i])
    return ''.join(out).replace(';}', '}').strip() + '\n'


if __name__ == '__main__':
    with open(sys.argv[1], encoding='utf-8') as f:
        text = f.read()
    with open(sys.argv[1], 'w', encoding='utf-8') as f:
        f.write(minify(text))

#!/usr/bin/env python3
"""Which caught exceptions can run through the web build's files built without exceptions.

A file built without exceptions has no landing pads: an exception that runs
through one of its functions skips their destructors, and the program goes on
where it is caught. One that nothing catches ends the program either way.

  web_exceptions.py objects [OPTIONS] -- INPUT...
    reads the call graph from the wasm objects and archives the link takes:
    each function's place in the code section (its symbol) and what its code
    names (its relocations). A function throws the types whose typeinfo it
    hands to __cxa_throw, a rethrow throws what it caught, and a call passes
    on what its callee lets through, less what the caller catches. Reported:
    each type that can come up into a function of a listed file from a call
    it makes, while a function above it in the program's own code catches
    the type (by its name or a base's).
      --list NAME FILE...  a list of cmake/web.cmake and its files, as there
                           (ui/text_box): the object, alone or in an archive,
                           is named text_box.cpp.o
      --library ARCHIVE    the system's C++ library: searched for the calls
                           it makes, while its own catches count for nothing
      --never-thrown TYPE  a type that is not thrown in the browser
  web_exceptions.py sources cmake/web.cmake
    the listed files must not hold a throw, try or catch themselves (the
    compiler refuses them, without naming the list).

Limits of the objects' check: calls through a pointer (virtual calls,
std::function) are not followed: a function whose address is taken in code is
taken for called there, and one whose address is in the data (a vtable's) for
called from anywhere; a catch counts for every call of its function, not those
of its try block alone; catch (...) is not seen; a function of the C library or
of the page's JavaScript is taken to throw nothing.

Exit status 1 with a report on standard error when a check fails.
"""

import bisect
import functools
import os
import re
import subprocess
import sys
from collections import defaultdict

CATCH_CALL = re.compile(r"^(__cxa_find_matching_catch_\d+|llvm_eh_typeid_for)$")
TYPEINFO = "_ZTI"
UNKNOWN = "?"


class Function:
    """One definition of a function: the names it goes by and what its code names."""

    def __init__(self, unit, offset):
        self.unit = unit
        self.offset = offset
        self.names = []  # (name, binding: l, g or w)
        self.calls = []
        self.thrown = set()
        self.caught = set()
        self.rethrows = False


class Unit:
    """One object file, alone or in an archive."""

    def __init__(self, name):
        self.name = name
        self.library = False
        self.functions = {}  # offset in the code section -> Function
        self.local = {}  # name -> Function, for this unit's own symbols
        self.code_relocations = []  # (offset, type, symbol)
        self.data_relocations = []

    def member(self):
        match = re.search(r"\(([^()]*)\)$", self.name)
        return match.group(1) if match else os.path.basename(self.name)


HEADER = re.compile(r"^(\S.*):\s+file format wasm$")
SYMBOL = re.compile(r"^([0-9a-f]{8}) (.{7}) (\S+) (?:\.hidden )?(\S+)$")
RELOCATION = re.compile(r"^([0-9a-f]{8}) (R_WASM_\w+)\s+(\S+?)(?:[+-]\d+)?$")


def ReadUnits(objdump, inputs, libraries):
    text = subprocess.run(
        [objdump, "-t", "-r", *inputs, *libraries], check=True, capture_output=True, text=True
    ).stdout
    units = []
    section = None
    for line in text.splitlines():
        header = HEADER.match(line)
        if header:
            units.append(Unit(header.group(1)))
            units[-1].library = any(header.group(1).startswith(library + "(") for library in libraries)
            section = None
        elif line.startswith("SYMBOL TABLE:"):
            section = "symbols"
        elif line.startswith("RELOCATION RECORDS FOR ["):
            section = {"[CODE]": "code", "[DATA]": "data"}.get(line.split()[-1].rstrip(":"))
        elif units and section == "symbols":
            ReadSymbol(units[-1], line)
        elif units and section:
            relocation = RELOCATION.match(line)
            if relocation:
                kept = units[-1].code_relocations if section == "code" else units[-1].data_relocations
                kept.append((int(relocation.group(1), 16), relocation.group(2), relocation.group(3)))
    for unit in units:
        ReadCode(unit)
    return units


def ReadSymbol(unit, line):
    symbol = SYMBOL.match(line)
    if not symbol:
        return
    offset = int(symbol.group(1), 16)
    flags, section, name = symbol.group(2), symbol.group(3), symbol.group(4)
    if section == "CODE" and flags[6] == "F":
        function = unit.functions.setdefault(offset, Function(unit, offset))
        binding = "w" if flags[1] == "w" else flags[0]
        function.names.append((name, binding))
        if binding == "l":
            unit.local[name] = function


def Owner(starts, offset):
    """The start of the function that holds an offset of the code section."""
    index = bisect.bisect_right(starts, offset) - 1
    return starts[index] if index >= 0 else None


def ReadCode(unit):
    """Gives each function the calls in its code, and its throws and catches."""
    starts = sorted(unit.functions)
    current = None
    types = []  # typeinfos since the last call: the arguments of the next one
    target = None  # the first function address since the last call: an invoke_*'s callee
    for offset, kind, symbol in sorted(unit.code_relocations):
        start = Owner(starts, offset)
        if start is None:
            continue
        if start != current:
            current, types, target = start, [], None
        function = unit.functions[start]
        if kind.startswith("R_WASM_MEMORY_ADDR") and symbol.startswith(TYPEINFO):
            types.append(symbol)
        elif kind.startswith("R_WASM_TABLE_INDEX"):
            # A function's address: the callee of an invoke_* (a call that may
            # throw, in a file built with exceptions), or a callback.
            function.calls.append(symbol)
            target = target or symbol
        elif kind == "R_WASM_FUNCTION_INDEX_LEB":
            function.calls.append(symbol)
            callee = target if symbol.startswith("invoke_") and target else symbol
            if callee == "__cxa_throw":
                function.thrown.update(types or [UNKNOWN])
            elif CATCH_CALL.match(callee):
                function.caught.update(types)
            types, target = [], None
    for function in unit.functions.values():
        function.rethrows = "__cxa_rethrow" in function.calls


CLASS_INFO = re.compile(r"^_ZTVN10__cxxabiv1\d+__(si_|vmi_)?class_type_infoE$")


def Bases(units):
    """Each class's typeinfo and those of all its bases, from the typeinfos' data.

    A class's typeinfo is the address of its kind's vtable, its name
    (_ZTS...), then its base's typeinfo (si_), or each base's (vmi_)."""
    direct = defaultdict(set)
    for unit in units:
        owner, kind, left = None, None, 0
        for _, _, symbol in sorted(unit.data_relocations):
            info = CLASS_INFO.match(symbol)
            if info:
                owner, kind = "", info.group(1)
            elif owner == "" and symbol.startswith("_ZTS") and kind:
                owner, left = TYPEINFO + symbol[len("_ZTS") :], 1 if kind == "si_" else -1
            elif owner and left and symbol.startswith(TYPEINFO) and symbol != owner:
                direct[owner].add(symbol)
                left -= 1
            else:
                owner = None

    @functools.lru_cache(maxsize=None)
    def All(kind):
        found, work = {kind}, [kind]
        while work:
            for base in direct.get(work.pop(), ()):
                if base not in found:
                    found.add(base)
                    work.append(base)
        return frozenset(found)

    return All


def Definitions(units):
    """Every global name and its definitions: the strong one, else every weak one."""
    strong = defaultdict(list)
    weak = defaultdict(list)
    for unit in units:
        for function in unit.functions.values():
            for name, binding in function.names:
                if binding == "g":
                    strong[name].append(function)
                elif binding == "w":
                    weak[name].append(function)
    return {name: strong.get(name) or weak[name] for name in set(strong) | set(weak)}


def Callees(function, definitions):
    for symbol in function.calls:
        local = function.unit.local.get(symbol)
        yield from [local] if local else definitions.get(symbol, [])


def LetThrough(units, definitions, bases):
    """For each function, the types that can leave it, each with the callee it comes from."""
    through = {}
    callers = defaultdict(set)
    for unit in units:
        for function in unit.functions.values():
            # What it throws and does not catch itself, and what it catches to throw again.
            kept = {kind for kind in function.thrown if not bases(kind) & function.caught}
            if function.rethrows:
                kept |= function.caught or {UNKNOWN}
            through[function] = {kind: None for kind in kept}
            for callee in Callees(function, definitions):
                callers[callee].add(function)
    work = [function for function in through if through[function]]
    while work:
        callee = work.pop()
        for caller in callers[callee]:
            grew = False
            for kind in list(through[callee]):
                if kind not in through[caller] and not bases(kind) & caller.caught:
                    through[caller][kind] = callee
                    grew = True
            if grew:
                work.append(caller)
    return through, callers


def Demangler(cxxfilt, names):
    names = sorted(set(names))
    table = {}
    if names:
        out = subprocess.run([cxxfilt], input="\n".join(names), check=True, capture_output=True, text=True)
        table = dict(zip(names, out.stdout.splitlines()))
    string = "std::__2::basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> >"

    def Demangle(name):
        readable = table.get(name, name)
        readable = readable[len("typeinfo for ") :] if readable.startswith("typeinfo for ") else readable
        return "an exception of a type not read" if readable == UNKNOWN else readable.replace(string, "std::string")

    return Demangle


def Name(function):
    for name, binding in function.names:
        if binding != "l":
            return name
    return function.names[0][0]


def Chain(function, kind, through):
    chain = [function]
    while through[chain[-1]].get(kind) is not None and len(chain) < 40:
        chain.append(through[chain[-1]][kind])
    return chain


def Catcher(function, kind, callers, pointed, catches):
    """A function above this one that catches the type, and whether the way to
    it passes a call through a pointer.

    Up from a function whose address is in the data (a virtual one, a
    callback) the callers are not known: then any function that catches it."""
    seen = {function}
    work = [function]
    while work:
        current = work.pop()
        if not current.unit.library and catches(current, kind):
            return current, False
        if current in pointed:
            anywhere = next((f for f in catches.program if catches(f, kind)), None)
            if anywhere:
                return anywhere, True
        for caller in callers[current] - seen:
            seen.add(caller)
            work.append(caller)
    return None, False


def CheckObjects(units, lists, never_thrown, cxxfilt):
    """The report's lines: none when no caught type reaches a listed file."""
    definitions = Definitions(units)
    bases = Bases(units)
    through, callers = LetThrough(units, definitions, bases)
    thrown = {kind for kinds in through.values() for kind in kinds}
    demangle = Demangler(cxxfilt, thrown)
    readable = {demangle(kind): kind for kind in thrown}
    report = []
    for name in never_thrown:
        if name not in readable:
            report.append(f"cmake/web.cmake: VELM_WEB_NEVER_THROWN names {name}, which nothing in the program throws")
    never = {readable[name] for name in never_thrown if name in readable}

    def catches(function, kind):
        # By its name or a base's; a type not read, by any catch.
        return bases(kind) & function.caught if kind != UNKNOWN else function.caught

    catches.program = [f for u in units if not u.library for f in u.functions.values()]
    pointed = set()
    for unit in units:
        for _, kind, symbol in unit.data_relocations:
            if kind.startswith("R_WASM_TABLE_INDEX"):
                local = unit.local.get(symbol)
                pointed.update([local] if local else definitions.get(symbol, []))

    by_member = defaultdict(list)
    for unit in units:
        by_member[unit.member()].append(unit)
    listed = {}
    for list_name, files in lists:
        for source in files:
            found = by_member.get(os.path.basename(source) + ".cpp.o", [])
            if not found:
                report.append(f"cmake/web.cmake: {list_name} names {source}, but the link takes no {source}.cpp.o")
            for unit in found:
                listed[unit] = (list_name, source)
    problems = []
    for unit, (list_name, source) in listed.items():
        for function in unit.functions.values():
            for kind in sorted(set(through[function]) - never):
                chain = Chain(function, kind, through)
                # Told once, at the function that it enters the listed files by.
                if len(chain) < 2 or chain[1].unit in listed:
                    continue
                catcher, by_pointer = Catcher(function, kind, callers, pointed, catches)
                if catcher:
                    problems.append((list_name, source, kind, chain, catcher, by_pointer))
    names = Demangler(cxxfilt, [Name(f) for p in problems for f in p[3] + [p[4]]])
    for list_name, source, kind, chain, catcher, by_pointer in sorted(problems, key=lambda p: (p[1], Name(p[3][0]))):
        way = " (up through a call through a pointer, which may lead there)" if by_pointer else ""
        report.append(
            f"src/{source}.cpp is built without exceptions for the browser ({list_name} in cmake/web.cmake), "
            f"but {demangle(kind)} can run through {names(Name(chain[0]))} on its way to the catch in "
            f"{names(Name(catcher))}{way}, skipping the destructors there. It comes by:"
        )
        report += [f"    {names(Name(f))}  [{f.unit.name}]" for f in chain]
        report.append(
            f"  Keep it from being thrown there, or take {source} out of {list_name}: the file then keeps exceptions."
        )
    return report


def Lists(cmake_file):
    """The lists of files built without exceptions, as cmake/web.cmake sets them."""
    with open(cmake_file, encoding="utf-8") as source:
        text = re.sub(r"#[^\n]*", "", source.read())
    lists = []
    for call in re.finditer(r"set_source_files_properties\(\s*\$\{(\w+)\}[^)]*-fno-exceptions", text):
        name = call.group(1)
        match = re.search(r"\bset\(\s*" + name + r"\s+([^)]*)\)", text)
        if match:
            lists.append((name, match.group(1).split()))
    return lists


# A throw, try or catch in code: comments, strings and characters taken out first.
CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
KEYWORD = re.compile(r"\b(throw|try|catch)\b")


# A function's first line, as clang-format leaves it: at the start of a line, a
# name and its parameters (a namespace's contents are not indented).
DEFINITION = re.compile(r"^(?!namespace|struct|class|enum|union|using|template|return)[A-Za-z_][^;=\n]*\(", re.M)


def Enclosing(code, position):
    """The function that holds a place in the code, as ' in NAME(...)', when one is found."""
    found = None
    for found in DEFINITION.finditer(code, 0, position):
        pass
    if not found:
        return ""
    line = code[found.start() : code.find("\n", found.start())]
    return " in " + line.rstrip(" {")


def CheckSources(cmake_file):
    root = os.path.dirname(os.path.dirname(os.path.abspath(cmake_file)))
    lists = Lists(cmake_file)
    if not lists:
        return [f"{cmake_file}: no list of files set -fno-exceptions found (tools/web_exceptions.py reads them)"]
    report = []
    for list_name, files in lists:
        for source in files:
            path = os.path.join(root, "src", source + ".cpp")
            if not os.path.exists(path):
                report.append(f"{cmake_file}: {list_name} names {source}, but there is no src/{source}.cpp")
                continue
            with open(path, encoding="utf-8") as source_file:
                text = source_file.read()
            code = CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
            for match in KEYWORD.finditer(code):
                line = code.count("\n", 0, match.start()) + 1
                report.append(
                    f"src/{source}.cpp:{line}: {match.group(1)}{Enclosing(code, match.start())} in a file built"
                    f" without exceptions for the browser ({list_name} in {cmake_file}): keep it out, or take"
                    f" {source} out of {list_name}"
                )
    return report


def Main(arguments):
    if arguments[:1] == ["sources"] and len(arguments) == 2:
        report = CheckSources(arguments[1])
    elif arguments[:1] == ["objects"] and "--" in arguments:
        split = arguments.index("--")
        options, inputs = arguments[1:split], arguments[split + 1 :]
        tools = {"--objdump": "llvm-objdump", "--cxxfilt": "llvm-cxxfilt"}
        lists, libraries, never = [], [], []
        while options:
            word = options.pop(0)
            if word == "--list":
                files = []
                lists.append((options.pop(0), files))
                while options and not options[0].startswith("--"):
                    files.append(options.pop(0))
            elif word in ("--library", "--never-thrown"):
                (libraries if word == "--library" else never).append(options.pop(0))
            elif word in tools:
                tools[word] = options.pop(0)
            else:
                print(__doc__, file=sys.stderr)
                return 2
        units = ReadUnits(tools["--objdump"], inputs, libraries)
        report = CheckObjects(units, lists, never, tools["--cxxfilt"])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for line in report:
        print(line, file=sys.stderr)
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))

"""The web build's checks of its hand-kept lists (tools/web_link.py,
tools/web_exceptions.py), on small programs compiled here with em++.

  python3 tests/web/web_lists_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import web_exceptions  # noqa: E402

SYSROOT = subprocess.run(["em-config", "CACHE"], capture_output=True, text=True, check=True).stdout.strip()
LIBRARIES = [os.path.join(SYSROOT, "sysroot/lib/wasm32-emscripten", name) for name in ("libc++.a", "libc++abi.a")]

THROWER = """
struct Stop {};
[[noreturn]] void Throw() { throw Stop{}; }
// Catches what it throws: nothing leaves it.
int Quiet(int n) { try { if (n) Throw(); } catch (const Stop&) { return 1; } return 0; }
struct Other {};
// Catches another type than it throws.
int Picky(int n) { try { if (n) throw Stop{}; } catch (const Other&) { return 2; } return 0; }
"""
MIDDLE = """
void Throw();
int Quiet(int);
void Middle(int n) { if (n > 2) Throw(); }
int Calm(int n) { return Quiet(n); }
int Picky(int);
int Fussy(int n) { return Picky(n); }
"""
TOP = """
struct Stop {};
void Middle(int);
int Calm(int);
int Fussy(int);
int Run(int n) { try { Middle(n); return Calm(n) + Fussy(n); } catch (const Stop&) { return 1; } }
"""
PARSE = """
#include <string>
int Parse(const std::string& text) { return std::stoi(text); }
"""
GUARD = """
#include <stdexcept>
#include <string>
int Parse(const std::string&);
int Guard(const std::string& text) { try { return Parse(text); } catch (const std::exception&) { return -1; } }
"""


class Objects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.objects = {}
        for name, source, flag in [
            ("thrower", THROWER, "-fexceptions"),
            ("middle", MIDDLE, "-fno-exceptions"),
            ("top", TOP, "-fexceptions"),
            ("parse", PARSE, "-fno-exceptions"),
            ("guard", GUARD, "-fexceptions"),
        ]:
            path = os.path.join(cls.scratch.name, name + ".cpp")
            with open(path, "w", encoding="utf-8") as out:
                out.write(source)
            cls.objects[name] = path + ".o"
            subprocess.run(["em++", "-O2", flag, "-c", path, "-o", cls.objects[name]], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def Check(self, names, listed, *options):
        arguments = ["objects", "--list", "VELM_WEB_COLD", *listed, *options, "--"]
        arguments += [self.objects[name] for name in names]
        with tempfile.TemporaryFile("w+") as report:
            saved, sys.stderr = sys.stderr, report
            try:
                status = web_exceptions.Main(arguments)
            finally:
                sys.stderr = saved
            report.seek(0)
            return status, report.read()

    def test_a_caught_throw_through_a_listed_file_fails(self):
        status, report = self.Check(["thrower", "middle", "top"], ["middle"])
        self.assertEqual(status, 1)
        self.assertIn("src/middle.cpp is built without exceptions for the browser (VELM_WEB_COLD", report)
        self.assertIn("Stop can run through Middle(int) on its way to the catch in Run(int)", report)
        self.assertIn("Throw()", report)
        self.assertIn("Stop can run through Fussy(int) on its way to the catch in Run(int)", report)
        self.assertIn("take middle out of VELM_WEB_COLD", report)
        # The callee that catches its own throw lets nothing through Calm.
        self.assertNotIn("Calm", report)

    def test_what_nothing_catches_is_not_counted(self):
        self.assertEqual(self.Check(["thrower", "middle"], ["middle"]), (0, ""))

    def test_a_type_never_thrown_in_the_browser_is_not_counted(self):
        self.assertEqual(self.Check(["thrower", "middle", "top"], ["middle"], "--never-thrown", "Stop"), (0, ""))
        status, report = self.Check(["thrower", "middle", "top"], ["middle"], "--never-thrown", "Stop", "--never-thrown", "Gone")
        self.assertEqual(status, 1)
        self.assertIn("VELM_WEB_NEVER_THROWN names Gone, which nothing in the program throws", report)

    def test_a_library_throw_caught_by_a_base_class_fails(self):
        libraries = [word for library in LIBRARIES for word in ("--library", library)]
        status, report = self.Check(["parse", "guard"], ["parse"], *libraries)
        self.assertEqual(status, 1)
        self.assertIn("std::invalid_argument can run through Parse(std::string const&)", report)
        self.assertIn("std::out_of_range can run through Parse(std::string const&)", report)
        self.assertIn("the catch in Guard(std::string const&)", report)
        # The library's own catches count for nothing; without the guard nothing catches it.
        self.assertEqual(self.Check(["parse"], ["parse"], *libraries), (0, ""))

    def test_a_listed_file_the_link_does_not_take_fails(self):
        status, report = self.Check(["thrower", "middle"], ["middle", "ui/renamed"])
        self.assertEqual(status, 1)
        self.assertIn("VELM_WEB_COLD names ui/renamed, but the link takes no ui/renamed.cpp.o", report)


class AsyncifyPatterns(unittest.TestCase):
    SOURCE = """
#include <emscripten.h>
__attribute__((noinline)) int Spare(int x) { return x * 3; }
int main(int argc, char**) { emscripten_sleep(1); return Spare(argc); }
"""

    def Link(self, pattern):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "main.cpp")
            with open(source, "w", encoding="utf-8") as out:
                out.write(self.SOURCE)
            output = os.path.join(scratch, "main.js")
            command = ["em++", "-sASYNCIFY", f'-sASYNCIFY_REMOVE=["{pattern}"]', source, "-o", output]
            link = subprocess.run(
                [sys.executable, os.path.join(TOOLS, "web_link.py"), "--asyncify",
                 "ASYNCIFY_REMOVE=VELM_WEB_NEVER_WAITS", "--", *command],
                capture_output=True, text=True,
            )
            return link.returncode, link.stderr, [os.path.exists(output), os.path.exists(output[:-3] + ".wasm")]

    def test_a_pattern_that_matches_nothing_fails_the_link_and_leaves_no_output(self):
        status, report, left = self.Link("Gone*")
        self.assertEqual(status, 1)
        self.assertIn('cmake/web.cmake: VELM_WEB_NEVER_WAITS (-sASYNCIFY_REMOVE) holds "Gone*", which matches no', report)
        self.assertEqual(left, [False, False])

    def test_a_pattern_that_matches_links(self):
        status, report, left = self.Link("Spare*")
        self.assertEqual((status, left), (0, [True, True]), report)


class Sources(unittest.TestCase):
    def test_only_a_throw_in_code_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "cmake"))
            os.makedirs(os.path.join(root, "src/ui"))
            cmake_file = os.path.join(root, "cmake/web.cmake")
            with open(cmake_file, "w", encoding="utf-8") as out:
                out.write(
                    "set(VELM_WEB_COLD ui/help # the help\n    ui/gone)\n"
                    "set(VELM_WEB_HOT ui/other)\n"
                    "set_source_files_properties(${VELM_WEB_COLD} PROPERTIES COMPILE_OPTIONS -fno-exceptions)\n"
                )
            with open(os.path.join(root, "src/ui/help.cpp"), "w", encoding="utf-8") as out:
                out.write('// a throw in a comment\nconst char* s = "try";\nchar c = \'"\';\n'
                          "/* catch\n */\nvoid F() {\n    throw 1;\n}\n")
            report = web_exceptions.CheckSources(cmake_file)
        self.assertEqual(len(report), 2, report)
        self.assertIn(
            "src/ui/help.cpp:7: throw in void F() in a file built without exceptions for the browser (VELM_WEB_COLD",
            report[0],
        )
        self.assertIn("VELM_WEB_COLD names ui/gone, but there is no src/ui/gone.cpp", report[1])

    def test_the_project_lists_are_found(self):
        cmake_file = os.path.join(TOOLS, "..", "cmake", "web.cmake")
        names = [name for name, _ in web_exceptions.Lists(cmake_file)]
        self.assertEqual(sorted(names), ["VELM_WEB_COLD", "VELM_WEB_HOT"])


if __name__ == "__main__":
    unittest.main()

"""The web build's checks of its hand-kept lists (tools/web_link.py), on
small programs compiled here with em++.

  python3 tests/web/web_lists_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")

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


if __name__ == "__main__":
    unittest.main()

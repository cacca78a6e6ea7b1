"""tools/serve_web.py: which coding goes to which browser, and the answers'
headers, from a server on a scratch directory.

  python3 tests/web/serve_web_test.py
"""
import email.utils
import http.client
import os
import re
import subprocess
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import serve_web  # noqa: E402


class ChooseCoding(unittest.TestCase):
    def test_cases(self):
        both = {"br", "gzip"}
        cases = [  # Accept-Encoding, codings the build made, the one sent
            (None, both, None),
            ("", both, None),
            ("identity", both, None),
            ("gzip, deflate, br", both, "br"),
            ("gzip, deflate, br, zstd", {"gzip"}, "gzip"),
            ("GZIP", both, "gzip"),
            ("br;q=0, gzip", both, "gzip"),
            ("br;q=0.4, gzip;q=0.5", both, "gzip"),
            ("br; q=1.0, gzip; q=1.0", both, "br"),
            ("*", both, "br"),
            ("*;q=0", both, None),
            ("gzip;q=0, *", both, "br"),
            ("br;q=nonsense, gzip", both, "gzip"),
            ("br", set(), None),
        ]
        for header, available, expected in cases:
            with self.subTest(header=header, available=available):
                self.assertEqual(serve_web.choose_coding(header, available), expected)


class Answers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        root = cls.scratch.name
        cls.files = {"index.html": b"<!doctype html>", "page.js": b"plain", "page.js.gz": b"gzipped",
                     "page.js.br": b"brotli", "velmapp.wasm": b"\0asm", "velmapp.wasm.gz": b"small",
                     "icons/a.png": b"png"}
        os.mkdir(os.path.join(root, "icons"))
        for name, data in cls.files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
        serve_web.Handler.root = os.path.realpath(root)
        serve_web.Handler.log_message = lambda *args: None
        cls.server = serve_web.http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve_web.Handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.scratch.cleanup()

    def request(self, path, method="GET", **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1])
        connection.request(method, path, headers={k: v for k, v in headers.items() if v is not None})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_file_in_the_coding_the_browser_takes(self):
        cases = [  # path, Accept-Encoding, body, Content-Type, Content-Encoding
            ("/page.js", "gzip, deflate, br", b"brotli", "text/javascript; charset=utf-8", "br"),
            ("/page.js", "gzip", b"gzipped", "text/javascript; charset=utf-8", "gzip"),
            ("/page.js", "identity", b"plain", "text/javascript; charset=utf-8", None),
            ("/velmapp.wasm", "gzip, br", b"small", "application/wasm", "gzip"),
            ("/", "gzip, br", b"<!doctype html>", "text/html; charset=utf-8", None),
            ("/icons/a.png", "br", b"png", "image/png", None),
        ]
        for path, accept, body, kind, coding in cases:
            with self.subTest(path=path, accept=accept):
                response, got = self.request(path, **{"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(got, body)
                self.assertEqual(response.getheader("Content-Type"), kind)
                self.assertEqual(response.getheader("Content-Encoding"), coding)
                self.assertEqual(response.getheader("Content-Length"), str(len(body)))
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_head_has_the_headers_alone(self):
        response, body = self.request("/page.js", "HEAD", **{"Accept-Encoding": "br"})
        self.assertEqual((response.status, body), (200, b""))
        self.assertEqual(response.getheader("Content-Encoding"), "br")
        self.assertEqual(response.getheader("Content-Length"), "6")

    def test_nothing_outside_the_directory_and_no_missing_file(self):
        for path in ("/../serve_web_test.py", "/%2e%2e/%2e%2e/etc/passwd", "/missing.js", "/page.js%00"):
            with self.subTest(path=path):
                self.assertEqual(self.request(path)[0].status, 404)

    def test_a_directory_without_its_slash_is_sent_there(self):
        response, _ = self.request("/icons")
        self.assertEqual((response.status, response.getheader("Location")), (301, "/icons/"))

    def test_an_unchanged_file_is_not_sent_again(self):
        response, _ = self.request("/page.js", **{"Accept-Encoding": "br"})
        tag = response.getheader("ETag")
        self.assertRegex(tag, r'^"[0-9a-f]{32}"$')
        cases = [  # If-None-Match, Accept-Encoding, status
            (tag, "br", 304),
            (f'"other", {tag}', "br", 304),
            ("*", "br", 304),
            (tag, "gzip", 200),  # another coding, other bytes
            (tag, "identity", 200),
            ("W/" + tag, "br", 200),  # matched exactly, never weakly
            (tag[:-2] + '"', "br", 200),
        ]
        for since, accept, status in cases:
            with self.subTest(since=since, accept=accept):
                response, body = self.request("/page.js", **{"If-None-Match": since, "Accept-Encoding": accept})
                self.assertEqual(response.status, status)
                self.assertEqual(body, b"" if status == 304 else self.files["page.js" + {"br": ".br", "gzip": ".gz"}
                                                                            .get(accept, "")])
                self.assertEqual(response.getheader("ETag") == tag, accept == "br")

    def test_a_deploy_with_older_file_times_is_served(self):
        # As cp -p or a rollback leaves it: new bytes, an older time than the copy the browser has.
        name = os.path.join(self.scratch.name, "index.html")
        response, _ = self.request("/index.html")
        tag, since = response.getheader("ETag"), response.getheader("Last-Modified")
        older = email.utils.parsedate_to_datetime(since).timestamp() - 86400
        try:
            with open(name, "wb") as f:
                f.write(b"<!doctype html><title>next</title>")
            os.utime(name, (older, older))
            response, body = self.request("/index.html", **{"If-None-Match": tag, "If-Modified-Since": since})
            self.assertEqual((response.status, body), (200, b"<!doctype html><title>next</title>"))
            self.assertNotEqual(response.getheader("ETag"), tag)
            # Nor does a time alone keep the browser's copy.
            response, body = self.request("/index.html", **{"If-Modified-Since": since})
            self.assertEqual(response.status, 200)
        finally:
            with open(name, "wb") as f:
                f.write(self.files["index.html"])


class Host(unittest.TestCase):
    """The address the script listens on: which local addresses reach it."""

    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "serve_web.py")

    def start(self, *options):
        """The script on a free port, as started from a shell; its port, and what it said first."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        with open(os.path.join(scratch.name, "index.html"), "wb") as f:
            f.write(b"<!doctype html>")
        server = subprocess.Popen([sys.executable, self.script, *options, "--port", "0", scratch.name],
                                  stderr=subprocess.PIPE, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        first = server.stderr.readline()
        port = re.search(r":(\d+)/ ", first)
        self.assertIsNotNone(port, first)
        return int(port.group(1)), first + (server.stderr.readline() if "0.0.0.0" in options else "")

    def answers(self, address, port):
        try:
            connection = http.client.HTTPConnection(address, port, timeout=5)
            connection.request("GET", "/")
            status = connection.getresponse().status
            connection.close()
            return status == 200
        except ConnectionRefusedError:
            return False

    def test_each_host_reaches_the_addresses_it_names(self):
        cases = [  # options, the address it says, reached at 127.0.0.1, at 127.0.0.2
            ((), "http://127.0.0.1:", True, False),
            (("--host", "127.0.0.1"), "http://127.0.0.1:", True, False),
            (("--host", "0.0.0.0"), "http://0.0.0.0:", True, True),
            (("--host", "127.0.0.2"), "http://127.0.0.2:", False, True),
        ]
        for options, said, first, second in cases:
            with self.subTest(options=options):
                port, text = self.start(*options)
                self.assertIn(said, text)
                self.assertEqual((self.answers("127.0.0.1", port), self.answers("127.0.0.2", port)), (first, second))
                # Every network: how a phone finds it, and what it lacks over plain HTTP.
                self.assertEqual("From another device" in text and "HTTPS or localhost" in text, second and first)

    def test_an_ipv6_host(self):
        port, text = self.start("--host", "::1")
        self.assertIn(f"http://[::1]:{port}/", text)
        self.assertTrue(self.answers("::1", port))

    def test_an_address_it_cannot_take(self):
        result = subprocess.run([sys.executable, self.script, "--host", "nosuch.invalid", "--port", "0",
                                 tempfile.gettempdir()],
                                capture_output=True, text=True, timeout=30)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("cannot serve on nosuch.invalid", result.stderr)


if __name__ == "__main__":
    unittest.main()

"""tools/serve_web.py: which coding goes to which browser, and the answers'
headers, from a server on a scratch directory.

  python3 tests/web/serve_web_test.py
"""
import email.utils
import http.client
import os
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


if __name__ == "__main__":
    unittest.main()

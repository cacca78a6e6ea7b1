#!/usr/bin/python3
"""Serves the web edition, on 127.0.0.1 unless told otherwise: each file as the build compressed it
(FILE.br, FILE.gz) to a browser that accepts that, else as it is. A browser's
copy is kept when its ETag, a hash of the bytes sent, is the file's; a file's
time says nothing, since a deploy may keep older ones (cp -p, rsync -a, a
rollback).

  tools/serve_web.py [--host ADDR] [--port N] [DIR]

DIR is build/web by default. --host 0.0.0.0 (or this machine's address on
the network) lets a phone on the same network reach it. Ctrl+C stops it.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import posixpath
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/vnd.microsoft.icon",
    ".txt": "text/plain; charset=utf-8",
    ".gz": "application/gzip",
    ".br": "application/octet-stream",
}
# The codings the build makes, the smaller first, and their files' suffixes.
CODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_codings(header):
    """Each content coding an Accept-Encoding header names, with its q-value."""
    weights = {}
    for item in header.split(","):
        name, _, parameters = item.partition(";")
        name = name.strip().lower()
        if not name:
            continue
        weight = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        weights[name] = weight
    return weights


def choose_coding(header, available):
    """The coding to send among `available`: the one the browser weighs
    highest, the smaller on a tie; None for the file as it is."""
    weights = accepted_codings(header or "")
    best, best_weight = None, 0.0
    for coding, _ in CODINGS:
        weight = weights.get(coding, weights.get("*", 0.0))
        if coding in available and weight > best_weight:
            best, best_weight = coding, weight
    return best


def entity_tag(data):
    """A strong ETag of the bytes sent: each coding of a file has its own."""
    return '"' + hashlib.sha256(data).hexdigest()[:32] + '"'


def tag_matches(header, tag):
    """Whether an If-None-Match header names `tag` exactly (or is "*"). A weak
    tag (W/"...") is never this server's, so it never matches."""
    return any(item.strip() in (tag, "*") for item in (header or "").split(","))


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    server_version = "velmapp-web"

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        relative = posixpath.normpath("/" + path).lstrip("/")
        file = os.path.join(self.root, *[p for p in relative.split("/") if p])
        if "\0" in file:
            self.send_error(404)
            return
        if os.path.isdir(file):
            if not path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            file = os.path.join(file, "index.html")
        if not os.path.isfile(file):
            self.send_error(404)
            return
        available = {c for c, suffix in CODINGS if os.path.isfile(file + suffix)}
        coding = choose_coding(self.headers.get("Accept-Encoding"), available)
        sent = file + dict(CODINGS)[coding] if coding else file
        modified = int(os.stat(file).st_mtime)
        with open(sent, "rb") as body:
            data = body.read()
        tag = entity_tag(data)
        # If-Modified-Since is not asked: an older time can be a newer build.
        if tag_matches(self.headers.get("If-None-Match"), tag):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.send_header("Cache-Control", "no-cache")  # asked again at every load
        self.end_headers()
        if send_body:
            self.wfile.write(data)


class Server6(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


def url_of(host, port):
    """The server's address as a browser takes it: an IPv6 one in brackets."""
    return f"http://[{host}]:{port}/" if ":" in host else f"http://{host}:{port}/"


def main():
    parser = argparse.ArgumentParser(description="Serves the web edition.")
    parser.add_argument("dir", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "..", "build", "web"))
    parser.add_argument("--host", default="127.0.0.1",
                        help="the address to listen on (127.0.0.1: this machine alone; 0.0.0.0: every network)")
    parser.add_argument("--port", type=int, default=8000, help="0: any free one")
    args = parser.parse_args()
    Handler.root = os.path.realpath(args.dir)
    if not os.path.isdir(Handler.root):
        sys.exit(f"serve_web.py: {args.dir} is not a directory: build it with tools/web.sh --build-only")
    kind = Server6 if ":" in args.host else http.server.ThreadingHTTPServer
    try:
        server = kind((args.host, args.port), Handler)
    except (OSError, OverflowError) as e:
        sys.exit(f"serve_web.py: cannot serve on {args.host} port {args.port}: {getattr(e, 'strerror', e)}")
    port = server.server_address[1]
    print(f"Serving {Handler.root} on {url_of(args.host, port)} (Ctrl+C stops)", file=sys.stderr, flush=True)
    if args.host in ("0.0.0.0", "::"):
        # A phone asks for this machine's address on the network, not this one.
        print(f"From another device: http://ADDRESS:{port}/ with this machine's address on the network "
              "(hostname -I lists them); the offline start needs HTTPS or localhost", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the browser build on the loopback address: serve.py [--port N] [--quiet] DIR

WebAssembly needs its own MIME type (application/wasm) to be compiled while it downloads. Files are
sent gzip-compressed to browsers that accept it, with an ETag so that a reload revalidates instead
of downloading again. Only 127.0.0.1 is bound: this is a developer's and the tests' server.
"""
import argparse
import gzip
import hashlib
import http.server
import os
import sys
from functools import partial

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".data": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compressed = {}  # path -> (mtime, size, gzip bytes, etag)
    quiet = False

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().do_GET()
        stat = os.stat(path)
        entry = self.compressed.get(path)
        if not entry or entry[0] != stat.st_mtime or entry[1] != stat.st_size:
            with open(path, "rb") as f:
                raw = f.read()
            entry = (stat.st_mtime, stat.st_size, gzip.compress(raw, 6), raw,
                     '"' + hashlib.sha256(raw).hexdigest()[:20] + '"')
            self.compressed[path] = entry
        _, _, packed, raw, etag = entry
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return
        use_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        body = packed if use_gzip else raw
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("dir")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.dir, "index.html")):
        sys.exit(f"serve.py: {options.dir} has no index.html (build it with scripts/web build)")
    Handler.quiet = options.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), partial(Handler, directory=options.dir))
    print(f"Boltfall: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

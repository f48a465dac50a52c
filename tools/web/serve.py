#!/usr/bin/env python3
"""Serves a site folder on 127.0.0.1 (a free port unless --port is given) and prints its address.

A file with a precompressed copy beside it (FILE.br, FILE.gz, as ./run web writes them) is sent
as that copy with its Content-Encoding when the browser accepts it. Every answer is revalidated
(Cache-Control: no-cache with an ETag), so a rebuilt site is never mixed with older cached
files; the service worker keeps the site for offline play.
"""
import argparse
import email.utils
import functools
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream",
         ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".json": "application/json"}
# Best first, as the file's suffix and the Content-Encoding it is sent with.
ENCODINGS = [(".br", "br"), (".gz", "gzip")]


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and float(q[2:] or 0) == 0:
            continue
        codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        self.send(body=True)

    def do_HEAD(self):
        self.send(body=False)

    def target(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        # translate_path keeps the answer inside the site folder (no "..").
        return self.translate_path(path)

    def send(self, body):
        file = self.target()
        if not os.path.isfile(file):
            self.send_error(404, "not in the site")
            return
        kind = TYPES.get(os.path.splitext(file)[1], "application/octet-stream")
        sent, coding = file, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for suffix, name in ENCODINGS:
            if name in allowed and os.path.isfile(file + suffix):
                sent, coding = file + suffix, name
                break
        with open(sent, "rb") as f:
            data = f.read()
        tag = '"%s%s"' % (hashlib.sha256(data).hexdigest()[:32], "-" + coding if coding else "")
        if tag in (self.headers.get("If-None-Match") or ""):
            self.send_response(304)
            self.common_headers(tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Last-Modified",
                         email.utils.formatdate(os.path.getmtime(sent), usegmt=True))
        self.common_headers(tag)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def common_headers(self, tag):
        self.send_header("ETag", tag)
        # Never an older .wasm with a newer .js: every use asks the server, which answers 304
        # when nothing changed.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site", help="the folder to serve")
    parser.add_argument("--port", type=int, default=0, help="the port (default: a free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.verbose = not args.quiet
        print(f"serving {args.site} at http://127.0.0.1:{server.server_port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == "__main__":
    main()

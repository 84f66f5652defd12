#!/usr/bin/env python3
"""Serves a folder on the loopback address: tools/web/serve.py FOLDER [PORT] [-q] [--log FILE].
With --log, each answer's path and body size go to FILE (the benchmark adds up the download)."""
import functools
import http.server
import sys

folder = sys.argv[1]
port = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 8080
log_file = sys.argv[sys.argv.index("--log") + 1] if "--log" in sys.argv else None


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".mp4": "video/mp4",
    }

    def end_headers(self):
        # The offline worker keeps the files; the browser asks again for anything else.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
        if log_file:
            with open(log_file, "a") as f:
                f.write(f"{getattr(self, '_code', 0)} {self._length} {self.path}\n")

    def send_header(self, keyword, value):
        if keyword.lower() == "content-length":
            self._length = value
        super().send_header(keyword, value)

    def send_response(self, code, message=None):
        self._code = int(code)
        self._length = 0
        super().send_response(code, message)

    def log_message(self, fmt, *args):
        if "-q" not in sys.argv:
            super().log_message(fmt, *args)


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"serving {folder} on http://127.0.0.1:{port}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass

#!/usr/bin/env python3
"""A stand-in for the maker's update endpoint, on loopback, for the update check's tests.

  update_server.py LOG FILE_TARGET

Listens on 127.0.0.1 at a free port and prints the port on the first line of its output. The
first folder of a request's path picks the answer (the rest of the path is not examined):

  latest         200, "180" and a line break       newer      200, "185"
  point          200, "1.9"                         bom        200, a byte-order mark and "190"
  error          404 with an HTML error page        error_number  503 with the body "190"
  redirect       302 to /bom/vexlor/latest.txt      loop       302 to itself
  file_redirect  302 to file://FILE_TARGET          huge       200, 2 MiB of digits
  silent         reads the request and never answers

Each request appends its path and its User-Agent header, separated by a tab, to LOG.
"""
import http.server
import sys
import threading
import time

BOM = b"\xef\xbb\xbf"
BODIES = {
    "latest": (200, b"180\n"),
    "newer": (200, b"185"),
    "point": (200, b"1.9"),
    "bom": (200, BOM + b"190"),
    "error": (404, b"<html><body><h1>404 Not Found</h1></body></html>"),
    "error_number": (503, b"190"),
    "huge": (200, b"1" * (2 << 20)),
}
REDIRECTS = {"redirect": "/bom/vexlor/latest.txt", "loop": "/loop/vexlor/latest.txt"}
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with LOG_LOCK, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(f"{self.path}\t{self.headers.get('User-Agent', '')}\n")
        kind = self.path.strip("/").split("/")[0]
        if kind == "silent":
            time.sleep(600)
            return
        if kind in BODIES:
            status, body = BODIES[kind]
            self.send_response(status)
            self.send_header("Content-Type", "text/html" if body.startswith(b"<") else "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        target = REDIRECTS.get(kind)
        if kind == "file_redirect":
            target = "file://" + self.server.file_target
        if target is None:
            self.send_error(404)
            return
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, format, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gives up early (a body beyond its limit) is expected


def main():
    server = Server(("127.0.0.1", 0), Handler)
    server.log_path = sys.argv[1]
    server.file_target = sys.argv[2]
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A stand-in update server on 127.0.0.1 for the updater's tests: serves the files of a folder over HTTPS.

Prints {"port": n}, then one JSON line {"method", "path"} per request on stdout. GET /PATH answers the
file ROOT/PATH: an empty file answers 204, a missing one 404. "?cut=N" sends the whole file's length but
only its first N bytes, then closes the connection. It stops when stdin closes or its lifetime ends.
"""
import argparse
import json
import os
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

log_lock = threading.Lock()
root = ""


def log(entry):
    with log_lock:
        sys.stdout.write(json.dumps(entry) + "\n")
        sys.stdout.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        log({"method": "GET", "path": url.path})
        cut = urllib.parse.parse_qs(url.query).get("cut")
        file = os.path.normpath(os.path.join(root, urllib.parse.unquote(url.path).lstrip("/")))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        size = os.path.getsize(file)
        if size == 0:
            self.send_response(204)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        left = int(cut[0]) if cut else size
        with open(file, "rb") as f:
            while left > 0:
                piece = f.read(min(left, 1 << 20))
                if not piece:
                    break
                self.wfile.write(piece)
                left -= len(piece)
        if cut:
            self.close_connection = True


def main():
    global root
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    root = os.path.realpath(args.root)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    log({"port": server.server_address[1]})

    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait(args.lifetime)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A scripted OpenAI-compatible service on 127.0.0.1 for the assistant's tests.

Reads one JSON scenario line from stdin, prints {"port": n}, then one JSON line per request it received
(method, path, authorization, content type, body, and the client's port as "peer", which tells
connections apart) on stdout; a "sync" line on stdin is answered with
{"synced": true} after every request logged so far. It stops when stdin closes or its lifetime ends.
Nothing is written to files.

Scenario: {"routes": {"/path": [response, ...]}}. Each request to a path takes the next response; the
last one repeats. A response has:
  status (int), headers ({name: value}), stall_head (seconds before the head),
  body (text, sent with a length) or chunks ([{"data": text | "hex": bytes, "delay": seconds}], sent
  chunked), then stall_end (seconds before the end) and drop (close without ending the chunked body).
A path without responses answers 404.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

log_lock = threading.Lock()
routes = {}
route_lock = threading.Lock()


def log(entry):
    with log_lock:
        sys.stdout.write(json.dumps(entry) + "\n")
        sys.stdout.flush()


def next_response(path):
    with route_lock:
        queue = routes.get(path)
        if not queue:
            return {"status": 404, "body": "{}"}
        return queue.pop(0) if len(queue) > 1 else queue[0]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        log({"method": self.command, "path": self.path,
             "authorization": self.headers.get("Authorization"),
             "content_type": self.headers.get("Content-Type"), "body": body,
             "peer": self.client_address[1]})
        self.answer(next_response(self.path))

    do_GET = handle_any
    do_POST = handle_any

    def answer(self, r):
        time.sleep(r.get("stall_head", 0))
        self.send_response(r.get("status", 200))
        for name, value in r.get("headers", {}).items():
            self.send_header(name, value)
        if "chunks" not in r:
            data = r.get("body", "").encode("utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
            return
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Content-Type", "text/event-stream")
        self.end_headers()
        self.wfile.flush()
        for chunk in r["chunks"]:
            time.sleep(chunk.get("delay", 0))
            data = bytes.fromhex(chunk["hex"]) if "hex" in chunk else chunk["data"].encode("utf-8")
            self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
            self.wfile.flush()
        time.sleep(r.get("stall_end", 0))
        if r.get("drop"):
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()


class QuietServer(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a client that drops or refuses the certificate is part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    scenario = json.loads(sys.stdin.readline() or "{}")
    routes.update({path: list(responses) for path, responses in scenario.get("routes", {}).items()})

    server = QuietServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    log({"port": server.server_address[1]})

    stop = threading.Event()

    def stop_on_eof():
        # A "sync" line is answered once every request logged before it has been written out.
        for line in sys.stdin:
            if line.strip() == "sync":
                log({"synced": True})
        stop.set()

    threading.Thread(target=stop_on_eof, daemon=True).start()
    stop.wait(args.lifetime)
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()

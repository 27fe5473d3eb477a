#!/usr/bin/env python3
"""Runs the HTTP command tests against servers of their own on 127.0.0.1.

    http_test_servers.py TEST_COMMAND...

Starts an HTTP and an HTTPS server (a certificate made here with `openssl req`) and tinyproxy
in front of them, then runs TEST_COMMAND with five more arguments: the HTTP port, the HTTPS
port, the proxy port, a port nothing listens on and the folder of the certificate. Everything
is stopped afterwards; the test itself is bounded, and so is every answer of the servers.

The server answers by path (any method unless named):
  /utf8      a UTF-8 text with a charset in its content type
  /nocharset the same bytes without one
  /bytes     the 256 byte values in order
  /method    the request's method
  /auth      "welcome <user>" for ann:s3cret in basic authentication, 401 otherwise
  /redirect  302 to /utf8
  /slow      answers after 20 seconds
  /via       the Via header the request arrived with, "direct" without one
  /endless   a body without end, as fast as the client takes it (the connection's end ends it)
  /endless-headers  header lines without end
  /cut       announces 1000 bytes of body, sends 100 and closes the connection
  /form      POST only: what the multipart form held, one line per part:
             "field <name>=<value>" or "file <name> <file name> <type> <hex of the data>"
  otherwise  404
"""
import base64
import email.parser
import email.policy
import http.server
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

from server_support import free_port, make_certificate, run_test

UTF8_TEXT = "Gr\u00fc\u00dfe, \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u2713".encode("utf-8")
SLOW_SECONDS = 20


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, body, content_type="text/plain", headers=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length > 0 else b""

    def form_summary(self, body):
        content_type = self.headers.get("Content-Type", "")
        if not content_type.startswith("multipart/form-data"):
            return ("not a multipart form: " + content_type).encode()
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
        lines = []
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            data = part.get_payload(decode=True) or b""
            file_name = part.get_filename()
            if file_name is None:
                lines.append("field %s=%s" % (name, data.decode("utf-8")))
            else:
                lines.append("file %s %s %s %s" % (name, file_name, part.get_content_type(), data.hex()))
        return "\n".join(lines).encode("utf-8")

    def handle_any(self):
        body = self.read_body()
        path = self.path.split("?")[0]
        if path.startswith("http://"):  # a proxy may pass the absolute form on
            path = "/" + path.split("/", 3)[3]
        if path == "/utf8":
            self.answer(200, UTF8_TEXT, "text/plain; charset=utf-8")
        elif path == "/nocharset":
            self.answer(200, UTF8_TEXT, "text/plain")
        elif path == "/bytes":
            self.answer(200, bytes(range(256)), "application/octet-stream")
        elif path == "/method":
            self.answer(200, self.command.encode())
        elif path == "/auth":
            expected = "Basic " + base64.b64encode(b"ann:s3cret").decode()
            if self.headers.get("Authorization") == expected:
                self.answer(200, b"welcome ann")
            else:
                self.answer(401, b"who are you?", headers=[("WWW-Authenticate", 'Basic realm="test"')])
        elif path == "/redirect":
            self.answer(302, b"moved", headers=[("Location", "/utf8")])
        elif path == "/slow":
            time.sleep(SLOW_SECONDS)
            self.answer(200, b"late")
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            chunk = b"endless " * 8192
            while True:
                self.wfile.write(chunk)
        elif path == "/endless-headers":
            self.send_response(200)
            number = 0
            while True:
                number += 1
                self.send_header("X-Filler-%d" % number, "x" * 100)
                self.flush_headers()
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"c" * 100)
            self.close_connection = True
        elif path == "/via":
            self.answer(200, self.headers.get("Via", "direct").encode())
        elif path == "/form" and self.command == "POST":
            self.answer(200, self.form_summary(body), "text/plain; charset=utf-8")
        else:
            self.answer(404, b"nothing here")

    do_GET = handle_any
    do_POST = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that gave up (a time-out, a stop) is expected; anything else is shown.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            super().handle_error(request, client_address)


def start(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="dorovev-http-")
    servers = []
    proxy = None
    try:
        certificate, key = make_certificate(folder)
        plain = start(Server(("127.0.0.1", 0), Handler))
        secure = Server(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        start(secure)
        servers = [plain, secure]

        proxy_port = free_port()
        with open(os.path.join(folder, "tinyproxy.conf"), "w") as conf:
            conf.write("Port %d\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                       "BasicAuth proxyuser proxypass\nLogLevel Error\n" % proxy_port)
        proxy = subprocess.Popen(["tinyproxy", "-d", "-c", os.path.join(folder, "tinyproxy.conf")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", proxy_port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline or proxy.poll() is not None:
                    print("tinyproxy did not start listening", file=sys.stderr)
                    return 1
                time.sleep(0.05)

        command = sys.argv[1:] + [str(plain.server_address[1]), str(secure.server_address[1]),
                                  str(proxy_port), str(free_port()), folder]
        return run_test(command)
    finally:
        for server in servers:
            server.shutdown()
            server.server_close()
        if proxy is not None:
            proxy.terminate()
            try:
                proxy.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proxy.kill()
                proxy.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

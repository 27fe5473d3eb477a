#!/usr/bin/env python3
"""Runs the FTP command tests against FTP servers of their own on 127.0.0.1 (pyftpdlib).

    ftp_test_servers.py TEST_COMMAND...

Starts four servers on one home folder, each with the user "ann" and the password "s3cret":
plain FTP, FTP with explicit TLS required on both channels (AUTH TLS, PROT P), implicit TLS
(the handshake comes first), and plain FTP that sends files at 16 KiB a second. Their certificate is made here with `openssl req` for
127.0.0.1. TEST_COMMAND runs with six more arguments: the four ports, a port nothing listens
on, and the work folder, which holds the home folder "home", the certificate "cert.pem" and
"commands.log", where the servers write every command they receive, one a line (the password
left out). Everything is stopped afterwards; the test itself is bounded.

A listing of a folder named "endless" (its own or LIST's argument) never ends: a line for one
more file after each, until the client goes away. A listing of a folder named "late" starts
only after 8 seconds.
"""
import logging
import os
import shutil
import sys
import tempfile
import threading

from server_support import free_port, make_certificate, need_system_module, run_test

need_system_module("pyftpdlib.handlers")
from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import (BufferedIteratorProducer, FTPHandler, ThrottledDTPHandler,  # noqa: E402
                                 TLS_DTPHandler, TLS_FTPHandler)
from pyftpdlib.servers import FTPServer  # noqa: E402


def logging_handler(base, log_path):
    class Handler(base):
        timeout = 60

        def pre_process_command(self, line, cmd, arg):
            with open(log_path, "a") as log:
                log.write(("PASS ***" if cmd == "PASS" else line) + "\n")
            return base.pre_process_command(self, line, cmd, arg)

        def ftp_LIST(self, path):
            name = os.path.basename(path.rstrip("/"))
            if name == "late":
                def answer():
                    if self.connected:
                        base.ftp_LIST(self, path)
                self.ioloop.call_later(8, answer)
                return path
            if name != "endless":
                return base.ftp_LIST(self, path)

            def lines():
                number = 0
                while True:
                    number += 1
                    yield b"-rw-r--r--   1 ann      ann           100 Jan 01 00:00 file%d.txt\r\n" % number

            self.push_dtp_data(BufferedIteratorProducer(lines()), isproducer=True, cmd="LIST")
            return path

    return Handler


class EarlyHandshakeDTP(TLS_DTPHandler):
    """A TLS data connection whose client starts the handshake as soon as it connects, before
    the transfer command: pyftpdlib would take those bytes for a closed connection."""

    def readable(self):
        return self._ssl_accepting or TLS_DTPHandler.readable(self)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    logging.basicConfig(level=logging.ERROR)
    folder = tempfile.mkdtemp(prefix="dorovev-ftp-")
    stop = threading.Event()
    thread = None
    try:
        home = os.path.join(folder, "home")
        os.mkdir(home)
        log_path = os.path.join(folder, "commands.log")
        open(log_path, "w").close()
        certificate, key = make_certificate(folder)
        authorizer = DummyAuthorizer()
        authorizer.add_user("ann", "s3cret", home, perm="elradfmwMT")

        plain = logging_handler(FTPHandler, log_path)
        plain.authorizer = authorizer

        explicit = logging_handler(TLS_FTPHandler, log_path)
        explicit.authorizer = authorizer
        explicit.certfile = certificate
        explicit.keyfile = key
        explicit.tls_control_required = True
        explicit.tls_data_required = True

        class Implicit(logging_handler(TLS_FTPHandler, log_path)):
            # The handshake before the greeting; the greeting then goes over TLS.
            def handle(self):
                self.secure_connection(self.ssl_context)

            def handle_ssl_established(self):
                TLS_FTPHandler.handle_ssl_established(self)
                FTPHandler.handle(self)

        explicit.dtp_handler = EarlyHandshakeDTP
        Implicit.dtp_handler = EarlyHandshakeDTP
        Implicit.authorizer = authorizer
        Implicit.certfile = certificate
        Implicit.keyfile = key
        Implicit.tls_data_required = True

        class Slow(ThrottledDTPHandler):
            write_limit = 16384

        slow = logging_handler(FTPHandler, log_path)
        slow.authorizer = authorizer
        slow.dtp_handler = Slow

        servers = [FTPServer(("127.0.0.1", 0), handler) for handler in (plain, explicit, Implicit, slow)]

        def serve():
            while not stop.is_set():
                servers[0].ioloop.loop(timeout=0.2, blocking=False)
            for server in servers:
                server.close_all()

        thread = threading.Thread(target=serve, daemon=True)
        thread.start()

        command = sys.argv[1:] + [str(server.address[1]) for server in servers] + [str(free_port()), folder]
        return run_test(command)
    finally:
        stop.set()
        if thread is not None:
            thread.join(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

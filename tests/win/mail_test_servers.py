#!/usr/bin/env python3
"""Runs the mail command tests against servers of their own on 127.0.0.1.

    mail_test_servers.py TEST_COMMAND...

Starts SMTP servers (aiosmtpd) and POP3 servers of this script, then runs TEST_COMMAND with
ten more arguments: the ports of plain SMTP, SMTP with STARTTLS, SMTP over TLS from the first
byte, plain POP3, POP3 with STLS, POP3 over TLS from the first byte, SMTP and POP3 that offer
STARTTLS or STLS and refuse it when asked, a port nothing listens on, and the folder the servers
share with the test. The servers' certificate is made here with
`openssl req` for 127.0.0.1 and kept in that folder as cert.pem with its key key.pem; the TLS
servers also ask the client for a certificate and accept that one. Everything is stopped
afterwards; the test itself is bounded, and so is every exchange of the servers.

SMTP: AUTH LOGIN and PLAIN are offered (over plain text too); ann:s3cret is the one login that
works. Every message received is kept in <folder>/smtp/<n>.eml (the data as it came) with
<n>.txt beside it: "from <address>", one "to <address>" line for each recipient of the
envelope, "auth <user>" when the session logged in and "tls" when it was encrypted.

POP3 (this script's own, USER/PASS only): the mailbox of user u is the folder
<folder>/pop3/<u>, one message a file, in the order of their names; the folder is read when
the user logs in. Any password but "wrong" is accepted. DELE marks a message and QUIT removes
the marked files; a session that ends without QUIT removes nothing. Each login appends a line
to <folder>/pop3/<u>.log: "plain", or "tls" followed by " client <name>" when the client
showed a certificate, <name> being its common name.

Hostile mailboxes, by user name: "endless-list" answers LIST with numbered lines without
end; "endless-message" sends its first message without end (the listing shows its file's
size); "endless-line" answers LIST with one line without end; "drip-message" sends its first
message a line every 0.2 s without end. Each goes on until the client goes away.
"""
import os
import shutil
import socketserver
import ssl
import sys
import tempfile
import threading
import time

from server_support import free_port, make_certificate, need_system_module, run_test

need_system_module("aiosmtpd.controller")
from aiosmtpd.controller import Controller  # noqa: E402
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, syntax  # noqa: E402

SESSION_SECONDS = 60


class Counter:
    def __init__(self):
        self.count = 0
        self.lock = threading.Lock()

    def next(self):
        with self.lock:
            self.count += 1
            return self.count


class Keeper:
    """Keeps the messages of one SMTP server; the servers number their messages together."""

    def __init__(self, folder, counter, implicit_tls=False):
        self.folder = folder
        self.counter = counter
        self.implicit_tls = implicit_tls

    async def handle_DATA(self, server, session, envelope):
        stem = os.path.join(self.folder, str(self.counter.next()))
        lines = ["from " + envelope.mail_from] + ["to " + r for r in envelope.rcpt_tos]
        if session.auth_data is not None:
            lines.append("auth " + session.auth_data.login.decode())
        if self.implicit_tls or session.ssl is not None:
            lines.append("tls")
        with open(stem + ".eml", "wb") as data:
            data.write(envelope.original_content)
        with open(stem + ".txt", "w") as summary:
            summary.write("\n".join(lines) + "\n")
        return "250 Message accepted for delivery"


class RefusingStartTls(SMTP):
    """Offers STARTTLS and refuses it when asked."""

    @syntax("STARTTLS", when="tls_context")
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


class RefusingController(Controller):
    def factory(self):
        return RefusingStartTls(self.handler, **self.SMTP_kwargs)


def authenticate(server, session, envelope, mechanism, auth_data):
    good = isinstance(auth_data, LoginPassword) and auth_data.login == b"ann" and auth_data.password == b"s3cret"
    return AuthResult(success=good, handled=False, auth_data=auth_data if good else None)


class Pop3Handler(socketserver.StreamRequestHandler):
    timeout = SESSION_SECONDS

    def setup(self):
        # TLS from the first byte: the handshake, bounded like every read, before the greeting.
        if self.server.implicit_tls:
            self.request.settimeout(self.timeout)
            self.request = self.server.tls_context.wrap_socket(self.request, server_side=True)
        socketserver.StreamRequestHandler.setup(self)

    def start_tls(self):
        self.rfile.close()
        self.wfile.close()
        self.request = self.server.tls_context.wrap_socket(self.request, server_side=True)
        self.connection = self.request
        socketserver.StreamRequestHandler.setup(self)

    def log_login(self, user):
        line = "plain"
        if isinstance(self.request, ssl.SSLSocket):
            line = "tls"
            peer = self.request.getpeercert()
            if peer:
                names = [value for field in peer.get("subject", ()) for key, value in field if key == "commonName"]
                line += " client " + (names[0] if names else "?")
        with open(os.path.join(self.server.folder, user + ".log"), "a") as log:
            log.write(line + "\n")

    def reply(self, line):
        self.wfile.write(line.encode() + b"\r\n")

    def multiline(self, data):
        for line in data.split(b"\r\n"):
            self.wfile.write((b"." + line if line.startswith(b".") else line) + b"\r\n")
        self.wfile.write(b".\r\n")

    def handle(self):
        user = None
        box = None
        files = []
        deleted = set()
        self.reply("+OK test POP3 server ready")
        while True:
            try:
                raw = self.rfile.readline(1000)
            except (OSError, ValueError):
                return
            if not raw:
                return
            words = raw.decode("latin-1").strip().split(" ")
            command, arguments = words[0].upper(), words[1:]
            offers_tls = self.server.tls_context is not None and not isinstance(self.request, ssl.SSLSocket)
            if command == "CAPA":
                self.wfile.write(b"+OK\r\nUSER\r\nUIDL\r\n" + (b"STLS\r\n" if offers_tls else b"") + b".\r\n")
            elif command == "STLS" and offers_tls and self.server.refuses_tls:
                self.reply("-ERR TLS not available now")
            elif command == "STLS" and offers_tls and user is None:
                self.reply("+OK Begin TLS negotiation")
                try:
                    self.start_tls()
                except (OSError, ValueError):
                    return
            elif command == "USER" and arguments:
                user = arguments[0]
                self.reply("+OK")
            elif command == "PASS" and user is not None:
                if " ".join(arguments) == "wrong" or "/" in user or user.startswith("."):
                    self.reply("-ERR [AUTH] Authentication failed.")
                    continue
                box = os.path.join(self.server.folder, user)
                files = sorted(os.listdir(box)) if os.path.isdir(box) else []
                self.log_login(user)
                self.reply("+OK Logged in.")
            elif box is None and command != "QUIT":
                self.reply("-ERR Unknown command or not logged in.")
            elif command == "STAT":
                self.reply("+OK %d %d" % (len(files), sum(self.size(box, f) for f in files)))
            elif command == "LIST" and not arguments and user == "endless-list":
                self.reply("+OK listing follows")
                number = 0
                while True:
                    number += 1
                    self.wfile.write(b"%d 100\r\n" % number)
            elif command == "LIST" and not arguments and user == "endless-line":
                self.wfile.write(b"+OK ")
                while True:
                    self.wfile.write(b"x" * 65536)
            elif command == "RETR" and arguments == ["1"] and user == "endless-message" and files:
                self.reply("+OK message follows")
                while True:
                    self.wfile.write(b"Filler: without end\r\n" * 4096)
            elif command == "RETR" and arguments == ["1"] and user == "drip-message" and files:
                self.reply("+OK message follows")
                while True:
                    time.sleep(0.2)
                    self.wfile.write(b"Drip: one line at a time\r\n")
            elif command == "LIST" and not arguments:
                self.reply("+OK %d messages:" % len(files))
                listing = [b"%d %d" % (i + 1, self.size(box, f)) for i, f in enumerate(files) if i not in deleted]
                self.multiline(b"\r\n".join(listing)) if listing else self.wfile.write(b".\r\n")
            elif command in ("RETR", "DELE", "LIST", "UIDL") and arguments:
                number = int(arguments[0]) if arguments[0].isdigit() else 0
                if not 1 <= number <= len(files) or number - 1 in deleted:
                    self.reply("-ERR There's no message %s." % arguments[0])
                elif command == "RETR":
                    with open(os.path.join(box, files[number - 1]), "rb") as message:
                        data = message.read()
                    self.reply("+OK %d octets" % len(data))
                    self.multiline(data[:-2] if data.endswith(b"\r\n") else data)
                elif command == "DELE":
                    deleted.add(number - 1)
                    self.reply("+OK Marked to be deleted.")
                else:
                    self.reply("+OK %d %d" % (number, self.size(box, files[number - 1])))
            elif command == "NOOP":
                self.reply("+OK")
            elif command == "RSET":
                deleted.clear()
                self.reply("+OK")
            elif command == "QUIT":
                for i in deleted:
                    os.remove(os.path.join(box, files[i]))
                self.reply("+OK Logging out, messages deleted." if deleted else "+OK Logging out.")
                return
            else:
                self.reply("-ERR Unknown command: %s" % command)

    @staticmethod
    def size(box, name):
        return os.path.getsize(os.path.join(box, name))


class Pop3Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, folder, tls_context=None, implicit_tls=False, refuses_tls=False):
        socketserver.ThreadingTCPServer.__init__(self, ("127.0.0.1", 0), Pop3Handler)
        self.folder = folder
        self.tls_context = tls_context
        self.implicit_tls = implicit_tls
        self.refuses_tls = refuses_tls

    def handle_error(self, request, client_address):
        # A client that refuses the certificate ends its handshake: that is a test's case, not
        # a fault of the server.
        if not isinstance(sys.exc_info()[1], OSError):
            socketserver.ThreadingTCPServer.handle_error(self, request, client_address)


def server_tls_context(folder):
    """The servers' certificate for 127.0.0.1, made here; a client's certificate is asked for and
    taken when it is this same one."""
    certificate, key = make_certificate(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    context.verify_mode = ssl.CERT_OPTIONAL
    context.load_verify_locations(certificate)
    return context


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="dorovev-mail-")
    smtp_servers = []
    pop3_servers = []
    serving = []
    try:
        os.makedirs(os.path.join(folder, "smtp"))
        os.makedirs(os.path.join(folder, "pop3"))
        tls = server_tls_context(folder)
        counter = Counter()
        smtp_folder = os.path.join(folder, "smtp")
        common = dict(hostname="127.0.0.1", authenticator=authenticate, auth_require_tls=False,
                      auth_required=False, ready_timeout=10)
        smtp_servers = [
            Controller(Keeper(smtp_folder, counter), port=free_port(), **common),
            Controller(Keeper(smtp_folder, counter), port=free_port(), tls_context=tls, **common),
            Controller(Keeper(smtp_folder, counter, implicit_tls=True), port=free_port(), ssl_context=tls,
                       **common),
            RefusingController(Keeper(smtp_folder, counter), port=free_port(), tls_context=tls, **common),
        ]
        pop3_folder = os.path.join(folder, "pop3")
        pop3_servers = [Pop3Server(pop3_folder), Pop3Server(pop3_folder, tls),
                        Pop3Server(pop3_folder, tls, implicit_tls=True), Pop3Server(pop3_folder, tls, refuses_tls=True)]
        for server in smtp_servers:
            server.start()
            serving.append(server)
        for server in pop3_servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            serving.append(server)
        smtp_ports = [server.port for server in smtp_servers]
        pop3_ports = [server.server_address[1] for server in pop3_servers]
        ports = smtp_ports[:3] + pop3_ports[:3] + [smtp_ports[3], pop3_ports[3]]
        command = sys.argv[1:] + [str(port) for port in ports] + [str(free_port()), folder]
        return run_test(command)
    finally:
        for server in serving:
            if isinstance(server, Pop3Server):
                server.shutdown()
            else:
                server.stop()
        for server in pop3_servers:
            server.server_close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

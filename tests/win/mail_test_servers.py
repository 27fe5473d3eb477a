#!/usr/bin/env python3
"""Runs the mail command tests against servers of their own on 127.0.0.1.

    mail_test_servers.py TEST_COMMAND...

Starts an SMTP server (aiosmtpd) and a small POP3 server of this script, then runs
TEST_COMMAND with four more arguments: the SMTP port, the POP3 port, a port nothing listens on
and the folder the servers share with the test. Everything is stopped afterwards; the test
itself is bounded, and so is every exchange of the servers.

SMTP: AUTH LOGIN and PLAIN are offered over plain text; ann:s3cret is the one login that
works. Every message received is kept in <folder>/smtp/<n>.eml (the data as it came) with
<n>.txt beside it: "from <address>", one "to <address>" line for each recipient of the
envelope and "auth <user>" when the session logged in.

POP3 (this script's own, USER/PASS only): the mailbox of user u is the folder
<folder>/pop3/<u>, one message a file, in the order of their names; the folder is read when
the user logs in. Any password but "wrong" is accepted. DELE marks a message and QUIT removes
the marked files; a session that ends without QUIT removes nothing.
"""
import asyncio
import os
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading

try:
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword
except ImportError:
    # aiosmtpd is a Debian package (scripts/bootstrap): a python3 of its own (a virtual
    # environment, pyenv) first on the PATH does not see it, the system's does.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

TEST_SECONDS = 240
SESSION_SECONDS = 60


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            stem = os.path.join(self.folder, str(self.count))
        lines = ["from " + envelope.mail_from] + ["to " + r for r in envelope.rcpt_tos]
        if session.auth_data is not None:
            lines.append("auth " + session.auth_data.login.decode())
        with open(stem + ".eml", "wb") as data:
            data.write(envelope.original_content)
        with open(stem + ".txt", "w") as summary:
            summary.write("\n".join(lines) + "\n")
        return "250 Message accepted for delivery"


def authenticate(server, session, envelope, mechanism, auth_data):
    good = isinstance(auth_data, LoginPassword) and auth_data.login == b"ann" and auth_data.password == b"s3cret"
    return AuthResult(success=good, handled=False, auth_data=auth_data if good else None)


class Pop3Handler(socketserver.StreamRequestHandler):
    timeout = SESSION_SECONDS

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
            except OSError:
                return
            if not raw:
                return
            words = raw.decode("latin-1").strip().split(" ")
            command, arguments = words[0].upper(), words[1:]
            if command == "CAPA":
                self.wfile.write(b"+OK\r\nUSER\r\nUIDL\r\n.\r\n")
            elif command == "USER" and arguments:
                user = arguments[0]
                self.reply("+OK")
            elif command == "PASS" and user is not None:
                if " ".join(arguments) == "wrong" or "/" in user or user.startswith("."):
                    self.reply("-ERR [AUTH] Authentication failed.")
                    continue
                box = os.path.join(self.server.folder, user)
                files = sorted(os.listdir(box)) if os.path.isdir(box) else []
                self.reply("+OK Logged in.")
            elif box is None and command != "QUIT":
                self.reply("-ERR Unknown command or not logged in.")
            elif command == "STAT":
                self.reply("+OK %d %d" % (len(files), sum(self.size(box, f) for f in files)))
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


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="dorovev-mail-")
    os.makedirs(os.path.join(folder, "smtp"))
    os.makedirs(os.path.join(folder, "pop3"))
    smtp = Controller(Keeper(os.path.join(folder, "smtp")), hostname="127.0.0.1", port=free_port(),
                      authenticator=authenticate, auth_require_tls=False, auth_required=False,
                      ready_timeout=10)
    pop3 = Pop3Server(("127.0.0.1", 0), Pop3Handler)
    pop3.folder = os.path.join(folder, "pop3")
    pop3_thread = threading.Thread(target=pop3.serve_forever, daemon=True)
    try:
        smtp.start()
        pop3_thread.start()
        command = sys.argv[1:] + [str(smtp.port), str(pop3.server_address[1]), str(free_port()), folder]
        try:
            return subprocess.run(command, timeout=TEST_SECONDS).returncode
        except subprocess.TimeoutExpired:
            print("the test did not finish within %d seconds" % TEST_SECONDS, file=sys.stderr)
            return 1
    finally:
        smtp.stop()
        pop3.shutdown()
        pop3.server_close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

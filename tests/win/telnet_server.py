#!/usr/bin/env python3
"""A telnet server of the tests, run around a test program on 127.0.0.1.

    telnet_server.py COMMAND [ARGS...]

Starts the server on a free loopback port, runs COMMAND ARGS... with the port in the environment
variable TELNET_TEST_PORT and, in TELNET_TEST_REFUSED_PORT, a port that is bound but never
listens, so a connect to it is refused; then stops the server and exits with the command's exit
code. (Wine hands the environment on to Windows programs.) The command may run for at most RUN_SECONDS; every connection ends after
CONNECTION_SECONDS without input.

Each connection opens with option requests and, in the same packet, a banner with a
subnegotiation inside it and the login prompt. The client's answers must be: DO ECHO, DO SGA,
WONT TTYPE, WONT NAWS, WONT for an unknown option; the shell reports the verdict after the
login. User "ann", password "secret". Shell commands, each answered and followed by "$ ":
  echo TEXT    TEXT as it arrived, with 255 doubled again on the way back
  hex TEXT     the bytes of TEXT as they came over the wire, in hexadecimal
  bytes        a line with a byte 255 and Latin-1 letters: b, 0xFF, y, 0xE9
  late         "done" after one second
  count        the number of open connections
  quit         "bye", then the server closes the connection
  flood N      lines of filler as fast as the client takes them, N MiB of them and then
               "found it\r\n$ ", or without end when N is 0 (until the client goes away)
  flooded      how many bytes all floods have sent so far
  drip         one byte a second, without end (until the client goes away)
"""
import os
import socket
import subprocess
import sys
import threading
import time

RUN_SECONDS = 240
CONNECTION_SECONDS = 60

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE, NAWS, UNKNOWN = 1, 3, 24, 31, 99

OFFERS = bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, TTYPE, IAC, DO, NAWS, IAC, DO, UNKNOWN])
EXPECTED_ANSWERS = {(DO, ECHO), (DO, SGA), (WONT, TTYPE), (WONT, NAWS), (WONT, UNKNOWN)}
BANNER = (b"Welcome to the test server\r\n" + bytes([IAC, SB, UNKNOWN, 1, IAC, IAC, 2, IAC, SE]) +
          b"(sub skipped)\r\n" + bytes([IAC, 241]) + b"login: ")

open_connections = 0
flooded_bytes = 0
lock = threading.Lock()
FILLER = (b"filler " * 9 + b"\r\n") * 1000  # lines of 65 bytes, 65,000 bytes in all


def flood(conn, mebibytes):
    global flooded_bytes
    sent = 0
    while mebibytes == 0 or sent < mebibytes << 20:
        conn.sendall(FILLER)
        sent += len(FILLER)
        with lock:
            flooded_bytes += len(FILLER)
    conn.sendall(b"found it\r\n")


class Client:
    """Reads the client's bytes: commands go to `answers`, text is cut into lines."""

    def __init__(self, conn):
        self.conn = conn
        self.answers = []
        self.pending = b""

    def line(self):
        """The next line: its text with telnet commands removed, and its raw bytes."""
        while True:
            end = self._line_end()
            if end is not None:
                raw, self.pending = self.pending[:end[0]], self.pending[end[1]:]
                return self._text(raw), raw
            chunk = self.conn.recv(4096)
            if not chunk:
                raise EOFError
            self.pending += chunk

    def _line_end(self):
        for index, byte in enumerate(self.pending):
            if byte in (13, 10):
                after = index + 1
                if byte == 13 and after < len(self.pending) and self.pending[after] in (0, 10):
                    after += 1
                elif byte == 13 and after == len(self.pending):
                    return None  # wait for what follows the CR
                return index, after
        return None

    def _text(self, raw):
        text, index = bytearray(), 0
        while index < len(raw):
            byte = raw[index]
            if byte == IAC and index + 1 < len(raw):
                verb = raw[index + 1]
                if verb == IAC:
                    text.append(IAC)
                    index += 2
                elif verb in (DO, DONT, WILL, WONT) and index + 2 < len(raw):
                    self.answers.append((verb, raw[index + 2]))
                    index += 3
                else:
                    index += 2
            else:
                text.append(byte)
                index += 1
        return bytes(text)


def send(conn, data):
    conn.sendall(data.replace(bytes([IAC]), bytes([IAC, IAC])))


def serve(conn):
    global open_connections
    with lock:
        open_connections += 1
    conn.settimeout(CONNECTION_SECONDS)
    client = Client(conn)
    try:
        conn.sendall(OFFERS + BANNER)
        while True:
            user, _ = client.line()
            conn.sendall(b"Password: ")
            password, _ = client.line()
            if user == b"ann" and password == b"secret":
                break
            conn.sendall(b"Login incorrect\r\nlogin: ")
        verdict = b"ok" if set(client.answers) == EXPECTED_ANSWERS else repr(client.answers).encode()
        conn.sendall(b"Last login: never\r\nnegotiation " + verdict + b"\r\n$ ")
        while True:
            text, raw = client.line()
            command, _, argument = text.partition(b" ")
            raw_argument = raw.partition(b" ")[2]
            if command == b"echo":
                send(conn, argument + b"\r\n")
            elif command == b"hex":
                conn.sendall(raw_argument.hex(" ").encode() + b"\r\n")
            elif command == b"bytes":
                send(conn, b"b\xffy\xe9\r\n")
            elif command == b"late":
                time.sleep(1)
                conn.sendall(b"done\r\n")
            elif command == b"count":
                with lock:
                    conn.sendall(b"connections: %d\r\n" % open_connections)
            elif command == b"flood":
                flood(conn, int(argument or b"0"))
            elif command == b"drip":
                while True:
                    conn.sendall(b".")
                    time.sleep(1)
            elif command == b"flooded":
                with lock:
                    conn.sendall(b"flooded: %d\r\n" % flooded_bytes)
            elif command == b"quit":
                conn.sendall(b"bye\r\n")
                break
            elif command:
                conn.sendall(b"unknown command\r\n")
            conn.sendall(b"$ ")
    except (EOFError, OSError):
        pass
    finally:
        with lock:
            open_connections -= 1
        conn.close()


def accept_loop(listener):
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    refusing = socket.socket()
    refusing.bind(("127.0.0.1", 0))
    threading.Thread(target=accept_loop, args=(listener,), daemon=True).start()
    command = sys.argv[1:]
    environment = dict(os.environ, TELNET_TEST_PORT=str(listener.getsockname()[1]),
                       TELNET_TEST_REFUSED_PORT=str(refusing.getsockname()[1]))
    try:
        result = subprocess.run(command, env=environment, timeout=RUN_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print(f"telnet_server.py: {command[0]} ran longer than {RUN_SECONDS} s", file=sys.stderr)
        result = 1
    listener.close()
    refusing.close()
    return result


if __name__ == "__main__":
    sys.exit(main())

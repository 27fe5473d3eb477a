"""What the scripts that run servers around a Windows test share: the system's Python for the
servers of Debian's packages, a free port on 127.0.0.1, a certificate for 127.0.0.1, and the
bounded run of the test program."""

import importlib
import os
import socket
import subprocess
import sys

TEST_SECONDS = 240
SYSTEM_PYTHON = "/usr/bin/python3"


def need_system_module(module):
    """Imports `module`, a Debian package (scripts/bootstrap). A Python of its own first on the
    PATH (pyenv, a virtual environment) does not see it: the script then runs again under the
    system's."""
    try:
        importlib.import_module(module)
    except ImportError:
        if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        raise


def free_port():
    """A port on 127.0.0.1 that nothing listens on now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 and its key, made with `openssl req` as
    cert.pem and key.pem in `folder`; gives their paths."""
    certificate = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", certificate, "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True, timeout=60)
    return certificate, key


def run_test(command):
    """Runs the test program for at most TEST_SECONDS; its exit code, 1 when it ran out of time."""
    try:
        return subprocess.run(command, timeout=TEST_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print("the test did not finish within %d seconds" % TEST_SECONDS, file=sys.stderr)
        return 1

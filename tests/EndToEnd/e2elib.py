"""Helpers for the end-to-end tests: Windows programs under Wine in the build
folder's own prefix and X server (tools/winerun), their output read line by
line, and bounded waits (nothing here sleeps to synchronise)."""

import os
import queue
import re
import shlex
import subprocess
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINERUN = os.path.join(ROOT, "tools", "winerun")


def wine_env(build_dir):
    """The environment of tools/winerun for build_dir (starts Xvfb and Wine)."""
    out = subprocess.run([WINERUN, "--env", build_dir], check=True, capture_output=True,
                         text=True, stdin=subprocess.DEVNULL).stdout
    env = dict(os.environ)
    for line in out.splitlines():
        if line.startswith("export "):
            for item in shlex.split(line[len("export "):]):
                key, _, value = item.partition("=")
                env[key] = value
    return env


def windows_name(path):
    """The name Wine gives a Linux path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it gives a true value; AssertionError after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %ss waiting for %s" % (timeout, what))
        time.sleep(interval)


class Program:
    """A Windows program started under Wine, its output collected line by line."""

    def __init__(self, env, exe, args, cwd=None):
        self.args = [exe] + list(args)
        self.proc = subprocess.Popen(["wine", exe] + list(args), env=env, cwd=cwd,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, errors="replace")
        self.lines = queue.Queue()
        self.stdout = []
        self.stderr = []
        self._readers = [threading.Thread(target=self._read, args=(self.proc.stdout, self.stdout, True)),
                         threading.Thread(target=self._read, args=(self.proc.stderr, self.stderr, False))]
        for r in self._readers:
            r.daemon = True
            r.start()

    def _read(self, stream, into, queued):
        for line in stream:
            line = line.rstrip("\r\n")
            into.append(line)
            if queued:
                self.lines.put(line)
        stream.close()

    def next_line(self, pattern, timeout):
        """The next stdout line matching pattern (a regex); earlier ones are dropped."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("%s: no line matching %r within %ss (stdout %r, stderr %r)"
                                     % (self.args[0], pattern, timeout, self.stdout, self.stderr))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            m = re.search(pattern, line)
            if m:
                return m

    def wait(self, timeout):
        """Waits for the exit; the exit code."""
        try:
            rc = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("%s did not end within %ss" % (" ".join(self.args), timeout))
        for r in self._readers:
            r.join(timeout)
        return rc

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run(env, exe, args, timeout, cwd=None):
    """Runs a Windows program to its end: (exit code, stdout lines, stderr lines)."""
    p = Program(env, exe, args, cwd=cwd)
    rc = p.wait(timeout)
    return rc, p.stdout, p.stderr

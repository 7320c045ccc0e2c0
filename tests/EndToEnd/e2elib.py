"""Helpers for the end-to-end tests: Windows programs under Wine in the build
folder's own prefix and X server (tools/winerun), their output read line by
line, and bounded waits (nothing here sleeps to synchronise)."""

import atexit
import os
import platform
import queue
import re
import shlex
import shutil
import subprocess
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINERUN = os.path.join(ROOT, "tools", "winerun")


def wine_env(build_dir, name=None, fresh=False):
    """The environment of tools/winerun for build_dir's session (starts Xvfb
    and Wine, and Wine's system processes, so that none of them holds our
    pipes). When VX_WINE_SESSION names a folder, as ctest does for each
    end-to-end test, the session is that folder's own instead: a copy of
    build_dir's Wine prefix with a Wine server and an X server of its own,
    stopped when this process ends. Programs find one another's windows by
    class name and share a registry, a pointer and a keyboard within a
    session only, so tests in sessions of their own run side by side.
    name asks for such a session in any case, the folder name in that folder
    (or in build_dir/sessions): for a program that needs several at once.
    fresh makes that session's folder anew (an empty folder but the prefix,
    and a prefix as build_dir's is). The environment's VX_BUILD_DIR is the
    session's folder."""
    session = os.environ.get("VX_WINE_SESSION")
    if name:
        session = os.path.join(session or os.path.join(build_dir, "sessions"), name)
    if fresh and not session:
        raise ValueError("a fresh session needs a name or VX_WINE_SESSION")
    if session:
        if fresh:
            subprocess.run([WINERUN, "--stop", session], stdin=subprocess.DEVNULL)
            shutil.rmtree(session, ignore_errors=True)
        folder, start = session, [WINERUN, "--start", session, build_dir]
        atexit.register(subprocess.run, [WINERUN, "--stop", session], stdin=subprocess.DEVNULL)
    else:
        folder, start = build_dir, [WINERUN, "--start", build_dir]
        if not session_running(build_dir):
            # Run by hand rather than under ctest or make: the servers this
            # process starts stop when it ends.
            atexit.register(subprocess.run, [WINERUN, "--stop", build_dir],
                            stdin=subprocess.DEVNULL)
    subprocess.run(start, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    out = subprocess.run([WINERUN, "--env", folder], check=True, capture_output=True,
                         text=True, stdin=subprocess.DEVNULL).stdout
    env = dict(os.environ)
    for line in out.splitlines():
        if line.startswith("export "):
            for item in shlex.split(line[len("export "):]):
                key, _, value = item.partition("=")
                env[key] = value
    env["VX_BUILD_DIR"] = os.path.abspath(folder)
    return env


def session_running(build_dir):
    """Whether build_dir's X server of tools/winerun runs (by its pid file)."""
    try:
        with open(os.path.join(build_dir, "xserver.pid")) as f:
            os.kill(int(f.read()), 0)
        return True
    except (OSError, ValueError):
        return False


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
    """A Windows program started under Wine, its output collected line by line;
    its input from stdin (a file or pipe) or none."""

    def __init__(self, env, exe, args, cwd=None, stdin=subprocess.DEVNULL):
        self.args = [exe] + list(args)
        self.proc = subprocess.Popen(["wine", exe] + list(args), env=env, cwd=cwd,
                                     stdin=stdin, stdout=subprocess.PIPE,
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
        # The output is complete once the pipes close; a process that
        # inherited them (none should) could keep them open, so wait briefly.
        for r in self._readers:
            r.join(5)
        return rc

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run(env, exe, args, timeout, cwd=None, stdin=subprocess.DEVNULL):
    """Runs a Windows program to its end: (exit code, stdout lines, stderr lines)."""
    p = Program(env, exe, args, cwd=cwd, stdin=stdin)
    rc = p.wait(timeout)
    return rc, p.stdout, p.stderr


def read_state(path):
    """The test IDE's state file as {key: [values]} (empty while it does not exist)."""
    try:
        with open(path, encoding="latin-1") as f:
            text = f.read()
    except FileNotFoundError:
        return {}
    state = {}
    for line in text.splitlines():
        key, sep, value = line.partition(": ")
        if not sep:
            key, value = line.rstrip(":"), ""
        state.setdefault(key, []).append(value)
    return state


def rect(text):
    return tuple(int(v) for v in text.split(","))


class TestIDE:
    """testide.exe with a wizard library (None: the experts of its registry
    key, as the host loads them), its state file in folder."""

    def __init__(self, env, bin_dir, folder, version, library, debugging=False, name="ide",
                 tools_dir=None):
        """bin_dir holds testide.exe; tools_dir the test programs (e2e_close.exe),
        bin_dir unless given."""
        self.env = env
        self.bin = bin_dir
        self.tools = tools_dir or bin_dir
        self.state_file = os.path.join(folder, name + ".state")
        args = ["--version", str(version), "--state", windows_name(self.state_file)]
        if debugging:
            args.append("--debugging")
        if library is not None:
            args.append(windows_name(library) if os.path.isabs(library) else library)
        # A state file left by an earlier run must not be taken for this one's.
        for stale in (self.state_file, self.state_file + ".tmp"):
            if os.path.exists(stale):
                os.remove(stale)
        self.program = Program(env, os.path.join(bin_dir, "testide.exe"), args, cwd=bin_dir)
        self.wait_for(lambda s: s.get("phase") == ["running"], 60, "the test IDE to run")
        self.pid = int(self.first("pid"))

    def state(self):
        return read_state(self.state_file)

    def first(self, key, state=None):
        values = (state or self.state()).get(key)
        return values[0] if values else None

    def wait_for(self, predicate, timeout, what):
        def check():
            if not self.program.running():
                raise AssertionError("the test IDE ended (%s) while waiting for %s; stderr %r"
                                     % (self.program.proc.returncode, what, self.program.stderr))
            s = self.state()
            return s if predicate(s) else None
        try:
            return wait_until(check, timeout, what)
        except AssertionError as e:
            raise AssertionError("%s; state:\n%s" % (e, self.state_text())) from None

    def wait_key(self, key, value, timeout=30):
        return self.wait_for(lambda s: value in s.get(key, []), timeout, "%s: %s" % (key, value))

    def state_text(self):
        try:
            with open(self.state_file, encoding="latin-1") as f:
                return f.read()
        except FileNotFoundError:
            return "(none)"

    def close(self, timeout=60):
        """Closes the IDE as its close button does; its exit code."""
        self.start_closing()
        return self.program.wait(timeout)

    def start_closing(self, timeout=60):
        """Asks the IDE to close, as its close button does, and waits until it
        has closed: the wizard terminated and its library unloaded. The
        process itself may still be ending (Wine takes seconds to take down
        the windows of a program that has ended); wait() for its exit code."""
        rc, _, err = run(self.env, os.path.join(self.tools, "e2e_close.exe"), [str(self.pid)], 30)
        if rc != 0:
            raise AssertionError("e2e_close %s: %s %r" % (self.pid, rc, err))
        wait_until(lambda: self.first("phase") == "closed" or not self.program.running(), timeout,
                   "the test IDE to close")
        if self.first("phase") != "closed":
            raise AssertionError("the test IDE ended (%s) without closing; state:\n%s"
                                 % (self.program.proc.returncode, self.state_text()))

    def kill(self):
        self.program.kill()


# The deliverables and their host versions.
DELIVERABLES = {"VXWIDED5": 5, "VXWIDED6": 6, "VXWIDED7": 7, "VXWIDEB2": 8, "VXWIDEB3": 9,
                "VXWIDEB4": 10}


def start_plugin(env, bin_dir, folder, name, debugging=False):
    """The test IDE of deliverable name's host version with a copy of the
    deliverable in folder (made when missing), where its settings and
    translation files are looked for; its state file is folder/name.state."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(bin_dir, name + ".dll"), folder)
    return TestIDE(env, bin_dir, folder, DELIVERABLES[name], os.path.join(folder, name + ".dll"),
                   debugging=debugging, name=name)


def screen_pixels(env, box):
    """The screen's pixels inside a rectangle (LEFT,TOP,RIGHT,BOTTOM) as raw
    RGB bytes, from ImageMagick's import."""
    left, top, right, bottom = box
    return subprocess.run(["import", "-window", "root", "-crop",
                           "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                           "-depth", "8", "rgb:-"],
                          env=env, check=True, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60).stdout


def colours(pixels):
    """The number of distinct colours in raw RGB bytes."""
    return len({pixels[i:i + 3] for i in range(0, len(pixels) - 2, 3)})


def reg(env, *args):
    """Wine's reg.exe on the prefix's real registry: (exit code, output lines)."""
    rc, out, err = run(env, "reg", args, 60)
    return rc, out + err


def reg_values(env, key):
    """The values of a registry key as reg.exe lists them, in the registry's
    order: [(name, data)]; [] when the key does not exist."""
    rc, lines = reg(env, "query", key)
    values = []
    for line in lines if rc == 0 else []:
        m = re.match(r"^    (.*?)    REG_\w+    ?(.*)$", line)
        if m:
            values.append((m.group(1), m.group(2)))
    return values


def reg_add(env, key, name, data):
    rc, lines = reg(env, "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f")
    if rc != 0:
        raise AssertionError("reg add %s /v %s: %r" % (key, name, lines))


def reg_delete(env, key):
    """Removes a key and everything below it, when it exists."""
    reg(env, "delete", key, "/f")


def xdotool(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True,
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


def click(env, box):
    """Clicks the middle of a screen rectangle (LEFT,TOP,RIGHT,BOTTOM)."""
    left, top, right, bottom = box
    xdotool(env, "mousemove", (left + right) // 2, (top + bottom) // 2)
    xdotool(env, "click", "1")


def build_type(build_dir):
    """CMAKE_BUILD_TYPE of build_dir's cache, or "?"."""
    cache = os.path.join(build_dir, "CMakeCache.txt")
    if os.path.exists(cache):
        for line in open(cache):
            if line.startswith("CMAKE_BUILD_TYPE:"):
                return line.strip().split("=", 1)[1]
    return "?"


def machine_line():
    """Today's date, the processor, its cores and Wine's version, for a benchmark's report."""
    cpu = platform.processor() or "?"
    if os.path.exists("/proc/cpuinfo"):
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    return "%s; %s, %d cores; %s" % (time.strftime("%Y-%m-%d"), cpu, os.cpu_count(), wine)

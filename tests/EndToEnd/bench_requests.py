"""The client and edit-request benchmarks under Wine: each figure beside its
anchor and their ratio, medians of ROUNDS rounds measured side by side in one
run (project and anchor alternate within each round).

    python3 -B tests/EndToEnd/bench_requests.py BIN_DIR [--rounds N] [--smoke]

- vxedit, 200 requests in one run and one request in a run (the whole
  process, Wine's start included), against the raw client e2e_rawclient.exe
  sending the same 280-byte records: to the do-nothing window
  (e2e_listener.exe --quiet) and to the real listener (the test IDE with
  VXWIDED7.dll);
- one request's round trip for a file already open, timed inside the raw
  client: through the test IDE with VXWIDED7.dll, with the listener check
  only (command 1), and through the test wizard e2e_wizard.dll in the same
  test IDE, each against the do-nothing window; and VXWIDED7.dll against the
  test wizard.

--smoke runs one round of a few requests, to show that the driver works (make
test runs it so); its figures mean nothing."""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import e2elib

BURST = 200
SENDS = 100  # round trips timed per round


class Bench:
    def __init__(self, bin_dir, rounds, burst, sends):
        self.bin = os.path.abspath(bin_dir)
        self.rounds = rounds
        self.burst = burst
        self.sends = sends
        self.env = e2elib.wine_env(os.path.dirname(self.bin))
        self.rows = []

    def exe(self, name):
        return os.path.join(self.bin, name)

    def run(self, exe, args):
        """Wall time of a whole process; its output goes to pipes (writing to
        /dev/null is slow under Wine), its exit code must be 0."""
        start = time.perf_counter()
        p = subprocess.run(["wine", self.exe(exe)] + args, env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=300)
        took = time.perf_counter() - start
        if p.returncode != 0:
            raise AssertionError("%s %s: exit code %d, %s" % (exe, " ".join(args[:3]), p.returncode,
                                                              p.stderr.strip()))
        return took, p.stdout

    def processes(self, args):
        """Medians of vxedit and of the raw client, each sending args."""
        project, anchor = [], []
        for r in range(self.rounds):
            pair = [("vxedit.exe", project), ("e2e_rawclient.exe", anchor)]
            for exe, times in pair if r % 2 == 0 else reversed(pair):
                times.append(self.run(exe, args)[0])
        return statistics.median(project), statistics.median(anchor)

    def round_trip(self, records, command=0):
        """Median over rounds of the median round trip of one send (the
        first send of each round left out: it opens the file)."""
        medians = []
        for _ in range(self.rounds):
            _, out = self.run("e2e_rawclient.exe", ["--times", "--command", str(command)] + records)
            medians.append(statistics.median(float(v) for v in out.split()[1:]))
        return statistics.median(medians) / 1e6

    def row(self, what, project, anchor_name, anchor):
        self.rows.append((what, project, anchor_name, anchor))

    def records(self, name, count):
        return ["%s:%d:%d" % (name, 1 + i % 300, 1 + i % 40) for i in range(count)]

    def client(self, name, target):
        burst, burst_raw = self.processes(self.records(name, self.burst))
        one, one_raw = self.processes(self.records(name, 1))
        self.row("vxedit, %d requests in one run, %s" % (self.burst, target), burst,
                 "raw client", burst_raw)
        self.row("vxedit, one request in a run, %s" % target, one, "raw client", one_raw)

    def ide(self, folder, library):
        shutil.copy(self.exe(library), folder)
        return e2elib.TestIDE(self.env, self.bin, folder, 7, os.path.join(folder, library))

    def measure(self):
        with tempfile.TemporaryDirectory() as tmp:
            unit = os.path.join(tmp, "Unit1.pas")
            shutil.copy(os.path.join(e2elib.ROOT, "tests", "fixtures", "sample", "Unit1.pas"), unit)
            name = e2elib.windows_name(unit)
            records = self.records(name, self.sends + 1)

            window = e2elib.Program(self.env, self.exe("e2e_listener.exe"), ["--quiet"])
            try:
                window.next_line(r"^ready", 60)
                self.client(name, "do-nothing window")
                raw = self.round_trip(records)
            finally:
                window.kill()

            for library in ("VXWIDED7.dll", "e2e_wizard.dll"):
                folder = os.path.join(tmp, library)
                os.makedirs(folder)
                ide = self.ide(folder, library)
                try:
                    self.run("vxedit.exe", [name])  # the first request opens the file
                    if library == "VXWIDED7.dll":
                        self.client(name, "test IDE + VXWIDED7.dll")
                        plugin = self.round_trip(records)
                        check = self.round_trip(records, command=1)
                    else:
                        wizard = self.round_trip(records)
                finally:
                    ide.close()
        self.row("one request, file open: test IDE + VXWIDED7.dll", plugin,
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("the same, listener check only (command 1)", check,
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("the same through the test wizard e2e_wizard.dll", wizard,
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("one request, file open: test IDE + VXWIDED7.dll", plugin,
                 "the test wizard in the same IDE", wizard)

    def report(self):
        build_type = "?"
        cache = os.path.join(os.path.dirname(self.bin), "CMakeCache.txt")
        if os.path.exists(cache):
            for line in open(cache):
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    build_type = line.strip().split("=", 1)[1]
        cpu = platform.processor() or "?"
        if os.path.exists("/proc/cpuinfo"):
            for line in open("/proc/cpuinfo"):
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
        wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
        print("Client and edit-request benchmarks: %s, %s build, medians of %d rounds"
              % (self.bin, build_type, self.rounds))
        print("%s; %s, %d cores; %s" % (time.strftime("%Y-%m-%d"), cpu, os.cpu_count(), wine))
        width = max(len(r[0]) for r in self.rows)
        anchor_width = max(len(r[2]) for r in self.rows)
        print("%-*s  %10s  %-*s  %10s  %6s" % (width, "what", "project", anchor_width, "anchor",
                                              "", "ratio"))
        for what, project, anchor_name, anchor in self.rows:
            print("%-*s  %10s  %-*s  %10s  %6.2f" % (width, what, ms(project), anchor_width,
                                                    anchor_name, ms(anchor), project / anchor))


def ms(seconds):
    return "%.2f ms" % (1000 * seconds) if seconds < 0.01 else "%.1f ms" % (1000 * seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--smoke", action="store_true")
    a = parser.parse_args()
    if a.smoke:
        bench = Bench(a.bin_dir, 1, 5, 3)
    else:
        if a.rounds < 5:
            parser.error("--rounds: at least 5")
        bench = Bench(a.bin_dir, a.rounds, BURST, SENDS)
    bench.measure()
    bench.report()


if __name__ == "__main__":
    main()

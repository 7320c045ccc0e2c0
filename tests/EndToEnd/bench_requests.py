"""The client and edit-request benchmarks under Wine: each figure beside its
anchor, medians of ROUNDS rounds of one run. Every round measures every
series once, in an order of its own drawn at random, so that a figure and
its anchor are always taken side by side; the ratio is the median of the
rounds' ratios, printed with the lowest and the highest.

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

The three receivers run at once, each in a Wine session of its own, where it
is the only listener (e2elib.wine_env).

--smoke runs one round of a few requests, to show that the driver works (make
test runs it so); its figures mean nothing."""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

import e2elib

BURST = 200
SENDS = 100  # round trips timed per round


class Bench:
    def __init__(self, bin_dir, rounds, burst, sends):
        self.bin = os.path.abspath(bin_dir)
        self.build = os.path.dirname(self.bin)
        self.rounds = rounds
        self.burst = burst
        self.sends = sends
        # name -> what measures one value of the series, in seconds
        self.series = {}
        self.values = {}
        # (what, project series, anchor's name, anchor series)
        self.rows = []

    def exe(self, name):
        return os.path.join(self.bin, name)

    def run(self, env, exe, args):
        """Wall time of a whole process; its output goes to pipes (writing to
        /dev/null is slow under Wine), its exit code must be 0."""
        start = time.perf_counter()
        p = subprocess.run(["wine", self.exe(exe)] + args, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=300)
        took = time.perf_counter() - start
        if p.returncode != 0:
            raise AssertionError("%s %s: exit code %d, %s" % (exe, " ".join(args[:3]), p.returncode,
                                                              p.stderr.strip()))
        return took, p.stdout

    # ---- what is measured ------------------------------------------------------

    def add(self, name, measure):
        """A series: measure() gives one value of it, in seconds, per round."""
        self.series[name] = measure
        self.values[name] = []

    def row(self, what, project, anchor_name, anchor):
        self.rows.append((what, project, anchor_name, anchor))

    def process(self, env, exe, args):
        return lambda: self.run(env, exe, args)[0]

    def round_trip(self, env, records, command=0):
        """The median round trip of one send, the first left out (it may
        have to open the file)."""
        def measure():
            _, out = self.run(env, "e2e_rawclient.exe",
                              ["--times", "--command", str(command)] + records)
            return statistics.median(float(v) for v in out.split()[1:]) / 1e6
        return measure

    def records(self, name, count):
        return ["%s:%d:%d" % (name, 1 + i % 300, 1 + i % 40) for i in range(count)]

    def client(self, env, name, target):
        """vxedit against the raw client, a burst and a single request."""
        for what, count in (("%d requests in one run" % self.burst, self.burst),
                            ("one request in a run", 1)):
            args = self.records(name, count)
            self.add("vxedit, %s, %s" % (what, target), self.process(env, "vxedit.exe", args))
            self.add("raw client, %s, %s" % (what, target),
                     self.process(env, "e2e_rawclient.exe", args))
            self.row("vxedit, %s, %s" % (what, target), "vxedit, %s, %s" % (what, target),
                     "raw client", "raw client, %s, %s" % (what, target))

    def ide(self, env, folder, library):
        os.makedirs(folder)
        shutil.copy(self.exe(library), folder)
        return e2elib.TestIDE(env, self.bin, folder, 7, os.path.join(folder, library))

    def figures(self, tmp, stack):
        """Starts the receivers and adds every series and row."""
        unit = os.path.join(tmp, "Unit1.pas")
        shutil.copy(os.path.join(e2elib.ROOT, "tests", "fixtures", "sample", "Unit1.pas"), unit)
        name = e2elib.windows_name(unit)
        records = self.records(name, self.sends + 1)

        window_env = e2elib.wine_env(self.build, "window")
        window = e2elib.Program(window_env, self.exe("e2e_listener.exe"), ["--quiet"])
        stack.append(window.kill)
        window.next_line(r"^ready", 60)
        self.client(window_env, name, "do-nothing window")
        self.add("raw round trip, do-nothing window", self.round_trip(window_env, records))

        envs = {}
        for library in ("VXWIDED7.dll", "e2e_wizard.dll"):
            env = envs[library] = e2elib.wine_env(self.build, os.path.splitext(library)[0])
            ide = self.ide(env, os.path.join(tmp, library), library)
            stack.append(ide.close)
            self.run(env, "vxedit.exe", [name])  # the first request opens the file
        self.client(envs["VXWIDED7.dll"], name, "test IDE + VXWIDED7.dll")
        self.add("round trip, VXWIDED7.dll", self.round_trip(envs["VXWIDED7.dll"], records))
        self.add("round trip, VXWIDED7.dll, command 1",
                 self.round_trip(envs["VXWIDED7.dll"], records, command=1))
        self.add("round trip, e2e_wizard.dll", self.round_trip(envs["e2e_wizard.dll"], records))

        raw = "raw round trip, do-nothing window"
        self.row("one request, file open: test IDE + VXWIDED7.dll", "round trip, VXWIDED7.dll",
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("the same, listener check only (command 1)", "round trip, VXWIDED7.dll, command 1",
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("the same through the test wizard e2e_wizard.dll", "round trip, e2e_wizard.dll",
                 "raw WM_COPYDATA to the do-nothing window", raw)
        self.row("one request, file open: test IDE + VXWIDED7.dll", "round trip, VXWIDED7.dll",
                 "the test wizard in the same IDE", "round trip, e2e_wizard.dll")

    # ---- rounds ----------------------------------------------------------------

    def measure(self):
        """One round to warm up, then the rounds, each series once per round
        in a random order."""
        stack = []
        with tempfile.TemporaryDirectory() as tmp:
            try:
                self.figures(tmp, stack)
                order = list(self.series)
                draw = random.Random(0)
                for r in range(self.rounds + 1):
                    draw.shuffle(order)
                    for name in order:
                        value = self.series[name]()
                        if r > 0:
                            self.values[name].append(value)
            finally:
                for undo in reversed(stack):
                    undo()

    def report(self):
        build_type = e2elib.build_type(self.build)
        print("Client and edit-request benchmarks: %s, %s build, medians of %d rounds, each "
              "series once per round in a random order" % (self.bin, build_type, self.rounds))
        print(e2elib.machine_line())
        table = [("what", "project", "anchor", "", "ratio", "rounds' ratios")]
        for what, project, anchor_name, anchor in self.rows:
            ratios = [p / a for p, a in zip(self.values[project], self.values[anchor])]
            table.append((what, ms(statistics.median(self.values[project])), anchor_name,
                          ms(statistics.median(self.values[anchor])),
                          "%.2f" % statistics.median(ratios),
                          "%.2f-%.2f" % (min(ratios), max(ratios))))
        widths = [max(len(r[i]) for r in table) for i in range(len(table[0]))]
        for r in table:
            print("%-*s  %*s  %-*s  %*s  %*s  %*s" % (widths[0], r[0], widths[1], r[1], widths[2],
                                                     r[2], widths[3], r[3], widths[4], r[4],
                                                     widths[5], r[5]))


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

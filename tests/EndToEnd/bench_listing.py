"""The client's tool-output benchmarks under Wine: vxedit -q on listings of
10 lines to 100 MB, each figure beside its goal, medians of ROUNDS rounds; in
each round every figure's runs are taken one after another, in an order that
alternates from round to round, and a ratio is taken within its round.

    python3 -B tests/EndToEnd/bench_listing.py BIN_DIR [--rounds N] [--smoke]

- Peak memory: the peak resident size of the vxedit process (from wait4) on
  a 100 MB listing, with --nth of its last location (read to the end, one
  request to the do-nothing window e2e_listener.exe --quiet) and with --list
  (into a file), less the same run's on a listing of 10 lines.
- Time linear: the time of --list on 100 MB over its time on 10 MB, each
  less the time of the 10-line run (Wine's start), divided by 10.
- --list on 1M lines into a file, against e2e_writeblocks.exe writing the
  same bytes into a file in blocks of 1 MB.
- --next on 1M lines, from a position 90% into the listing, against --next on
  the 10-line listing from its middle.

The listings mix the forms of the README's table (Pascal errors and
warnings, GNU, Microsoft, grep, and lines that name no location) over twelve
files that exist. --smoke runs one round on small listings, to show that the
driver works (make test runs it so); its figures mean nothing."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import e2elib

MB = 1000 * 1000
UNITS = 4  # Unit0.pas ... main3.cpp: twelve files
FORMS = [
    "Compiling Unit{k}.pas\r\n",
    "Unit{k}.pas({line},{col}) Error: E2003 Undeclared identifier: 'Item{n}'\r\n",
    "Unit{k}.pas({line}) Warning: W1036 Variable 'I{n}' might not have been initialized\r\n",
    "main{k}.c:{line}:{col}: error: 'foo{n}' undeclared (first use in this function)\r\n",
    "main{k}.cpp({line},{col}): error C2065: 'foo{n}': undeclared identifier\r\n",
    "Unit{k}.pas:{line}:  FItems{n} := nil;\r\n",
]


def locations_of(lines):
    """How many of the first so many lines name a location (all forms but the first)."""
    return lines - (lines + len(FORMS) - 1) // len(FORMS)


class Figure:
    """One figure: the project's and the anchor's value in each round.
    memory: the goal bounds their difference (MiB); otherwise their ratio."""

    def __init__(self, what, goal, memory=False):
        self.what, self.goal, self.memory = what, goal, memory
        self.samples = []

    def row(self):
        project = statistics.median(p for p, _ in self.samples)
        anchor = statistics.median(a for _, a in self.samples)
        if self.memory:
            values = sorted(p - a for p, a in self.samples)
            shown = ["%.1f MiB" % project, "%.1f MiB" % anchor]
            value, form = statistics.median(values), "%+.1f MiB"
        else:
            values = sorted(p / a for p, a in self.samples)
            shown = ["%.3f s" % project, "%.3f s" % anchor]
            value, form = statistics.median(values), "%.2f"
        spread = (form + " to " + form) % (values[0], values[-1])
        goal = (form % self.goal if self.memory else "%.2f" % self.goal)
        return [self.what] + shown + [form % value, spread, "<= " + goal,
                                      "yes" if value <= self.goal else "NO"]


class Bench:
    def __init__(self, bin_dir, rounds, smoke):
        self.bin = os.path.abspath(bin_dir)
        self.rounds = rounds
        self.smoke = smoke
        self.env = e2elib.wine_env(os.path.dirname(self.bin))
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        self.out = os.path.join(self.tmp.name, "out.txt")
        self.memory_nth = Figure("peak memory, 100 MB listing read to its end (--nth of its "
                                 "last), against 10 lines", 16, memory=True)
        self.memory_list = Figure("peak memory, 100 MB listing with --list, against 10 lines",
                                  16, memory=True)
        self.linear = Figure("--list, time per MB at 100 MB against at 10 MB (the 10-line "
                             "run's time taken off both)", 1.25)
        self.list = Figure("--list, 1M lines into a file, against e2e_writeblocks writing "
                           "the same bytes in 1 MB blocks", 1.5)
        self.next = Figure("--next, one call at 1M lines (90% in), against one at 10 lines",
                           1.3)

    def exe(self, name):
        return os.path.join(self.bin, name)

    def write_listing(self, name, lines=None, size=None):
        """A listing of so many lines, or of at least size bytes; (its Windows
        name, its number of lines)."""
        path = os.path.join(self.tmp.name, name)
        written = count = 0
        with open(path, "w", newline="") as f:
            while (lines is not None and count < lines) or (size is not None and written < size):
                end = min(count + 10000, lines) if lines is not None else count + 10000
                text = "".join(FORMS[n % len(FORMS)].format(
                    k=n % UNITS, line=1 + n % 5000, col=1 + n % 80, n=n) for n in range(count, end))
                f.write(text)
                written += len(text)
                count = end
        return e2elib.windows_name(path), count

    def run(self, exe, args, out, expect=0):
        """A whole process, its output into the file out: (seconds, peak
        resident MiB)."""
        with open(out, "wb") as f:
            start = time.perf_counter()
            p = subprocess.Popen(["wine", self.exe(exe)] + args, env=self.env,
                                 stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.PIPE)
            _, status, usage = os.wait4(p.pid, 0)
            took = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        err = p.stderr.read().decode("latin-1")
        p.stderr.close()
        if code != expect:
            raise AssertionError("%s %s: exit code %d, %s" % (exe, " ".join(args), code,
                                                              err.strip()))
        return took, usage.ru_maxrss / 1024.0

    def vxedit(self, listing, *args, out=None):
        return self.run("vxedit.exe", ["-q", listing, "--dir", e2elib.windows_name(self.src)]
                        + list(args), out or self.out)

    @staticmethod
    def in_turn(runs, r):
        """The runs of one round, in an order that alternates from round to
        round; their results in the given order."""
        results = [None] * len(runs)
        for i in range(len(runs)) if r % 2 == 0 else reversed(range(len(runs))):
            results[i] = runs[i]()
        return results

    def measure(self):
        os.makedirs(self.src)
        for k in range(UNITS):
            for name in ("Unit%d.pas" % k, "main%d.c" % k, "main%d.cpp" % k):
                open(os.path.join(self.src, name), "w").close()
        small, small_lines = self.write_listing("small.txt", lines=10)
        ten, _ = self.write_listing("10MB.txt", size=(1 if self.smoke else 10) * MB)
        big, big_lines = self.write_listing("100MB.txt", size=(10 if self.smoke else 100) * MB)
        million, million_lines = self.write_listing("1M.txt",
                                                    lines=10000 if self.smoke else 1000000)
        # What --list writes of the 1M lines, for the anchor to write again.
        million_list = os.path.join(self.tmp.name, "1M-list.txt")
        self.vxedit(million, "--list", out=million_list)
        anchor_out = os.path.join(self.tmp.name, "anchor-out.txt")

        def after(listing, nth):
            self.vxedit(listing, "--nth", str(nth))
            return self.vxedit(listing, "--next")

        window = e2elib.Program(self.env, self.exe("e2e_listener.exe"), ["--quiet"])
        try:
            window.next_line(r"^ready", 60)
            for r in range(self.rounds):
                (_, small_nth), (_, big_nth) = self.in_turn([
                    lambda: self.vxedit(small, "--nth", str(locations_of(small_lines))),
                    lambda: self.vxedit(big, "--nth", str(locations_of(big_lines)))], r)
                self.memory_nth.samples.append((big_nth, small_nth))
                (t0, small_list), (t100, big_list), (t10, _) = self.in_turn([
                    lambda: self.vxedit(small, "--list"), lambda: self.vxedit(big, "--list"),
                    lambda: self.vxedit(ten, "--list")], r)
                self.memory_list.samples.append((big_list, small_list))
                scale = os.path.getsize(self.path(big)) / os.path.getsize(self.path(ten))
                self.linear.samples.append(((t100 - t0) / scale, t10 - t0))
                (project, _), (anchor, _) = self.in_turn([
                    lambda: self.vxedit(million, "--list"),
                    lambda: self.run("e2e_writeblocks.exe", [e2elib.windows_name(million_list)],
                                     anchor_out)], r)
                self.list.samples.append((project, anchor))
                (project, _), (anchor, _) = self.in_turn([
                    lambda: after(million, locations_of(million_lines) * 9 // 10),
                    lambda: after(small, locations_of(small_lines) // 2)], r)
                self.next.samples.append((project, anchor))
        finally:
            window.kill()

    def path(self, windows_name):
        return windows_name[2:].replace("\\", "/")

    def report(self):
        build_type = e2elib.build_type(os.path.dirname(self.bin))
        print("Client tool-output benchmarks: %s, %s build, medians of %d rounds%s"
              % (self.bin, build_type, self.rounds,
                 " (smoke run: its figures mean nothing)" if self.smoke else ""))
        print(e2elib.machine_line())
        print("| figure | project | anchor | result | spread over the rounds | goal | met |")
        print("|---|---|---|---|---|---|---|")
        for f in (self.memory_nth, self.memory_list, self.linear, self.list, self.next):
            print("| " + " | ".join(f.row()) + " |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args()
    if not args.smoke and args.rounds < 5:
        parser.error("--rounds: at least 5")
    bench = Bench(args.bin_dir, 1 if args.smoke else args.rounds, args.smoke)
    try:
        bench.measure()
        bench.report()
    finally:
        bench.tmp.cleanup()


if __name__ == "__main__":
    sys.exit(main())

"""How long an edit request takes end to end, under Wine: vxedit in one
process -> the listener window in the test IDE -> the file open at the line.

    python3 -B tests/EndToEnd/bench_requests.py BIN_DIR [LIBRARY.dll VERSION]

Default library: the fixture wizard. Prints the median wall time of a whole
vxedit run (process start included) over RUNS runs, and the time per
request when one vxedit run sends BATCH requests."""

import os
import shutil
import statistics
import sys
import tempfile
import time

import e2elib

RUNS = 20
BATCH = 200


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    library = sys.argv[2] if len(sys.argv) > 2 else os.path.join(bin_dir, "e2e_wizard.dll")
    version = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    env = e2elib.wine_env(os.path.dirname(bin_dir))
    vxedit = os.path.join(bin_dir, "vxedit.exe")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(library, tmp)
        unit = os.path.join(tmp, "Unit1.pas")
        shutil.copy(os.path.join(e2elib.ROOT, "tests", "fixtures", "sample", "Unit1.pas"), unit)
        ide = e2elib.TestIDE(env, bin_dir, tmp, version, os.path.join(tmp, os.path.basename(library)))
        try:
            name = e2elib.windows_name(unit)
            e2elib.run(env, vxedit, [name], 60)  # the first open reads the file
            times = []
            for i in range(RUNS):
                start = time.monotonic()
                rc, _, err = e2elib.run(env, vxedit, ["%s:%d:1" % (name, 10 + i)], 60)
                times.append(time.monotonic() - start)
                assert rc == 0, err
            args = ["%s:%d:%d" % (name, 1 + i % 300, 1 + i % 40) for i in range(BATCH)]
            start = time.monotonic()
            rc, _, err = e2elib.run(env, vxedit, args, 300)
            batch = time.monotonic() - start
            assert rc == 0, err
            ide.wait_key("caret", "%d:%d" % (1 + (BATCH - 1) % 300, 1 + (BATCH - 1) % 40))
        finally:
            ide.close()
    print("library %s, host version %d" % (os.path.basename(library), version))
    print("one vxedit run, one request: median %.0f ms (min %.0f, max %.0f, %d runs)"
          % (1000 * statistics.median(times), 1000 * min(times), 1000 * max(times), RUNS))
    print("one vxedit run, %d requests: %.2f s, %.2f ms per request"
          % (BATCH, batch, 1000 * batch / BATCH))


if __name__ == "__main__":
    main()

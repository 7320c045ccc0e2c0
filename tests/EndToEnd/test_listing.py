"""vxedit -q: tool output in, the caret of the test IDE with VXWIDED7.dll on
the location it names."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None
FIXTURES = os.path.join(e2elib.ROOT, "tests", "fixtures")
# The locations of the saved compiler listing, in order: (file, line, column).
DCC32 = [("Unit1.pas", 96, 10), ("Unit1.pas", 104, 3), ("Unit1.pas", 120, 5),
         ("Unit1.pas", 135, 12), ("Unit1.pas", 153, 1), ("Unit1.pas", 175, 20),
         ("Project1.dpr", 5, 1)]
FIRST_ERROR = 2


class ListingTest(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.sample = os.path.join(tmp.name, "sample")
        shutil.copytree(os.path.join(FIXTURES, "sample"), self.sample)
        # The listing lies apart from the sources: its names are found through --dir.
        self.listing = os.path.join(tmp.name, "build", "dcc32.txt")
        os.makedirs(os.path.dirname(self.listing))
        shutil.copy(os.path.join(FIXTURES, "listings", "dcc32.txt"), self.listing)
        folder = os.path.join(tmp.name, "ide")
        os.makedirs(folder)
        shutil.copy(os.path.join(BIN, "VXWIDED7.dll"), folder)
        self.ide = e2elib.TestIDE(ENV, BIN, folder, 7, os.path.join(folder, "VXWIDED7.dll"))
        self.addCleanup(self.ide.kill)

    def file(self, name):
        return e2elib.windows_name(os.path.join(self.sample, name))

    def vxedit(self, *args, stdin=subprocess.DEVNULL, cwd=None):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, 60, cwd=cwd, stdin=stdin)

    def quickfix(self, *args):
        """vxedit -q on the saved listing, its names looked up in the sample."""
        return self.vxedit("-q", e2elib.windows_name(self.listing), "--dir",
                           e2elib.windows_name(self.sample), *args)

    def assert_caret(self, location):
        name, line, column = location
        s = self.ide.wait_key("caret", "%d:%d" % (line, column))
        self.assertEqual(s["active"], [self.file(name)])

    def test_first_error_then_next_ones(self):
        rc, out, err = self.quickfix()
        self.assertEqual((rc, out, err), (0, [], []))
        self.assert_caret(DCC32[FIRST_ERROR])
        # Each --next opens the location after the one opened last, whatever its kind.
        for location in DCC32[FIRST_ERROR + 1:]:
            rc, out, err = self.quickfix("--next")
            self.assertEqual((rc, err), (0, []))
            self.assert_caret(location)
        rc, out, err = self.quickfix("--next")
        self.assertEqual(rc, 65)
        self.assertEqual(len(err), 1, err)
        self.assertIn("no location after the one opened last", err[0])
        # A listing written again starts afresh.
        with open(self.listing, "a", newline="") as f:
            f.write("Unit1.pas(7,2) Hint: H2443 Inline function has not been expanded\r\n")
        rc, out, err = self.quickfix("--next")
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(DCC32[FIRST_ERROR])

    def test_nth_and_errors_only(self):
        rc, out, err = self.quickfix("--nth", "2")
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(DCC32[1])
        rc, out, err = self.quickfix("--errors-only", "--nth", "4")
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(DCC32[6])
        rc, out, err = self.quickfix("--errors-only", "--nth", "2")
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(DCC32[3])
        # --next among errors only skips the warning after the second error.
        rc, out, err = self.quickfix("--errors-only", "--next")
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(DCC32[5])

    def test_list_sends_nothing(self):
        rc, out, err = self.quickfix("--list")
        self.assertEqual((rc, err), (0, []))
        kinds = ["warning", "hint", "error", "error", "warning", "error", "fatal"]
        self.assertEqual(len(out), len(DCC32), out)
        for n, (line, (name, row, column), kind) in enumerate(zip(out, DCC32, kinds), 1):
            self.assertTrue(line.startswith("%d: %s:%d:%d %s " % (n, self.file(name), row, column,
                                                                   kind)), line)
        self.assertIn("E2003 Undeclared identifier: 'FItemz'", out[FIRST_ERROR])
        rc, out, err = self.quickfix("--list", "--errors-only")
        self.assertEqual([line.split(" ")[1] for line in out],
                         ["%s:%d:%d" % (self.file(n), l, c) for n, l, c in
                          (DCC32[2], DCC32[3], DCC32[5], DCC32[6])])
        # Had either listing sent a request, Unit1.pas would be open beside the project.
        rc, out, err = self.vxedit(self.file("Project1.dpr") + ":3:2")
        self.assertEqual((rc, err), (0, []))
        s = self.ide.wait_key("caret", "3:2")
        self.assertEqual((s["active"], s["modules"]), ([self.file("Project1.dpr")], ["1"]))

    def test_grep_output_through_standard_input(self):
        with open(os.path.join(self.sample, "Unit1.pas"), encoding="latin-1") as f:
            hits = [n for n, text in enumerate(f, 1) if re.search(r"procedure TForm1\.", text)]
        self.assertGreater(len(hits), 2)
        grep = subprocess.Popen(["grep", "-n", r"procedure TForm1\.", "Unit1.pas", "Project1.dpr"],
                                cwd=self.sample, stdout=subprocess.PIPE)
        rc, out, err = self.vxedit("-q", "-", "--nth", "2", stdin=grep.stdout, cwd=self.sample)
        grep.stdout.close()
        self.assertEqual(grep.wait(), 0)
        self.assertEqual((rc, err), (0, []))
        self.assert_caret(("Unit1.pas", hits[1], 1))

    def test_missing_file_never_reaches_the_ide(self):
        missing = self.file("Missing.pas")
        rc, out, err = self.vxedit(missing + ":7:3")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(err, ["vxedit: %s: no such file; nothing was sent" % missing])
        # The IDE shows no error box and opens nothing; a request after it is
        # the first the IDE sees.
        rc, out, err = self.vxedit(self.file("Project1.dpr") + ":3:2")
        self.assertEqual((rc, err), (0, []))
        s = self.ide.wait_key("caret", "3:2")
        self.assertNotIn("messagebox", s)
        self.assertEqual((s["active"], s["modules"]), ([self.file("Project1.dpr")], ["1"]))

    def test_coloured_and_utf16_output_opens_its_first_error(self):
        # gcc's output with -fdiagnostics-color=always, as written to a file
        # and as Windows PowerShell's ">" writes it (UTF-16 with a byte-order
        # mark): an include chain of notes first, then the first error.
        sources = os.path.join(self.sample, "c")
        shutil.copytree(os.path.join(FIXTURES, "tooloutput", "src", "c"), sources)
        for listing in ("gcc-color.txt", "gcc-utf16le.txt"):
            with self.subTest(listing=listing):
                rc, out, err = self.vxedit(
                    "-q", e2elib.windows_name(os.path.join(FIXTURES, "tooloutput", listing)),
                    "--dir", e2elib.windows_name(sources))
                self.assertEqual((rc, out, err), (0, [], []))
                s = self.ide.wait_key("caret", "2:32")
                self.assertEqual(s["active"],
                                 [e2elib.windows_name(os.path.join(sources, "limits.h"))])
                # The next one opens another file, so that the second listing
                # moves the caret again.
                rc, out, err = self.vxedit(self.file("Project1.dpr") + ":3:2")
                self.assertEqual((rc, err), (0, []))
                self.ide.wait_key("caret", "3:2")

    def test_ides_gives_the_ide_process(self):
        rc, out, err = self.vxedit("--ides")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(len(out), 1, out)
        self.assertEqual(out[0].split()[1], str(self.ide.pid))
        self.assertEqual(self.ide.first("active"), "")


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

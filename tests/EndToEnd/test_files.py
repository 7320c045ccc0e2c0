"""The plug-in's settings file and translation file when they are missing,
empty, random bytes, 50 MB, held open by another process or unreadable: the
test IDE under Wine loads the plug-in, which either comes up with its
defaults or reports its error; the IDE keeps running, and neither file, nor
anything else in the plug-in's folder, is written."""

import contextlib
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None
NAME = "VXWIDED7"
UNIT = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample", "Unit1.pas")
CAPTION = "VEXO Software IDE Wizard"
FAILED_TEXT = "The IDE failed to edit the file %s for some reason."
MENU = "VEX&O Software"
# Contents that, if the plug-in read them, would not give its defaults: the
# menu shown; the message for a failed request translated.
SETTINGS = b"[Main]\r\nShowMenu=1\r\n"
TRANSLATION = b"[English]\r\n10001=in force\r\n20002=Translated: %s\r\n"
CASES = ("missing", "empty", "random bytes", "50 MB", "held open", "unreadable")


def snapshot(folder):
    """Every file of folder but the library's copy and the test IDE's state
    file: size, modification time and, where readable, a digest."""
    result = {}
    for name in sorted(os.listdir(folder)):
        if name == NAME + ".dll" or name.startswith(NAME + ".state"):
            continue
        path = os.path.join(folder, name)
        st = os.stat(path)
        digest = hashlib.sha256()
        if os.access(path, os.R_OK):
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    digest.update(block)
        result[name] = (st.st_size, st.st_mtime_ns, digest.hexdigest())
    return result


@contextlib.contextmanager
def held_open(path):
    """path held open without sharing by vxholdfile, another process, until
    the end of the block."""
    holder = subprocess.Popen(["wine", os.path.join(BIN, "vxholdfile.exe"),
                               e2elib.windows_name(path)], env=ENV, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = holder.stdout.readline().strip()
        if line != "ready":
            raise AssertionError("vxholdfile could not hold %s: %r %r"
                                 % (path, line, holder.stderr.read()))
        yield
    finally:
        holder.stdin.close()
        holder.wait(60)
        holder.stdout.close()
        holder.stderr.close()


def random_bytes(seed, size, zero=True):
    """size bytes from seed; without zero bytes when zero is false (a zero
    byte ends an INI file's text, so a file without one is read whole)."""
    data = bytearray(random.Random(seed).randbytes(size))
    if not zero:
        data = data.replace(b"\0", b"\x01")
    return bytes(data)


class FilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.seed = random.randrange(1, 2 ** 31)
        cls.big = random_bytes(cls.seed, 50 * 1024 * 1024, zero=False)

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        # Closed test IDEs whose processes are still ending, and the exit
        # code each must end with: waited for together, at the end.
        self.ending = []

    def wait_for_exits(self):
        for ide, rc in self.ending:
            self.assertEqual(ide.program.wait(60), rc, ide.state_text())

    def prepare(self, path, case, content):
        """Makes path as the case says; a context that holds it when the case
        asks for that."""
        if case == "missing":
            return contextlib.nullcontext()
        data = {"empty": b"", "random bytes": random_bytes(self.seed, 4096),
                "50 MB": self.big}.get(case, content)
        with open(path, "wb") as f:
            f.write(data)
        if case == "held open":
            return held_open(path)
        if case == "unreadable":
            os.chmod(path, 0)
            rc, _, _ = e2elib.run(ENV, os.path.join(BIN, "vxholdfile.exe"),
                                  [e2elib.windows_name(path)], 60)
            self.assertEqual(rc, 1, "Wine's programs can read %s in spite of its permissions "
                             "(tools/winerun runs the wine server without the capabilities "
                             "that override them)" % path)
        return contextlib.nullcontext()

    def run_case(self, file_name, case, content, check_defaults):
        folder = os.path.join(self.tmp.name, "%s-%s" % (file_name, case.replace(" ", "-")))
        os.makedirs(folder)
        with self.prepare(os.path.join(folder, file_name), case, content):
            before = snapshot(folder)
            ide = e2elib.start_plugin(ENV, BIN, folder, NAME)
            self.addCleanup(ide.kill)
            s = ide.state()
            wizard = ide.first("wizard", s)
            if wizard == "loaded":
                check_defaults(ide)
            else:
                # The error names the file, and the IDE goes on without the plug-in.
                self.assertTrue(wizard.startswith("failed: ") and file_name in wizard, wizard)
                self.assertEqual(s["phase"], ["running"])
            self.assertNotIn("error", ide.state())
            ide.start_closing()
            self.assertEqual(ide.state()["references"], ["0"])
            # The test IDE's exit code: 1 when the plug-in failed to load.
            self.ending.append((ide, 0 if wizard == "loaded" else 1))
        self.assertEqual(snapshot(folder), before, "nothing in the plug-in's folder is written")
        return wizard

    def settings_defaults(self, ide):
        self.assertNotIn(MENU, ide.state()["menubar"][0])
        # The listener is on.
        unit = os.path.join(self.tmp.name, "Unit1.pas")
        if not os.path.exists(unit):
            shutil.copy(UNIT, unit)
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"),
                                  [e2elib.windows_name(unit) + ":7:3"], 60)
        self.assertEqual((rc, err), (0, []))
        ide.wait_key("caret", "7:3")

    def translation_defaults(self, ide):
        missing = e2elib.windows_name(os.path.join(self.tmp.name, "Missing.pas"))
        # Sent raw: vxedit refuses a missing file before sending.
        client = e2elib.Program(ENV, os.path.join(BIN, "e2e_send.exe"), [missing])
        self.addCleanup(client.kill)
        s = ide.wait_for(lambda s: "messagebox" in s, 30, "the error box")
        self.assertEqual(s["messagebox"], [CAPTION + " | " + FAILED_TEXT % missing])
        e2elib.click(ENV, e2elib.rect(s["messagebox-ok"][0]))
        self.assertEqual(client.wait(30), 0)

    def test_settings_file(self):
        outcomes = {}
        for case in CASES:
            with self.subTest(case=case, seed=self.seed):
                outcomes[case] = self.run_case(NAME + ".ini", case, SETTINGS,
                                               self.settings_defaults)
        self.wait_for_exits()
        print("settings file:", outcomes, file=sys.stderr)

    def test_translation_file(self):
        outcomes = {}
        for case in CASES:
            with self.subTest(case=case, seed=self.seed):
                outcomes[case] = self.run_case("English.lng", case, TRANSLATION,
                                               self.translation_defaults)
        self.wait_for_exits()
        print("translation file:", outcomes, file=sys.stderr)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

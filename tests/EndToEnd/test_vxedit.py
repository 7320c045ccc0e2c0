"""The client vxedit.exe against listener windows of other processes."""

import os
import subprocess
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None


class VXEditTest(unittest.TestCase):
    def setUp(self):
        self.listeners = []
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        for p in self.listeners:
            p.kill()
        self.tmp.cleanup()

    def listener(self, *args):
        p = e2elib.Program(ENV, os.path.join(BIN, "e2e_listener.exe"), args)
        self.listeners.append(p)
        p.pid = int(p.next_line(r"^ready (\d+)", 60).group(1))
        return p

    def vxedit(self, *args, cwd=None, timeout=60, stdin=subprocess.DEVNULL):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, timeout, cwd=cwd,
                          stdin=stdin)

    def request(self, listener, timeout=10):
        m = listener.next_line(r"^request (.*)\|(-?\d+)\|(-?\d+)\|(\d+)$", timeout)
        return m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))

    def test_no_listener(self):
        rc, out, err = self.vxedit("a.pas")
        self.assertEqual(rc, 2)
        self.assertEqual(len(err), 1, err)
        self.assertIn("no IDE is listening", err[0])

    def test_relative_name_made_absolute(self):
        l = self.listener("--version", "7")
        os.mkdir(os.path.join(self.tmp.name, "src"))
        rc, out, err = self.vxedit("src\\Unit1.pas:100:10", cwd=self.tmp.name)
        self.assertEqual((rc, err), (0, []))
        name = e2elib.windows_name(os.path.join(self.tmp.name, "src", "Unit1.pas"))
        self.assertEqual(self.request(l), (name, 100, 10, 0))

    def test_absolute_name_with_drive_and_options(self):
        l = self.listener("--version", "7")
        rc, out, err = self.vxedit("--foreground", "--line", "7", "--column", "3", "C:\\x\\a.pas")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l), ("C:\\x\\a.pas", 7, 3, 1))

    def test_files_sent_in_order(self):
        l = self.listener()
        rc, out, err = self.vxedit("C:\\a.pas:1:2", "+5", "C:\\b.pas", "C:\\c.dfm")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual([self.request(l) for _ in range(3)],
                         [("C:\\a.pas", 1, 2, 0), ("C:\\b.pas", 5, 1, 0), ("C:\\c.dfm", 1, 1, 0)])

    def test_versioned_request_tries_every_listener(self):
        d7 = self.listener("--version", "7")
        d9 = self.listener("--version", "9")
        rc, out, err = self.vxedit("--ide", "9", "C:\\a.pas")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(d9)[0], "C:\\a.pas")
        rc, out, err = self.vxedit("--ide", "7", "C:\\b.pas")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(d7)[0], "C:\\b.pas")
        self.assertEqual(d9.lines.qsize() + d7.lines.qsize(), 0)
        rc, out, err = self.vxedit("--ide", "8", "C:\\c.pas")
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 1, err)
        self.assertIn("host version 8", err[0])

    def test_refused(self):
        self.listener("--refuse")
        rc, out, err = self.vxedit("C:\\a.pas", "C:\\b.pas")
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 2, err)
        self.assertIn("C:\\a.pas", err[0])
        self.assertIn("C:\\b.pas", err[1])

    def test_handshake_prints_process_id(self):
        l = self.listener("--version", "9")
        rc, out, err = self.vxedit("--handshake", "C:\\a.pas", "C:\\b.pas")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, [str(l.pid)])

    def test_too_long_name_sends_nothing(self):
        l = self.listener()
        rc, out, err = self.vxedit("C:\\ok.pas", "C:\\" + "x" * 260 + ".pas")
        self.assertEqual(rc, 64)
        self.assertIn("too long", err[0])
        rc, out, err = self.vxedit("C:\\last.pas")
        self.assertEqual(rc, 0)
        # The first file of the refused command line never reached the listener.
        self.assertEqual(self.request(l)[0], "C:\\last.pas")

    def test_longest_name_is_sent_whole(self):
        l = self.listener()
        name = "C:\\" + "y" * 252 + ".pas"
        self.assertEqual(len(name), 259)
        rc, out, err = self.vxedit(name)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l)[0], name)

    def test_waits_for_listener_with_timeout(self):
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"), ["--timeout", "60", "C:\\a.pas"])
        self.addCleanup(client.kill)
        l = self.listener("--version", "5")
        self.assertEqual(self.request(l, 60)[0], "C:\\a.pas")
        self.assertEqual(client.wait(60), 0)

    def test_blocks_while_listener_handles_messages(self):
        # The listener keeps handling messages for 12 s before it answers, as
        # the IDE does while its error box is open: longer than the client's
        # limit for a window that does not answer at all.
        l = self.listener("--busy", "12000")
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"), ["C:\\a.pas"])
        self.addCleanup(client.kill)
        self.request(l)
        self.assertTrue(client.running())
        self.assertEqual(client.wait(60), 0)
        self.assertEqual(client.stderr, [])

    def test_gives_up_on_hung_listener(self):
        l = self.listener("--hang", "120000")
        rc, out, err = self.vxedit("C:\\a.pas", timeout=60)
        self.assertEqual(rc, 1)
        self.assertIn("stopped responding", err[-1])
        # Hung before the request: not waited for.
        rc, out, err = self.vxedit("C:\\b.pas", timeout=60)
        self.assertEqual(rc, 1)
        self.assertIn("not responding", err[0])

    def test_timeout_bounds_the_wait_for_a_hung_ide(self):
        # The listener stops answering for 8 s once it has the request: longer
        # than --timeout 2, shorter than the limit without it.
        l = self.listener("--hang", "8000")
        rc, out, err = self.vxedit("--timeout", "2", "C:\\a.pas", timeout=60)
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 1, err)
        self.assertIn("C:\\a.pas: the IDE window", err[0])
        self.assertIn("stopped responding", err[0])

    def test_ides_lists_window_and_process_of_each(self):
        rc, out, err = self.vxedit("--ides")
        self.assertEqual((rc, out), (2, []))
        self.assertIn("no IDE is listening", err[0])
        a = self.listener("--version", "7")
        b = self.listener("--version", "9")
        rc, out, err = self.vxedit("--ides")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(len(out), 2, out)
        for line in out:
            self.assertRegex(line, r"^0x[0-9A-F]{8} \d+$")
        self.assertEqual(sorted(int(line.split()[1]) for line in out), sorted([a.pid, b.pid]))
        self.assertEqual(len(set(line.split()[0] for line in out)), 2)
        # No request reached them.
        self.assertEqual(a.lines.qsize() + b.lines.qsize(), 0)

    def listing(self, text, name="build.txt"):
        path = os.path.join(self.tmp.name, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        return e2elib.windows_name(path)

    def source(self, name):
        path = os.path.join(self.tmp.name, "src", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()
        return e2elib.windows_name(path)

    def test_listing_skips_what_it_cannot_open(self):
        l = self.listener()
        unit = self.source("Unit1.pas")
        listing = self.listing("Compiling...\r\n"
                               "Unit9.pas(3,1) Error: E2003 Undeclared identifier: 'A'\r\n"
                               "Unit9.pas(4,1) Error: E2003 Undeclared identifier: 'B'\r\n"
                               "Unit1.pas(7) Warning: W1036 Variable 'I' might not have been "
                               "initialized\r\n"
                               "Unit1.pas(12,5) Error: E2003 Undeclared identifier: 'C'\r\n")
        rc, out, err = self.vxedit("-q", listing, "--dir",
                                   e2elib.windows_name(os.path.join(self.tmp.name, "src")))
        self.assertEqual((rc, out), (0, []))
        # One note for the missing file, however often it is named.
        self.assertEqual(len(err), 1, err)
        self.assertIn("note: no file " + e2elib.windows_name(os.path.join(self.tmp.name, "src",
                                                                          "Unit9.pas")), err[0])
        self.assertEqual(self.request(l), (unit, 12, 5, 0))

    def test_listing_names_relative_to_the_current_folder(self):
        l = self.listener()
        unit = self.source("Unit1.pas")
        self.listing("src/Unit1.pas:29:  TForm1 = class(TForm)\n", "grep.txt")
        with open(os.path.join(self.tmp.name, "grep.txt")) as f:
            rc, out, err = self.vxedit("--foreground", "-q", "-", cwd=self.tmp.name, stdin=f)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l), (unit, 29, 1, 1))

    def test_listing_without_location(self):
        l = self.listener()
        self.source("Unit1.pas")
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        for text, args, why in [
                ("Compiling Project1.dpr\nUnit1.pas(300)\n", [], "no location found"),
                ("Unit1.pas:3:uses\n", ["--errors-only"], "no error found"),
                ("Unit1.pas(3) Hint: H2164 x\n", ["--nth", "2"], "--nth 2: only 1 location"),
                ("", [], "no location found")]:
            with self.subTest(text=text, args=args):
                listing = self.listing(text)
                rc, out, err = self.vxedit("-q", listing, "--dir", src, *args)
                self.assertEqual((rc, out), (65, []))
                self.assertEqual(len(err), 1, err)
                self.assertTrue(err[0].startswith("vxedit: %s: %s" % (listing, why)), err)
        self.assertEqual(l.lines.qsize(), 0)

    def test_listing_that_cannot_be_read(self):
        self.listener()
        rc, out, err = self.vxedit("-q", e2elib.windows_name(os.path.join(self.tmp.name,
                                                                          "none.txt")))
        self.assertEqual(rc, 64)
        self.assertIn("cannot read", err[0])
        rc, out, err = self.vxedit("-q", self.listing("a.pas:1:x\n"), "--dir",
                                   e2elib.windows_name(os.path.join(self.tmp.name, "none")))
        self.assertEqual(rc, 64)
        self.assertIn("is not a folder", err[0])

    def test_usage(self):
        rc, out, err = self.vxedit("--help")
        self.assertEqual(rc, 0)
        self.assertTrue(out[0].startswith("Usage: vxedit"))
        rc, out, err = self.vxedit("--ide", "3", "a.pas")
        self.assertEqual(rc, 64)
        self.assertEqual(len(err), 1, err)
        self.assertIn("--ide", err[0])
        self.assertIn("vxedit --help", err[0])


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

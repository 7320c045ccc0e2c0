"""The client vxedit.exe against listener windows of other processes."""

import os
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

    def vxedit(self, *args, cwd=None, timeout=60):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, timeout, cwd=cwd)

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

    def test_usage(self):
        rc, out, err = self.vxedit("--help")
        self.assertEqual(rc, 0)
        self.assertTrue(out[0].startswith("Usage: vxedit"))
        rc, out, err = self.vxedit("--ide", "3", "a.pas")
        self.assertEqual(rc, 64)
        self.assertIn("--ide", err[0])


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

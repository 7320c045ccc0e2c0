"""The plug-in's listener under load and under malformed requests, in the
test IDE under Wine: many clients at once, and records of every wrong size
and of random bytes, from other processes."""

import os
import random
import shutil
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None
UNIT = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample", "Unit1.pas")
UNIT_LINES = 341
CLIENTS = 8
REQUESTS = 1250


class LoadTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.folder = os.path.join(self.tmp.name, "VXWIDED7")
        os.makedirs(self.folder)
        # A short name, so that a client's 1250 requests fit one command line.
        shutil.copy(UNIT, os.path.join(self.folder, "U.pas"))
        self.unit = e2elib.windows_name(os.path.join(self.folder, "U.pas"))
        self.ide = e2elib.start_plugin(ENV, BIN, self.folder, "VXWIDED7")
        self.addCleanup(self.ide.kill)
        self.assertEqual(self.ide.first("wizard"), "loaded", self.ide.state_text())

    def vxedit(self, *args):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, 60)

    def assert_still_answering(self, line, column):
        rc, out, err = self.vxedit("%s:%d:%d" % (self.unit, line, column))
        self.assertEqual((rc, err), (0, []))
        self.ide.wait_key("caret", "%d:%d" % (line, column))

    def test_eight_clients_at_once_all_accepted(self):
        clients = []
        for c in range(CLIENTS):
            args = ["U.pas:%d:%d" % (1 + (c * 37 + i) % UNIT_LINES, 1 + i % 80)
                    for i in range(REQUESTS)]
            clients.append(e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"), args,
                                          cwd=self.folder))
            self.addCleanup(clients[-1].kill)
        for c, client in enumerate(clients):
            rc = client.wait(600)
            self.assertEqual((rc, client.stderr), (0, []), "client %d" % c)
        self.assertTrue(self.ide.program.running())
        # A client ends once its last request is answered; the IDE's state file
        # follows a moment later, and until then it may still show a state written
        # while that request held its reference to the module.
        s = self.ide.wait_for(lambda s: s.get("references") == ["0"], 30,
                              "the requests' references to be released")
        self.assertEqual((s["active"], s["modules"]), ([self.unit], ["1"]))
        self.assertNotIn("error", s)
        self.assert_still_answering(UNIT_LINES, 2)
        self.assertEqual(self.ide.close(), 0)
        self.assertEqual(self.ide.state()["references"], ["0"])

    def test_malformed_records_answered_0_without_effect(self):
        seed = random.randrange(1, 2 ** 31)
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "e2e_records.exe"),
                                  ["--seed", str(seed), "--version", "7", self.unit], 300)
        self.assertEqual((rc, err), (0, []), "seed %d" % seed)
        self.assertEqual(out, ["sent %d" % (1024 + 200 + 200)], "seed %d" % seed)
        s = self.ide.state()
        self.assertEqual((s["active"], s["modules"], s["references"]), ([""], ["0"], ["0"]))
        for key in ("message", "messagebox", "error"):
            self.assertNotIn(key, s)
        self.assert_still_answering(5, 3)
        self.assertEqual(self.ide.close(), 0)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

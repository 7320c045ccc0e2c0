"""The plug-in's deliverables in the test IDE under Wine, driven from other
processes (vxedit, a raw request sender) and with the real pointer."""

import os
import shutil
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None
SAMPLE = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample")
DELIVERABLES = e2elib.DELIVERABLES
DEBUGGING_TEXT = ("The IDE was unable to edit the file %s because an application is currently "
                  "being debugged.")
FAILED_TEXT = "The IDE failed to edit the file %s for some reason."
CAPTION = "VEXO Software IDE Wizard"


class PluginTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.ides = []
        self.sample = os.path.join(self.tmp.name, "sample")
        shutil.copytree(SAMPLE, self.sample)

    def tearDown(self):
        for ide in self.ides:
            ide.kill()

    def start(self, name, settings=None, debugging=False):
        """The test IDE of the deliverable's version with a copy of it, and
        the settings file beside that copy when given."""
        folder = os.path.join(self.tmp.name, name)
        os.makedirs(folder, exist_ok=True)
        if settings is not None:
            with open(os.path.join(folder, name + ".ini"), "w") as f:
                f.write(settings)
        ide = e2elib.start_plugin(ENV, BIN, folder, name, debugging=debugging)
        self.ides.append(ide)
        self.assertEqual(ide.first("wizard"), "loaded", ide.state_text())
        return ide

    def file(self, name):
        return e2elib.windows_name(os.path.join(self.sample, name))

    def vxedit(self, *args, timeout=60):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, timeout)

    def send(self, *args):
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "e2e_send.exe"), args, 60)
        self.assertEqual(rc, 0, err)
        return int(out[0].split()[1])

    def press_ok(self, ide, text):
        s = ide.wait_for(lambda s: "messagebox" in s, 30, "the error box")
        self.assertEqual(s["messagebox"], [CAPTION + " | " + text])
        e2elib.click(ENV, e2elib.rect(s["messagebox-ok"][0]))
        return ide.wait_for(lambda s: "messagebox" not in s, 30, "the error box to close")

    # ---- the demo's steps ------------------------------------------------------------

    def test_demo_session(self):
        ide = self.start("VXWIDED7", "[Main]\nAutoHide=1\nShowMenu=1\n")
        s = ide.state()
        bar = s["menubar"][0].split(" | ")
        self.assertEqual(bar[bar.index("&Window") - 1], "VEX&O Software")
        self.assertEqual(s["menu"], ["VEX&O Software > Orvyn's 1st thing [Shift+X] | "
                                     "Orvyn's 2nd thing [Ctrl+A] | "
                                     "Go to line 100 column 10 [Shift+Ctrl+B]"])

        rc, out, err = self.vxedit(self.file("Unit1.pas") + ":100:10")
        self.assertEqual((rc, err), (0, []))
        s = ide.wait_key("caret", "100:10")
        self.assertEqual(s["active"], [self.file("Unit1.pas")])
        self.assertEqual(s["top"], [str(100 - int(s["lines"][0]) // 2 + 1)])

        # The form file: its unit's module, the form editor in front.
        rc, out, err = self.vxedit(self.file("Unit1.dfm"))
        self.assertEqual((rc, err), (0, []))
        s = ide.wait_key("active", self.file("Unit1.dfm"))
        self.assertEqual(s["view"], [self.file("Unit1.pas")])
        self.assertEqual(s["modules"], ["1"])

        e2elib.xdotool(ENV, "mousemove", 640, 500)
        e2elib.xdotool(ENV, "key", "shift+x")
        ide.wait_key("message", "** 1 ** TMenuItem")

        # A missing file (sent raw: vxedit refuses it before sending): the
        # sender stays blocked until OK is pressed.
        missing = self.file("Missing.pas")
        client = e2elib.Program(ENV, os.path.join(BIN, "e2e_send.exe"),
                                ["--line", "7", "--column", "3", missing])
        self.addCleanup(client.kill)
        s = ide.wait_for(lambda s: "messagebox" in s, 30, "the error box")
        self.assertTrue(client.running())
        s = self.press_ok(ide, FAILED_TEXT % missing)
        self.assertEqual(client.wait(30), 0)
        self.assertEqual(s["message"][-1], "[VEXOSW IDE] %s(7,3): %s"
                         % (missing, FAILED_TEXT.replace(" %s", "")))

        self.assertEqual(ide.close(), 0)
        s = ide.state()
        self.assertEqual(s["references"], ["0"])
        self.assertNotIn("VEX&O Software", s["menubar"][0])

    # ---- auto-hide with the real pointer -------------------------------------------

    def test_auto_hide_slides_the_toolbar_window(self):
        ide = self.start("VXWIDED7", "[Main]\nAutoHide=1\n")
        s = ide.state()
        # The Object Inspector was wrapped (and stretched over the work
        # area) only once the toolbar window had been shown.
        before = e2elib.rect(s["inspector-before-show"][0])
        self.assertEqual(before, (0, 132, 240, 732))
        left, top, right, bottom = e2elib.rect(s["inspector"][0])
        self.assertEqual((top, right - left), (0, 240))
        self.assertGreater(bottom, before[3])

        # Wherever the pointer was, at the top edge the window is shown.
        left, top, right, bottom = e2elib.rect(s["appbuilder"][0])
        height = bottom - top
        e2elib.xdotool(ENV, "mousemove", 640, 0)
        ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 0, 30,
                     "the toolbar window at 0")
        e2elib.xdotool(ENV, "mousemove", 640, height + 50)
        ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 3 - height, 30,
                     "the toolbar window at 3 - height")
        # The Object Inspector, not the active form, slides off the left edge.
        ide.wait_for(lambda s: e2elib.rect(s["inspector"][0])[0] == 3 - 240, 30,
                     "the Object Inspector at 3 - width")
        e2elib.xdotool(ENV, "mousemove", 640, 0)
        s = ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 0, 30,
                         "the toolbar window back at 0")
        self.assertEqual(e2elib.rect(s["appbuilder"][0])[3], height)
        e2elib.xdotool(ENV, "mousemove", 1, 500)
        ide.wait_for(lambda s: e2elib.rect(s["inspector"][0])[0] == 0, 30,
                     "the Object Inspector back at 0")

    # ---- the request channel from other processes ------------------------------------

    def test_version_request_taken_by_its_ide_only(self):
        d7 = self.start("VXWIDED7")
        b3 = self.start("VXWIDEB3")
        rc, out, err = self.vxedit("--ide", "9", self.file("Unit1.pas") + ":30:2")
        self.assertEqual((rc, err), (0, []))
        b3.wait_key("caret", "30:2")
        self.assertEqual(d7.first("active"), "")
        rc, out, err = self.vxedit("--ide", "8", self.file("Unit1.pas"))
        self.assertEqual(rc, 1)

    def test_request_size_must_be_280(self):
        ide = self.start("VXWIDED7")
        name = self.file("Unit1.pas")
        self.assertEqual(self.send("--size", "279", "--line", "5", name), 0)
        self.assertEqual(self.send("--size", "281", "--line", "5", name), 0)
        self.assertEqual(ide.first("active"), "")
        self.assertEqual(self.send("--size", "280", "--line", "5", name), 1)
        ide.wait_key("caret", "5:1")

    def test_handshake_gives_the_ide_process_id(self):
        ide = self.start("VXWIDEB4")
        rc, out, err = self.vxedit("--handshake", self.file("Unit1.pas"))
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, [str(ide.pid)])

    def test_project_refused_while_debugging(self):
        ide = self.start("VXWIDED7", debugging=True)
        name = self.file("PROJECT1.DPR")
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"), [name + ":3"])
        self.addCleanup(client.kill)
        s = self.press_ok(ide, DEBUGGING_TEXT % name)
        self.assertEqual(client.wait(30), 0)
        self.assertEqual(s["active"], [""])
        self.assertEqual(s["message"][-1], "[VEXOSW IDE] %s(3,1): %s"
                         % (name, DEBUGGING_TEXT.replace(" %s", "")))

    def test_column_outside_16_bits_leaves_the_ide_working(self):
        ide = self.start("VXWIDED7")
        self.send("--line", "12", "--column", "100000", self.file("Unit1.pas"))
        ide.wait_key("active", self.file("Unit1.pas"))
        # The IDE still takes requests.
        rc, out, err = self.vxedit(self.file("Unit1.pas") + ":20:4")
        self.assertEqual((rc, err), (0, []))
        ide.wait_key("caret", "20:4")
        self.assertEqual(ide.close(), 0)

    # ---- every deliverable -------------------------------------------------------------

    def test_every_deliverable_loads_and_terminates(self):
        for name, version in DELIVERABLES.items():
            with self.subTest(name=name):
                ide = self.start(name)
                self.assertEqual(ide.first("version"), str(version))
                self.assertEqual(ide.close(), 0)
                s = ide.state()
                self.assertEqual((s["phase"], s["wizard"], s["references"]),
                                 (["closed"], ["unloaded"], ["0"]))
                self.assertNotIn("error", s)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

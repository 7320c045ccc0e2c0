"""The test IDE with the fixture wizard library: real windows, the state
file, the menu bar and its accelerators, the real message box, closing, the
windows' close buttons and the View menu, the form view, the message view's
long lines, and the experts it loads from the Wine prefix's registry as the
host does."""

import os
import subprocess
import sys
import tempfile
import threading
import unittest

import e2elib

BIN = None
ENV = None
SAMPLE = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample")
BORLAND = "HKCU\\Software\\Borland"
MARKED = bytes((255, 255, 180))  # the background of the caret's row in the editor
WHITE, BLACK = bytes((255, 255, 255)), bytes((0, 0, 0))


def pixel(pixels, box, x, y):
    """The pixel at (x, y) of a picture of box, counted from its top left."""
    at = 3 * (y * (box[2] - box[0]) + x)
    return pixels[at:at + 3]


def glyph(pixels, box):
    """The dark pixels of a picture of box, as a set of (x, y) from the top
    left corner of their bounding box."""
    width = box[2] - box[0]
    dark = {(i // 3 % width, i // 3 // width) for i in range(0, len(pixels), 3)
            if sum(pixels[i:i + 3]) < 3 * 60}
    if not dark:
        return dark
    left, top = min(x for x, _ in dark), min(y for _, y in dark)
    return {(x - left, y - top) for x, y in dark}


def click_at(x, y):
    e2elib.xdotool(ENV, "mousemove", x, y)
    e2elib.xdotool(ENV, "click", "1")


def focus_main_window(s):
    """Clicks the main window's caption, left of its close button."""
    left, top, right, bottom = TestIDETest.close_box(s, "appbuilder")
    click_at(left - 400, (top + bottom) // 2)


def differing(pixels, other):
    """How many pixels of two pictures of one size differ."""
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] != other[i:i + 3])


class TestIDETest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.ide = None

    def tearDown(self):
        if self.ide:
            self.ide.kill()

    def start(self, version=7, library="e2e_wizard.dll", **kw):
        """The test IDE with a library (in the build's folder unless a full
        path), or with None the experts of its registry key."""
        if library is not None:
            library = os.path.join(BIN, library)
        if self.ide:
            self.ide.kill()
        self.ide = e2elib.TestIDE(ENV, BIN, self.tmp.name, version, library, **kw)
        return self.ide

    def vxedit(self, *args, timeout=60):
        return e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"), args, timeout)

    def test_wizard_menu_is_rendered_with_its_shortcut(self):
        ide = self.start()
        s = ide.state()
        self.assertEqual(s["wizard"], ["loaded"])
        bar = s["menubar"][0].split(" | ")
        self.assertEqual(bar[bar.index("&Window") - 1], "Fi&xture")
        self.assertEqual(s["menu"], ["Fi&xture > Say &hello [Shift+Ctrl+H]"])
        self.assertEqual(s["message"], ["fixture installed for host version 7"])
        # The accelerator reaches the model's menu item.
        e2elib.xdotool(ENV, "key", "ctrl+shift+h")
        ide.wait_key("message", "hello from TMenuItem")

    def test_edit_request_moves_the_editor(self):
        ide = self.start()
        unit = os.path.join(SAMPLE, "Unit1.pas")
        rc, out, err = self.vxedit(e2elib.windows_name(unit) + ":100:10")
        self.assertEqual((rc, err), (0, []))
        s = ide.wait_key("caret", "100:10")
        self.assertEqual(s["active"], [e2elib.windows_name(unit)])
        self.assertEqual(s["top"], ["81"])
        self.assertEqual(s["lines"], ["40"])

    def test_state_file_is_whole_and_current_through_a_burst_and_after_closing(self):
        ide = self.start()
        name = e2elib.windows_name(os.path.join(SAMPLE, "Unit1.pas"))
        positions = [(1 + i * 7 % 300, 1 + i % 40) for i in range(200)]
        # A reader that keeps reading the file while the IDE rewrites it;
        # every text it reads must be one whole state, first line to last.
        reads, broken, done = [0], [], threading.Event()

        def whole(text):
            return (text.startswith("version: 7\n") and text.endswith("\n") and
                    text.splitlines()[-1].startswith("references: "))

        def read():
            while not done.is_set():
                text = ide.state_text()
                reads[0] += 1
                if not whole(text):
                    broken.append(text)
        reader = threading.Thread(target=read)
        reader.start()
        try:
            rc, out, err = self.vxedit(*["%s:%d:%d" % (name, l, c) for l, c in positions])
        finally:
            done.set()
            reader.join()
        self.assertEqual((rc, err), (0, []))
        self.assertGreater(reads[0], 10)
        self.assertEqual(broken, [])
        last = "%d:%d" % positions[-1]
        ide.wait_key("caret", last)
        self.assertEqual(ide.close(), 0)
        s = ide.state()
        self.assertEqual((s["phase"], s["caret"], s["wizard"]), (["closed"], [last], ["unloaded"]))

    def marked_rows(self, pixels, box):
        """The rows of the editor's view drawn as the caret's row, from the
        column of pixels at the right end of the view (no text reaches it)."""
        left, top, right, bottom = box
        width = right - left
        runs = []
        for y in range(bottom - top):
            at = 3 * (y * width + width - 3)
            if pixels[at:at + 3] != MARKED:
                continue
            if runs and runs[-1][1] == y:
                runs[-1][1] = y + 1
            else:
                runs.append([y, y + 1])
        return [start // (end - start) for start, end in runs]

    def drawn(self, box, row, before):
        """The editor's view once it differs from the picture before and
        shows row `row` alone as the caret's row."""
        def shot():
            now = e2elib.screen_pixels(ENV, box)
            return now if now != before and self.marked_rows(now, box) == [row] else None
        return e2elib.wait_until(shot, 30, "the editor to draw the caret's row %d alone" % row)

    def test_editor_repaints_what_changed_as_a_whole_paint_shows_it(self):
        name = e2elib.windows_name(os.path.join(SAMPLE, "Unit1.pas"))
        # One client run each: first shown; the caret's row moved; the view
        # scrolled down, then up (a view 40 lines high centres from line 20);
        # a burst faster than the editor's frames, far down and back; only
        # the caret moved.
        runs = [[(5, 3)], [(12, 7)], [(30, 5)], [(9, 14)], [(200, 1), (150, 2), (7, 9)], [(7, 25)]]
        ide = self.start()
        shot = None
        for run in runs:
            rc, out, err = self.vxedit(*["%s:%d:%d" % (name, l, c) for l, c in run])
            self.assertEqual((rc, err), (0, []))
            line, column = run[-1]
            s = ide.wait_key("caret", "%d:%d" % (line, column))
            box = e2elib.rect(s["editor-client"][0])
            shot = self.drawn(box, line - int(s["top"][0]), shot)
        self.assertEqual(ide.close(), 0)
        # A new editor, showing the last position with its first paint, a
        # whole one, shows the same pixels.
        ide = self.start()
        rc, out, err = self.vxedit("%s:%d:%d" % (name, line, column))
        self.assertEqual((rc, err), (0, []))
        s = ide.wait_key("caret", "%d:%d" % (line, column))
        self.assertEqual(e2elib.rect(s["editor-client"][0]), box)
        whole = [None]

        def same():
            whole[0] = e2elib.screen_pixels(ENV, box)
            return whole[0] == shot
        try:
            e2elib.wait_until(same, 30, "the whole paint")
        except AssertionError:
            self.fail("%d of %d pixels differ" % (differing(whole[0], shot), len(shot) // 3))

    def test_message_box_blocks_the_client_until_ok(self):
        ide = self.start()
        # Sent raw: vxedit refuses a missing file before sending.
        client = e2elib.Program(ENV, os.path.join(BIN, "e2e_send.exe"), ["C:\\nowhere\\Missing.pas"])
        self.addCleanup(client.kill)
        s = ide.wait_for(lambda s: "messagebox" in s, 30, "the message box")
        self.assertEqual(s["messagebox"], ["Fixture | Cannot open C:\\nowhere\\Missing.pas"])
        self.assertTrue(client.running())
        e2elib.click(ENV, e2elib.rect(s["messagebox-ok"][0]))
        self.assertEqual(client.wait(30), 0)
        ide.wait_for(lambda s: "messagebox" not in s, 30, "the message box to go")

    def test_object_inspector_draws_the_active_module(self):
        ide = self.start()
        # Its client area, inside the frame and caption Wine draws.
        left, top, right, bottom = e2elib.rect(ide.first("inspector"))
        box = (left + 8, top + 24, right - 8, top + 200)
        empty = e2elib.wait_until(lambda: e2elib.screen_pixels(ENV, box), 30, "a screenshot")
        # A title box, tabs and a grid of names and values, not one flat colour.
        self.assertGreater(e2elib.colours(empty), 5)
        rc, out, err = self.vxedit(e2elib.windows_name(os.path.join(SAMPLE, "Unit1.pas")) + ":100:10")
        self.assertEqual(rc, 0)
        ide.wait_key("caret", "100:10")
        # The properties of the module now in front are drawn.
        e2elib.wait_until(lambda: e2elib.screen_pixels(ENV, box) != empty, 30,
                          "the Object Inspector to show the module")

    def test_close_terminates_the_wizard(self):
        ide = self.start(version=10)
        self.assertEqual(ide.close(), 0)
        s = ide.state()
        self.assertEqual(s["phase"], ["closed"])
        self.assertEqual(s["wizard"], ["unloaded"])
        self.assertEqual(s["message"][-1], "fixture terminated")
        self.assertEqual(s["references"], ["0"])
        self.assertNotIn("Fi&xture", s["menubar"][0])

    def test_missing_library_is_reported(self):
        ide = self.start(library=os.path.join(self.tmp.name, "None.dll"))
        self.assertTrue(ide.first("wizard").startswith("failed: cannot load"))
        self.assertEqual(ide.close(), 1)

    # ---- experts from the registry ------------------------------------------------

    def experts(self, version_key, values):
        """Registers values {name: path} as the experts of an IDE's key; the
        names in the order the registry gives them back."""
        e2elib.reg_delete(ENV, BORLAND)
        self.addCleanup(e2elib.reg_delete, ENV, BORLAND)
        key = BORLAND + "\\" + version_key + "\\Experts"
        for name, path in values.items():
            e2elib.reg_add(ENV, key, name, e2elib.windows_name(path))
        return [name for name, _ in e2elib.reg_values(ENV, key)]

    def test_experts_load_in_registry_order_and_broken_ones_are_reported(self):
        not_a_library = os.path.join(self.tmp.name, "NotALibrary.dll")
        with open(not_a_library, "w") as f:
            f.write("not a library\n")
        paths = {"Fixture": os.path.join(BIN, "e2e_wizard.dll"),
                 "Gone": os.path.join(self.tmp.name, "Gone.dll"),
                 "No entry": os.path.join(BIN, "vxrtl.dll"),
                 "Not a library": not_a_library,
                 "Refuses": os.path.join(BIN, "e2e_refuse.dll")}
        order = self.experts("Delphi\\7.0", paths)
        self.assertEqual(sorted(order), sorted(paths))
        ide = self.start(library=None)
        s = ide.state()
        self.assertEqual(s["library"], [e2elib.windows_name(paths[n]) for n in order])
        state = dict(zip(order, s["wizard"]))
        self.assertEqual(state["Fixture"], "loaded")
        self.assertEqual(state["Refuses"], "refused")
        self.assertTrue(state["Gone"].startswith("failed: cannot load"), state)
        self.assertTrue(state["Not a library"].startswith("failed: cannot load"), state)
        self.assertEqual(state["No entry"], "failed: no INITWIZARD0001 in " +
                         e2elib.windows_name(paths["No entry"]))
        why = {"Gone": "%s does not exist",
               "No entry": "%s has no INITWIZARD0001",
               "Not a library": "%s cannot be loaded (error 193)",
               "Refuses": "INITWIZARD0001 of %s returned false"}
        self.assertEqual([m for m in s["message"] if m.startswith("Expert ")],
                         ['Expert "%s" not loaded: %s' % (n, why[n] % e2elib.windows_name(paths[n]))
                          for n in order if n in why])
        # The IDE carries on with the expert that loaded.
        self.assertIn("fixture installed for host version 7", s["message"])
        e2elib.xdotool(ENV, "key", "ctrl+shift+h")
        ide.wait_key("message", "hello from TMenuItem")
        self.assertEqual(ide.close(), 0)
        self.assertEqual(ide.state()["wizard"][order.index("Fixture")], "unloaded")

    def test_each_version_reads_its_own_key(self):
        self.experts("BDS\\4.0", {"Fixture": os.path.join(BIN, "e2e_wizard.dll")})
        ide = self.start(version=7, library=None)
        self.assertEqual(ide.state()["wizard"], ["none"])
        self.assertEqual(ide.close(), 0)
        ide = self.start(version=10, library=None)
        self.assertEqual(ide.state()["wizard"], ["loaded"])
        self.assertEqual(ide.state()["message"], ["fixture installed for host version 10"])
        self.assertEqual(ide.close(), 0)

    # ---- closing, the windows' close buttons, the View menu ----------------------

    @staticmethod
    def shown(s):
        return s["shown"][0].split()

    @staticmethod
    def close_box(s, window):
        boxes = dict(line.split(" ", 1) for line in s["close-box"])
        return e2elib.rect(boxes[window])

    def test_main_window_closes_through_its_close_button_alt_f4_and_file_exit(self):
        def close_button(ide):
            e2elib.click(ENV, self.close_box(ide.state(), "appbuilder"))

        def file_exit(ide):
            # The menu of the main window, once it has the focus.
            focus_main_window(ide.state())
            e2elib.xdotool(ENV, "key", "alt+f")
            e2elib.xdotool(ENV, "key", "x")

        ways = {"close button": close_button, "Alt+F4": lambda ide: e2elib.xdotool(ENV, "key", "alt+F4"),
                "File > Exit": file_exit}
        for way, close in ways.items():
            with self.subTest(way=way):
                ide = self.start()
                self.assertIn("appbuilder", self.shown(ide.state()))
                close(ide)
                self.assertEqual(ide.program.wait(60), 0)
                s = ide.state()
                self.assertEqual((s["phase"], s["wizard"]), (["closed"], ["unloaded"]))
                self.assertEqual(s["message"][-1], "fixture terminated")

    def test_other_windows_hide_through_their_close_buttons_and_the_view_menu_shows_them(self):
        ide = self.start()
        everything = ["appbuilder", "inspector", "editor", "messages"]
        self.assertEqual(self.shown(ide.state()), everything)
        # Each View command: its letter in the View menu of the main window.
        letters = {"inspector": "i", "editor": "e", "messages": "m"}
        for window, letter in letters.items():
            with self.subTest(window=window):
                e2elib.click(ENV, self.close_box(ide.state(), window))
                s = ide.wait_for(lambda s: window not in self.shown(s), 30, window + " to hide")
                self.assertEqual(s["phase"], ["running"])
                focus_main_window(s)
                e2elib.xdotool(ENV, "key", "alt+v")
                e2elib.xdotool(ENV, "key", letter)
                ide.wait_for(lambda s: window in self.shown(s), 30, window + " to show again")
        # The Object Inspector also with its short-cut; the model's form
        # follows its window.
        e2elib.click(ENV, self.close_box(ide.state(), "inspector"))
        ide.wait_for(lambda s: "inspector" not in self.shown(s), 30, "the Object Inspector to hide")
        e2elib.xdotool(ENV, "key", "F11")
        s = ide.wait_for(lambda s: "inspector" in self.shown(s), 30, "F11 to show the Object Inspector")
        self.assertEqual(self.shown(s), everything)
        self.assertEqual(ide.close(), 0)

    def test_caption_buttons_draw_their_cross(self):
        ide = self.start()
        s = ide.state()
        for window in self.shown(s):
            with self.subTest(window=window):
                box = self.close_box(s, window)
                cross = glyph(e2elib.screen_pixels(ENV, box), box)
                # The cross of the symbol font, the same seen from either side
                # or upside down; a letter "r" in its place is neither.
                self.assertGreater(len(cross), 6)
                width, height = max(x for x, _ in cross), max(y for _, y in cross)
                self.assertEqual({(width - x, y) for x, y in cross}, cross)
                self.assertEqual({(x, height - y) for x, y in cross}, cross)

    # ---- the form view ------------------------------------------------------

    def test_a_form_file_is_shown_as_its_form_in_front(self):
        ide = self.start()
        form = e2elib.windows_name(os.path.join(SAMPLE, "Unit1.dfm"))
        unit = e2elib.windows_name(os.path.join(SAMPLE, "Unit1.pas"))
        rc, out, err = self.vxedit(form)
        self.assertEqual((rc, err), (0, []))
        s = ide.wait_key("form", form)
        self.assertEqual(s["active"], [form])
        self.assertIn("form", self.shown(s))
        box = e2elib.rect(s["form-client"][0])
        # Unit1.dfm: a client area of 412 x 334 under its menu bar, with
        # ListBox1 at 8,40 305 x 265, Edit1 at 8,8 305 x 21, AddButton at
        # 320,6 81 x 25, on the designer's grid of dots every 8 pixels.
        self.assertEqual((box[2] - box[0], box[3] - box[1]), (412, 334))

        def drawn():
            pixels = e2elib.screen_pixels(ENV, box)
            return pixels if pixel(pixels, box, 100, 200) == WHITE else None
        pixels = e2elib.wait_until(drawn, 30, "the form to be drawn")
        face = pixel(pixels, box, 337, 209)
        self.assertNotIn(face, (WHITE, BLACK))
        self.assertEqual(pixel(pixels, box, 336, 208), BLACK)  # a dot of the grid
        self.assertEqual(pixel(pixels, box, 100, 18), WHITE)  # inside Edit1
        self.assertEqual(pixel(pixels, box, 324, 10), face)  # AddButton's face
        self.assertEqual(pixel(pixels, box, 100, 200), WHITE)  # inside ListBox1
        self.assertGreater(e2elib.colours(pixels), 3)
        # The unit in front hides the form; the form file in front again shows it.
        rc, out, err = self.vxedit(unit + ":10")
        self.assertEqual(rc, 0)
        s = ide.wait_key("caret", "10:1")
        self.assertNotIn("form", self.shown(s))
        self.assertNotIn("form", s)
        rc, out, err = self.vxedit(form)
        self.assertEqual(rc, 0)
        s = ide.wait_key("form", form)
        # Its close button hides it, while the form editor stays in front.
        e2elib.click(ENV, self.close_box(s, "form"))
        s = ide.wait_for(lambda s: "form" not in self.shown(s), 30, "the form view to hide")
        self.assertEqual(s["active"], [form])
        # Its file opened again draws it again.
        rc, out, err = self.vxedit(form)
        self.assertEqual(rc, 0)
        ide.wait_for(lambda s: "form" in self.shown(s), 30, "the form view to show again")
        self.assertEqual(ide.close(), 0)

    def test_a_form_file_that_cannot_be_read_shows_why(self):
        ide = self.start()
        broken = os.path.join(self.tmp.name, "Broken.dfm")
        with open(broken, "w") as f:
            f.write("object Form1: TForm1\n  Caption = 'Broken\n  Width = 300\nend\n")
        rc, out, err = self.vxedit(e2elib.windows_name(broken))
        self.assertEqual(rc, 0)
        s = ide.wait_key("form", e2elib.windows_name(broken))
        self.assertIn("form", self.shown(s))
        # What was read, and the reason in red below it.
        box = e2elib.rect(s["form-client"][0])

        def red():
            pixels = e2elib.screen_pixels(ENV, box)
            return any(pixels[i] > 150 and pixels[i + 1] < 60 and pixels[i + 2] < 60
                       for i in range(0, len(pixels), 3))
        e2elib.wait_until(red, 30, "the reason to be drawn")
        self.assertEqual(ide.close(), 0)

    # ---- the message view -------------------------------------------------------

    def test_a_long_message_line_scrolls_sideways(self):
        # The line of an expert that is not there names its path.
        widths, lengths = [], []
        for length in (300, 600):
            with self.subTest(length=length):
                path = os.path.join(self.tmp.name, "x" * (length - len(self.tmp.name)), "Gone.dll")
                self.experts("Delphi\\7.0", {"Gone": path})
                ide = self.start(library=None)
                # The view shows the lines by the end of the frame.
                s = ide.wait_for(lambda s: s["messages-scroll"] != ["0"], 30, "a scroll bar")
                line = 'Expert "Gone" not loaded: %s does not exist' % e2elib.windows_name(path)
                self.assertIn(line, s["message"])
                lengths.append(len(line))
                widths.append(int(s["messages-scroll"][0]))
                self.assertEqual(ide.close(), 0)
        # The scroll bar spans the longest line, in a fixed-pitch font.
        self.assertGreater(widths[0], lengths[0] * 5)
        self.assertAlmostEqual(widths[1] / widths[0], lengths[1] / lengths[0], delta=0.02)
        ide = self.start()
        self.assertEqual(ide.state()["messages-scroll"], ["0"])

    # ---- the command line -------------------------------------------------------

    def test_usage(self):
        for args in (["--version", "4", "x.dll"], ["--version", "7", "x.dll", "y.dll"], ["x.dll"]):
            with self.subTest(args=args):
                rc, out, err = e2elib.run(ENV, os.path.join(BIN, "testide.exe"), args, 60)
                self.assertEqual(rc, 64)
                self.assertTrue(err[0].startswith("testide: "), err)
                self.assertTrue(err[1].startswith("Usage: testide --version N"), err)

    def test_help(self):
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "testide.exe"), ["--help"], 60)
        self.assertEqual((rc, err), (0, []))
        self.assertTrue(out[0].startswith("Usage: testide --version N"), out)
        for option in ("--version N", "--debugging", "--state FILE", "--help"):
            self.assertTrue(any(line.startswith("  " + option) for line in out), option)
        self.assertTrue(any("File > Exit" in line for line in out), out)

    def test_a_command_prompt_does_not_wait_for_it(self):
        # A Windows program: the prompt takes its next command while the IDE
        # runs. (Wine's prompt reads a pipe a line at a time only when each
        # line comes on its own.)
        state = os.path.join(self.tmp.name, "prompt.state")
        prompt = e2elib.Program(ENV, "cmd", [], stdin=subprocess.PIPE)
        self.addCleanup(prompt.kill)

        def close_ide():
            s = e2elib.read_state(state)
            if s.get("phase") == ["running"]:
                e2elib.run(ENV, os.path.join(BIN, "e2e_close.exe"), [s["pid"][0]], 30)
        self.addCleanup(close_ide)

        def type_line(line):
            prompt.proc.stdin.write(line + "\r\n")
            prompt.proc.stdin.flush()
        type_line('"%s" --version 7 --state "%s" "%s"'
                  % (e2elib.windows_name(os.path.join(BIN, "testide.exe")), e2elib.windows_name(state),
                     e2elib.windows_name(os.path.join(BIN, "e2e_wizard.dll"))))
        s = e2elib.wait_until(lambda: e2elib.read_state(state).get("phase") == ["running"] and
                              e2elib.read_state(state), 60, "the test IDE to run")
        type_line("echo next command")
        prompt.next_line("(^|>)next command$", 60)
        self.assertEqual(e2elib.read_state(state)["phase"], ["running"])
        rc, _, err = e2elib.run(ENV, os.path.join(BIN, "e2e_close.exe"), [s["pid"][0]], 30)
        self.assertEqual((rc, err), (0, []))
        e2elib.wait_until(lambda: e2elib.read_state(state).get("phase") == ["closed"], 60,
                          "the test IDE to close")
        type_line("exit")
        prompt.proc.stdin.close()
        self.assertEqual(prompt.wait(60), 0)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

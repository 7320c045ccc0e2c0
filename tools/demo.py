#!/usr/bin/env python3
"""make demo: one scripted session of the plug-in in the test IDE under Wine.

    python3 tools/demo.py BUILD_DIR     (BUILD_DIR: the win32 build, e.g. build/win32)

The test IDE runs as Delphi 7 with VXWIDED7.dll and a settings file beside
it that turns on AutoHide and ShowMenu; vxedit sends it requests from other
processes; xdotool moves the pointer and presses keys. Screenshots and the
session's files go to BUILD_DIR/demo. Every wait is bounded: a step that
does not show its effect in time ends the demo with exit code 1."""

import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "EndToEnd"))
import e2elib  # noqa: E402

VERSION = 7
LIBRARY = "VXWIDED7"
SETTINGS = "[Main]\nAutoHide=1\nShowMenu=1\n"


def say(text):
    print(text, flush=True)


def show(ide, *keys):
    s = ide.state()
    for k in keys:
        for v in s.get(k, ["(none)"]):
            say("      %-11s %s" % (k + ":", v))
    return s


class Demo:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.bin = os.path.join(self.build, "bin")
        self.dir = os.path.join(self.build, "demo")
        self.env = None
        self.ide = None
        self.summary = []
        self.shots = []

    def vxedit(self, *args, wait=True):
        exe = os.path.join(self.bin, "vxedit.exe")
        say("    $ vxedit " + " ".join(args))
        if not wait:
            return e2elib.Program(self.env, exe, args, cwd=self.dir)
        start = time.monotonic()
        rc, out, err = e2elib.run(self.env, exe, args, 60, cwd=self.dir)
        took = time.monotonic() - start
        for line in out + err:
            say("      " + line)
        say("      (exit %d, %.2f s)" % (rc, took))
        if rc != 0:
            raise AssertionError("vxedit failed with exit code %d" % rc)
        return took

    def screenshot(self, name):
        path = os.path.join(self.dir, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.shots.append(path)
        say("      screenshot: " + os.path.relpath(path, ROOT))

    def prepare(self):
        say("==> Preparing %s" % os.path.relpath(self.dir, ROOT))
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        dll = os.path.join(self.bin, LIBRARY + ".dll")
        if not os.path.exists(dll):
            raise AssertionError("%s is not built" % dll)
        shutil.copy(dll, self.dir)
        with open(os.path.join(self.dir, LIBRARY + ".ini"), "w") as f:
            f.write(SETTINGS)
        shutil.copytree(os.path.join(ROOT, "tests", "fixtures", "sample"),
                        os.path.join(self.dir, "sample"))
        say("    %s.dll with %s.ini: %s" % (LIBRARY, LIBRARY, SETTINGS.strip().replace("\n", " ")))
        say("    sample project: Unit1.pas, Unit1.dfm, Project1.dpr")
        say("==> Starting Xvfb and Wine")
        self.env = e2elib.wine_env(self.build)
        say("    DISPLAY=%s" % self.env["DISPLAY"])

    def run(self):
        started = time.monotonic()
        self.prepare()
        unit = e2elib.windows_name(os.path.join(self.dir, "sample", "Unit1.pas"))
        form = e2elib.windows_name(os.path.join(self.dir, "sample", "Unit1.dfm"))
        missing = e2elib.windows_name(os.path.join(self.dir, "sample", "Missing.pas"))

        say("==> Starting the test IDE as Delphi %d with %s.dll" % (VERSION, LIBRARY))
        self.ide = ide = e2elib.TestIDE(self.env, self.bin, self.dir, VERSION,
                                        os.path.join(self.dir, LIBRARY + ".dll"))
        if ide.first("wizard") != "loaded":
            raise AssertionError("the plug-in did not load: %s" % ide.first("wizard"))
        # The pointer rests on the top edge, where the toolbar window stays shown.
        e2elib.xdotool(self.env, "mousemove", 640, 0)
        ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 0, 30,
                     "the toolbar window to be shown")
        show(ide, "wizard", "menubar", "menu", "appbuilder", "inspector")

        say("==> 1. vxedit opens Unit1.pas at line 100, column 10")
        self.request_time = self.vxedit("sample\\Unit1.pas:100:10")
        s = ide.wait_key("caret", "100:10")
        show(ide, "active", "caret", "top", "lines")
        top, lines = int(s["top"][0]), int(s["lines"][0])
        say("      line 100 is row %d of %d: centred" % (100 - top + 1, lines))
        self.summary.append("opened Unit1.pas at 100:10, top line %d of a %d-line view" % (top, lines))
        self.screenshot("1-unit-at-100-10")

        say("==> 2. vxedit opens the form file Unit1.dfm")
        self.vxedit("sample\\Unit1.dfm")
        s = ide.wait_key("active", form)
        show(ide, "active", "view", "caret", "modules")
        self.summary.append("Unit1.dfm: form editor in front, source view %s, modules open: %s"
                            % (s["view"][0], s["modules"][0]))

        say("==> 3. the pointer moves away from the toolbar window and back (xdotool)")
        e2elib.xdotool(self.env, "mousemove", 640, 0)
        ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 0, 30,
                     "the toolbar window to be shown")
        show(ide, "appbuilder")
        self.screenshot("3-toolbar-shown")
        e2elib.xdotool(self.env, "mousemove", 640, 500)
        s = ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] < 0, 30,
                         "the toolbar window to slide up")
        show(ide, "appbuilder", "inspector")
        self.screenshot("3-toolbar-hidden")
        hidden = s["appbuilder"][0]
        e2elib.xdotool(self.env, "mousemove", 640, 0)
        s = ide.wait_for(lambda s: e2elib.rect(s["appbuilder"][0])[1] == 0, 30,
                         "the toolbar window to come back")
        show(ide, "appbuilder")
        self.screenshot("3-toolbar-back")
        self.summary.append("toolbar window slid to %s and back to %s" % (hidden, s["appbuilder"][0]))

        say("==> 4. the plug-in's first menu command, through its shortcut Shift+X")
        e2elib.xdotool(self.env, "mousemove", 640, 500)
        e2elib.xdotool(self.env, "key", "shift+x")
        s = ide.wait_key("message", "** 1 ** TMenuItem")
        show(ide, "message")
        self.summary.append("menu command wrote \"** 1 ** TMenuItem\"")

        say("==> 5. a request for a missing file")
        client = self.vxedit("sample\\Missing.pas:7:3", wait=False)
        try:
            s = ide.wait_for(lambda s: "messagebox" in s, 30, "the error box")
            show(ide, "messagebox")
            self.screenshot("5-error-box")
            if not client.running():
                raise AssertionError("vxedit returned while the error box was open")
            say("      vxedit is still waiting; the script presses OK")
            e2elib.click(self.env, e2elib.rect(s["messagebox-ok"][0]))
            rc = client.wait(30)
        finally:
            client.kill()
        say("      vxedit returned (exit %d) after OK" % rc)
        s = ide.wait_for(lambda s: "messagebox" not in s, 30, "the error box to close")
        say("      message view: " + s["message"][-1])
        self.summary.append("missing file: error box, client blocked until OK, message \"%s\""
                            % s["message"][-1])

        say("==> 6. closing the IDE")
        rc = ide.close()
        s = show(ide, "phase", "wizard", "references")
        if rc != 0:
            raise AssertionError("the test IDE ended with exit code %d" % rc)
        self.summary.append("IDE closed: exit 0, plug-in %s, %s interface references left"
                            % (s["wizard"][0], s["references"][0]))

        took = time.monotonic() - started
        say("")
        say("==> Summary (%.1f s)" % took)
        for line in self.summary:
            say("    - " + line)
        say("    - screenshots: " + ", ".join(os.path.relpath(p, ROOT) for p in self.shots))
        return 0


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    demo = Demo(sys.argv[1])
    try:
        return demo.run()
    except AssertionError as e:
        print("demo: %s" % e, file=sys.stderr)
        return 1
    finally:
        if demo.ide:
            demo.ide.kill()


if __name__ == "__main__":
    sys.exit(main())

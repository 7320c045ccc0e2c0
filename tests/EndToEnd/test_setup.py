"""The setup program and the vxide:// links under Wine, in a Wine prefix of
their own made afresh under the build folder, against its real registry: the
silent setup installs the files, registers the wizard with the IDEs present
and its uninstall entry; a bare test IDE then runs the plug-in; links followed
through Wine's shell open a place in it, and the links that must not open
anything show a box; the setup refuses while that IDE runs, fails changing
nothing, upgrades keeping an edited settings file; the silent uninstaller
leaves only that file and the other experts' values."""

import filecmp
import hashlib
import os
import shutil
import subprocess
import sys
import unittest

import e2elib

BIN = None
ENV = None
WORK = None
CONFIG = None
SAMPLE = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample")
PRODUCT = "VEXO Software IDE Wizard"
BORLAND = "HKCU\\Software\\Borland"
UNINSTALL = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
ENTRY = UNINSTALL + "\\VXIDEWizard"
MACHINE_SCHEME = "HKLM\\Software\\Classes\\vxide"
USER_SCHEME = "HKCU\\Software\\Classes\\vxide"
RECORD = "HKCU\\Software\\VXIDEWizard"
KEYS = {5: "Delphi\\5.0", 6: "Delphi\\6.0", 7: "Delphi\\7.0", 8: "BDS\\2.0", 9: "BDS\\3.0",
        10: "BDS\\4.0"}
OTHER = ("GExperts", "C:\\GExperts\\GExpertsD7.dll")


def experts(version):
    return BORLAND + "\\" + KEYS[version] + "\\Experts"


def win(path):
    return e2elib.windows_name(path)


def higher(version):
    major, minor, patch = (int(p) for p in version.split("."))
    return "%d.%d.%d" % (major, minor, patch + 1)


def make_setup(bundle, version):
    """A setup program of bundle's files that calls itself version."""
    out = os.path.join(WORK, "VXIDEWizard-%s-setup.exe" % version)
    subprocess.run(["cmake", "-DBUNDLE=" + bundle, "-DOUTFILE=" + out, "-DVERSION=" + version,
                    "-DPRODUCT=" + CONFIG["PRODUCT"], "-DCOMPANY=" + CONFIG["COMPANY"],
                    "-DMAKENSIS=" + CONFIG["MAKENSIS"], "-P", CONFIG["MAKESETUP"]],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return out


def snapshot(folder):
    """Every file below folder with a digest of its bytes, and the registry
    keys that the setup and vxinstall write."""
    files = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    keys = {k: e2elib.reg(ENV, "query", k, "/s")[1] for k in (BORLAND, ENTRY, USER_SCHEME, RECORD)}
    return files, keys


class SetupTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        dist = os.path.join(WORK, "dist")
        subprocess.run(["cmake", "-DFILES=" + CONFIG["FILES"], "-DOUT=" + dist,
                        "-P", CONFIG["MAKEBUNDLE"]],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        cls.bundle = os.path.join(dist, "VXIDEWizard-" + CONFIG["VERSION"])
        cls.setup = make_setup(cls.bundle, CONFIG["VERSION"])
        cls.newer = make_setup(cls.bundle, higher(CONFIG["VERSION"]))
        rc, out, err = e2elib.run(ENV, "cmd", ["/c", "echo %LOCALAPPDATA%"], 60)
        cls.folder_win = out[-1] + "\\Programs\\VXIDEWizard"
        cls.folder = linux_name(cls.folder_win)

    def setUp(self):
        self.ide = None
        for key in (BORLAND, ENTRY, USER_SCHEME, MACHINE_SCHEME, RECORD):
            e2elib.reg_delete(ENV, key)
            self.addCleanup(e2elib.reg_delete, ENV, key)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.folder, True)
        # Delphi 7 and Delphi 2005 are present, as their own setups leave
        # them (RootDir names the IDE's folder); Delphi 7 has another expert.
        for version in (7, 9):
            ide = os.path.join(WORK, "Delphi %d" % version)
            os.makedirs(ide, exist_ok=True)
            e2elib.reg_add(ENV, BORLAND + "\\" + KEYS[version], "RootDir", win(ide))
        e2elib.reg_add(ENV, experts(7), *OTHER)

    def tearDown(self):
        if self.ide:
            self.ide.kill()

    def run_setup(self, exe, *args):
        rc, out, err = e2elib.run(ENV, exe, ["/S"] + list(args), 120)
        return rc

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def entry(self):
        return dict(e2elib.reg_values(ENV, ENTRY))

    def assert_installed(self, version):
        # The bundle's files, and the uninstaller.
        for top, _, names in os.walk(self.bundle):
            for name in names:
                source = os.path.join(top, name)
                rel = os.path.relpath(source, self.bundle)
                self.assertTrue(filecmp.cmp(source, self.path(rel), shallow=False), rel)
        self.assertTrue(os.path.isfile(self.path("uninstall.exe")))
        for name in ("VXWIDED7.ini", "VXWIDEB3.ini"):
            self.assertTrue(os.path.isfile(self.path(name)), name)
        # Both IDEs present, and no other.
        self.assertEqual(sorted(e2elib.reg_values(ENV, experts(7))),
                         sorted([OTHER, ("VXWIDED7", self.folder_win + "\\VXWIDED7.dll")]))
        self.assertEqual(e2elib.reg_values(ENV, experts(9)),
                         [("VXWIDEB3", self.folder_win + "\\VXWIDEB3.dll")])
        for absent in (5, 6, 8, 10):
            self.assertEqual(e2elib.reg(ENV, "query", BORLAND + "\\" + KEYS[absent])[0], 1)
        uninstaller = '"%s\\uninstall.exe"' % self.folder_win
        entry = self.entry()
        size = int(entry.pop("EstimatedSize"), 16)
        self.assertEqual(entry, {
            "DisplayName": PRODUCT, "DisplayVersion": version, "Publisher": "VEXO Software",
            "InstallLocation": self.folder_win, "UninstallString": uninstaller,
            "QuietUninstallString": uninstaller + " /S",
            "DisplayIcon": self.folder_win + "\\uninstall.exe,0",
            "NoModify": "0x1", "NoRepair": "0x1", "HostVersions": "7,9"})
        self.assertGreater(size, 2000)  # KB

    def start_ide(self):
        """The bare test IDE of the install as Delphi 7: it loads the plug-in
        from its Experts key."""
        self.ide = e2elib.TestIDE(ENV, self.path("testide"), WORK, 7, None, tools_dir=BIN)
        loaded = dict(zip(self.ide.state()["library"], self.ide.state()["wizard"]))
        self.assertEqual(loaded[self.folder_win + "\\VXWIDED7.dll"], "loaded")

    # ---- the whole road ---------------------------------------------------------------

    def test_silent_setup_links_refusal_upgrade_and_uninstall(self):
        self.assertEqual(self.run_setup(self.setup), 0)
        self.assert_installed(CONFIG["VERSION"])
        for name in ("VXWIDED7.ini", "VXWIDEB3.ini"):
            self.assertTrue(filecmp.cmp(os.path.join(self.bundle, "VXWIDE.ini"),
                                        self.path(name), shallow=False), name)

        self.start_ide()
        unit = win(os.path.join(SAMPLE, "Unit1.pas"))
        rc, out, err = e2elib.run(ENV, self.path("vxedit.exe"), [unit + ":30:2"], 60)
        self.assertEqual((rc, err), (0, []))
        self.ide.wait_key("caret", "30:2")

        # Neither the setup nor its uninstaller changes anything while an IDE
        # with the plug-in runs (_?= runs the uninstaller in place, so that
        # its end can be waited for).
        before = snapshot(self.folder)
        self.assertEqual(self.run_setup(self.newer), 2)
        rc, _, _ = e2elib.run(ENV, self.path("uninstall.exe"),
                              ["/S", "_?=" + self.folder_win], 120)
        self.assertEqual(rc, 2)
        self.assertEqual(snapshot(self.folder), before)

        self.follow_links(unit)
        self.assertEqual(self.ide.close(), 0)
        self.ide = None
        # With no IDE running, the box says what to do.
        start = e2elib.Program(ENV, "start", ["/wait", "vxide://file/%s:12:5" %
                                              unit.replace("\\", "/")])
        self.addCleanup(start.kill)
        out = e2elib.wait_until(lambda: self.boxes(), 60, "the box of a link with no IDE")
        self.assertEqual(len(out), 1, out)
        self.assertIn(": This link was not opened: no Delphi IDE with the wizard is running. "
                      "Start the IDE, then follow the link again.", out[0])
        self.assertEqual(start.wait(60), 2)

        # An upgrade that fails (vxinstall refuses to take over another
        # expert's name) changes nothing either; one that succeeds replaces
        # the program files and keeps the edited settings file.
        settings = self.path("VXWIDED7.ini")
        with open(settings, "a", newline="") as f:
            f.write("[Main]\r\nAutoHide=1\r\n")
        with open(settings, "rb") as f:
            edited = f.read()
        with open(self.path("README.txt"), "w") as f:
            f.write("stale\n")
        e2elib.reg_add(ENV, experts(9), "VXWIDEB3", "C:\\Other\\Other.dll")
        before = snapshot(self.folder)
        self.assertEqual(self.run_setup(self.newer), 2)
        self.assertEqual(snapshot(self.folder), before)
        e2elib.reg_add(ENV, experts(9), "VXWIDEB3", self.folder_win + "\\VXWIDEB3.dll")

        self.assertEqual(self.run_setup(self.newer), 0)
        self.assert_installed(higher(CONFIG["VERSION"]))
        with open(settings, "rb") as f:
            self.assertEqual(f.read(), edited)
        rc, out = e2elib.reg(ENV, "query", UNINSTALL)
        ours = [key for key in out if key.startswith("HKEY_") and
                ("DisplayName", PRODUCT) in e2elib.reg_values(ENV, key)]
        self.assertEqual(ours, [ENTRY.replace("HKCU", "HKEY_CURRENT_USER")])

        # The uninstaller (as "Apps & features" runs it) returns at once under
        # Wine and goes on from a copy of itself.
        rc, _, _ = e2elib.run(ENV, self.path("uninstall.exe"), ["/S"], 120)
        self.assertEqual(rc, 0)
        e2elib.wait_until(lambda: not os.path.exists(self.path("uninstall.exe")), 60,
                          "the uninstaller to finish")
        e2elib.wait_until(lambda: e2elib.reg(ENV, "query", ENTRY)[0] != 0, 60,
                          "the uninstall entry to go")
        self.assertEqual(os.listdir(self.folder), ["VXWIDED7.ini"])
        self.assertEqual(e2elib.reg_values(ENV, experts(7)), [OTHER])
        self.assertEqual(e2elib.reg_values(ENV, experts(9)), [])
        # The links and vxinstall's record of what it wrote go with the last
        # IDE that had the wizard.
        for gone in (USER_SCHEME, RECORD):
            self.assertEqual(e2elib.reg(ENV, "query", gone)[0], 1, gone)

    def follow_links(self, unit):
        """Links followed through Wine's shell, which finds schemes registered
        for the machine only: the scheme's registration copied there."""
        rc, out = e2elib.reg(ENV, "query", USER_SCHEME + "\\shell\\open\\command", "/ve")
        command = '"%s\\vxlink.exe" "%%1"' % self.folder_win
        self.assertIn("    (Default)    REG_SZ    " + command, out)
        for key, name, data in ((MACHINE_SCHEME, "/ve", "URL:vxide"),
                                (MACHINE_SCHEME, "URL Protocol", ""),
                                (MACHINE_SCHEME + "\\shell\\open\\command", "/ve", command)):
            value = ["/ve"] if name == "/ve" else ["/v", name]
            rc, lines = e2elib.reg(ENV, "add", key, *value, "/d", data, "/f")
            self.assertEqual(rc, 0, lines)

        path = unit.replace("\\", "/")
        rc, out, err = e2elib.run(ENV, "start", ["vxide://file/" + path + ":12:5"], 60)
        self.assertEqual(rc, 0, err)
        self.ide.wait_key("caret", "12:5")
        query = "vxide://open?file=%s&line=20&column=3&ide=7" % unit.replace("\\", "%5C")
        rc, out, err = e2elib.run(ENV, "start", [query], 60)
        self.assertEqual(rc, 0, err)
        self.ide.wait_key("caret", "20:3")

        # A name beyond ASCII, escaped as UTF-8 (as browsers do), reaches the
        # IDE in the system's code page; a character without an exact
        # equivalent there (U+2215 would become '/' by best fit) is refused.
        rc, out = e2elib.reg(ENV, "query", "HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage",
                             "/v", "ACP")
        refused = []
        if any(line.split() == ["ACP", "REG_SZ", "1252"] for line in out):
            for name in ("caf\u00e9.pas", "a\u2215b.pas"):
                with open(os.path.join(WORK, name), "w") as f:
                    f.write("unit x;\r\ninterface\r\nimplementation\r\nend.\r\n")
            escaped = win(WORK).replace("\\", "/")
            rc, out, err = e2elib.run(ENV, "start", ["vxide://file/%s/caf%%C3%%A9.pas:3:1" % escaped],
                                      60)
            self.assertEqual(rc, 0, err)
            # Its caret too: a state written between opening the file and
            # placing the caret shows it active at 1:1.
            cafe = win(os.path.join(WORK, "caf\u00e9.pas"))
            self.ide.wait_for(lambda s: s.get("active") == [cafe] and s.get("caret") == ["3:1"],
                              30, "caf\u00e9.pas active at 3:1")
            refused.append(("vxide://file/%s/a%%E2%%88%%95b.pas" % escaped,
                            "the link's file name holds a character that this system's code "
                            "page cannot hold"))

        state = self.ide.state()
        folder = os.path.dirname(path)
        for link, why in [
                ("vxide://file///server/share/Unit1.pas:3:1",
                 "\\\\server\\share\\Unit1.pas is a network (UNC) name; a link opens local "
                 "files only"),
                ("vxide://file/Unit1.pas:3:1",
                 "Unit1.pas is not a full name with a drive letter (C:\\...)"),
                ("vxide://file/%s/NoSuchUnit.pas:3:1" % folder,
                 "%s\\NoSuchUnit.pas does not exist" % unit.rsplit("\\", 1)[0])] + refused:
            with self.subTest(link=link):
                start = e2elib.Program(ENV, "start", ["/wait", link])
                self.addCleanup(start.kill)
                out = e2elib.wait_until(lambda: self.boxes(), 60, "the box of " + link)
                self.assertEqual(len(out), 1, out)
                self.assertIn(": This link was not opened: " + why + ".", out[0])
                self.assertEqual(start.wait(60), 64)
                self.assertEqual(self.ide.state()["caret"], state["caret"])
                self.assertEqual(self.ide.state()["modules"], state["modules"])

        # Started with more than the link (as a command line whose quotes a
        # link broke out of would start it), it opens nothing.
        vxlink = e2elib.Program(ENV, self.path("vxlink.exe"), ["vxide://file/" + path, "--ides"])
        self.addCleanup(vxlink.kill)
        out = e2elib.wait_until(lambda: self.boxes(), 60, "the box of vxlink")
        self.assertEqual(len(out), 1, out)
        self.assertIn(": vxlink opens the vxide:// link given as its only argument", out[0])
        self.assertEqual(vxlink.wait(60), 64)
        self.assertEqual(self.ide.state()["caret"], state["caret"])

    def boxes(self):
        rc, out, _ = e2elib.run(ENV, os.path.join(BIN, "e2e_msgbox.exe"), [PRODUCT], 30)
        return out if rc == 0 else None

    # ---- failing with nothing changed -------------------------------------------------

    def test_a_failed_registration_changes_nothing(self):
        taken = ("VXWIDED7", "C:\\Other\\Other.dll")
        e2elib.reg_add(ENV, experts(7), *taken)
        self.assertEqual(self.run_setup(self.setup, "/IDE=7,10"), 2)
        self.assertFalse(os.path.exists(self.folder))
        self.assertEqual(sorted(e2elib.reg_values(ENV, experts(7))), sorted([OTHER, taken]))
        self.assertEqual(e2elib.reg(ENV, "query", ENTRY)[0], 1)
        self.assertEqual(e2elib.reg(ENV, "query", BORLAND + "\\" + KEYS[10])[0], 1)

    def test_the_ide_switch_chooses_and_a_bad_one_changes_nothing(self):
        for switch in ("/IDE=7,12", "/IDE=", "/IDE=7;9", "/IDE=x"):
            with self.subTest(switch=switch):
                self.assertEqual(self.run_setup(self.setup, switch), 2)
                self.assertFalse(os.path.exists(self.folder))
                self.assertEqual(e2elib.reg(ENV, "query", ENTRY)[0], 1)
        self.assertEqual(self.run_setup(self.setup, "/IDE=10"), 0)
        self.assertEqual(e2elib.reg_values(ENV, experts(10)),
                         [("VXWIDEB4", self.folder_win + "\\VXWIDEB4.dll")])
        self.assertEqual(e2elib.reg_values(ENV, experts(7)), [OTHER])
        self.assertEqual(self.entry()["HostVersions"], "10")

    def test_a_folder_it_cannot_use_changes_nothing(self):
        # A drive that does not exist, a name without a drive and a drive's
        # root: NSIS would install into the default folder instead.
        for folder in ("Q:\\VX", "VX", "C:\\"):
            with self.subTest(folder=folder):
                self.assertEqual(self.run_setup(self.setup, "/D=" + folder), 2)
                self.assertFalse(os.path.exists(self.folder))
                self.assertEqual(e2elib.reg(ENV, "query", ENTRY)[0], 1)

    def test_the_uninstaller_removes_what_vxinstall_registered_from_its_folder(self):
        # Delphi 2006 registered by hand with the installed vxinstall, after
        # the setup: its registration names a file that the uninstaller removes.
        self.assertEqual(self.run_setup(self.setup, "/IDE=7"), 0)
        rc, out, err = e2elib.run(ENV, self.path("vxinstall.exe"), ["install", "--ide", "10"], 60)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.entry()["HostVersions"], "7")
        rc, _, _ = e2elib.run(ENV, self.path("uninstall.exe"),
                              ["/S", "_?=" + self.folder_win], 120)
        self.assertEqual(rc, 0)
        self.assertEqual(e2elib.reg_values(ENV, experts(7)), [OTHER])
        self.assertEqual(e2elib.reg(ENV, "query", BORLAND + "\\" + KEYS[10])[0], 1)
        for gone in (USER_SCHEME, RECORD):
            self.assertEqual(e2elib.reg(ENV, "query", gone)[0], 1, gone)

    def test_an_install_stays_in_its_folder(self):
        self.assertEqual(self.run_setup(self.setup, "/IDE=7"), 0)
        elsewhere = os.path.join(WORK, "elsewhere")
        self.assertEqual(self.run_setup(self.newer, "/D=" + win(elsewhere)), 2)
        self.assertFalse(os.path.exists(elsewhere))
        self.assertEqual(self.entry()["DisplayVersion"], CONFIG["VERSION"])
        # Into its own folder, named or not, it upgrades; the IDEs it
        # registered stay registered.
        self.assertEqual(self.run_setup(self.newer, "/IDE=9", "/D=" + self.folder_win), 0)
        self.assertEqual(self.entry()["DisplayVersion"], higher(CONFIG["VERSION"]))
        self.assertEqual(self.entry()["HostVersions"], "7,9")


def linux_name(windows):
    """The Linux path of a name on the prefix's drive C:."""
    assert windows[:3].upper() == "C:\\", windows
    return os.path.join(ENV["WINEPREFIX"], "drive_c", *windows[3:].split("\\"))


def read_config(build):
    with open(os.path.join(build, "dist", "setup-build.txt")) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    build = os.path.dirname(BIN)
    CONFIG = read_config(build)
    # A session of its own, made afresh: the setup writes the user's profile.
    ENV = e2elib.wine_env(build, "setup", fresh=True)
    WORK = ENV["VX_BUILD_DIR"]
    unittest.main()

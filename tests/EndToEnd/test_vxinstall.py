"""vxinstall against the Wine prefix's real registry, read back with reg.exe:
registering with the IDEs present, copying into a folder, refusing a wrong
build, undoing a command that fails part-way, listing, removing only its own
values; a bare test IDE then loads the plug-in from there. And the tools that a
user copies around, each run alone in an empty folder."""

import filecmp
import os
import shutil
import sys
import tempfile
import unittest

import e2elib

BIN = None
ENV = None
DIST = os.path.join(e2elib.ROOT, "dist")
SAMPLE = os.path.join(e2elib.ROOT, "tests", "fixtures", "sample")
BORLAND = "HKCU\\Software\\Borland"
KEYS = {5: "Delphi\\5.0", 6: "Delphi\\6.0", 7: "Delphi\\7.0", 8: "BDS\\2.0", 9: "BDS\\3.0",
        10: "BDS\\4.0"}
DELIVERABLES = {version: name for name, version in e2elib.DELIVERABLES.items()}


def key(version):
    return BORLAND + "\\" + KEYS[version]


def experts(version):
    return key(version) + "\\Experts"


def win(path):
    return e2elib.windows_name(path)


class VXInstallTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        e2elib.reg_delete(ENV, BORLAND)
        self.addCleanup(e2elib.reg_delete, ENV, BORLAND)
        self.ide = None
        # The bundle's layout: the installer with the deliverables and the
        # files it copies beside it.
        self.bundle = self.folder("bundle")
        for name in ["vxinstall.exe"] + [d + ".dll" for d in DELIVERABLES.values()]:
            shutil.copy(os.path.join(BIN, name), self.bundle)
        for name in ("English.lng", "VXWIDE.ini"):
            shutil.copy(os.path.join(DIST, name), self.bundle)

    def tearDown(self):
        if self.ide:
            self.ide.kill()

    def folder(self, name):
        path = os.path.join(self.tmp.name, name)
        os.makedirs(path, exist_ok=True)
        return path

    def vxinstall(self, *args, exe=None):
        return e2elib.run(ENV, exe or os.path.join(self.bundle, "vxinstall.exe"), args, 60,
                          cwd=self.tmp.name)

    def installed(self, *args):
        rc, out, err = self.vxinstall("install", *args)
        self.assertEqual((rc, err), (0, []), out)
        return out

    def ide_present(self, *versions):
        for v in versions:
            rc, lines = e2elib.reg(ENV, "add", key(v), "/f")
            self.assertEqual(rc, 0, lines)

    def values(self, version):
        return e2elib.reg_values(ENV, experts(version))

    def exists(self, k):
        return e2elib.reg(ENV, "query", k)[0] == 0

    # ---- the whole road --------------------------------------------------------------

    def test_install_then_a_bare_test_ide_runs_the_plugin_and_uninstall_keeps_others(self):
        self.ide_present(7, 9)
        other = ("GExperts", "C:\\GExperts\\GExpertsD7.dll")
        e2elib.reg_add(ENV, experts(7), *other)
        out = self.installed()
        d7 = win(os.path.join(self.bundle, "VXWIDED7.dll"))
        self.assertEqual(sorted(self.values(7)), sorted([other, ("VXWIDED7", d7)]))
        self.assertEqual(self.values(9), [("VXWIDEB3", win(os.path.join(self.bundle, "VXWIDEB3.dll")))])
        # Only the IDEs present.
        self.assertFalse(self.exists(key(5)))
        self.assertIn('Delphi 7: registered "VXWIDED7" = ' + d7, out)

        self.ide = e2elib.TestIDE(ENV, BIN, self.tmp.name, 7, None)
        s = self.ide.state()
        loaded = dict(zip(s["library"], s["wizard"]))
        self.assertEqual(loaded[d7], "loaded")
        unit = win(os.path.join(SAMPLE, "Unit1.pas"))
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"),
                                  ["--ide", "7", unit + ":30:2"], 60)
        self.assertEqual((rc, err), (0, []))
        self.ide.wait_key("caret", "30:2")
        self.assertEqual(self.ide.close(), 0)

        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, ['Delphi 7: removed "VXWIDED7"', 'Delphi 2005: removed "VXWIDEB3"'])
        self.assertEqual(self.values(7), [other])
        self.assertEqual(self.values(9), [])
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, out), (0, ["the wizard was not registered; nothing was removed"]))

    def test_installing_again_leaves_one_value(self):
        self.installed("--ide", "10")
        self.installed("--ide", "10")
        self.assertEqual([n for n, _ in self.values(10)], ["VXWIDEB4"])
        out = self.installed("--ide", "10", "--name", "VX wizard")
        self.assertEqual([n for n, _ in self.values(10)], ["VX wizard"])
        self.assertIn('Delphi 2006: removed the earlier "VXWIDEB4"', out)

    def test_name_of_another_expert_is_refused(self):
        e2elib.reg_add(ENV, experts(8), "VXWIDEB2", "C:\\Other\\Other.dll")
        rc, out, err = self.vxinstall("install", "--ide", "8")
        self.assertEqual(rc, 1)
        self.assertEqual(err, ['vxinstall: Delphi 8 already has an expert named "VXWIDEB2" '
                               '(C:\\Other\\Other.dll); choose another --name'])
        self.assertEqual(self.values(8), [("VXWIDEB2", "C:\\Other\\Other.dll")])

    # ---- --dir ------------------------------------------------------------------------

    def test_dir_copies_the_files_and_keeps_existing_settings_and_translation(self):
        target = self.folder(os.path.join("Program Files", "VX"))
        with open(os.path.join(target, "VXWIDED7.ini"), "w") as f:
            f.write("[Main]\nAutoHide=1\n")
        with open(os.path.join(target, "English.lng"), "w") as f:
            f.write("[English]\n")
        out = self.installed("--ide", "7", "--ide", "10", "--dir", win(target) + "\\")
        for d in ("VXWIDED7", "VXWIDEB4"):
            self.assertTrue(filecmp.cmp(os.path.join(self.bundle, d + ".dll"),
                                        os.path.join(target, d + ".dll"), shallow=False))
        with open(os.path.join(target, "VXWIDED7.ini")) as f:
            self.assertEqual(f.read(), "[Main]\nAutoHide=1\n")
        with open(os.path.join(target, "English.lng")) as f:
            self.assertEqual(f.read(), "[English]\n")
        self.assertTrue(filecmp.cmp(os.path.join(DIST, "VXWIDE.ini"),
                                    os.path.join(target, "VXWIDEB4.ini"), shallow=False))
        self.assertIn("kept " + win(os.path.join(target, "VXWIDED7.ini")), out)
        self.assertEqual(self.values(7), [("VXWIDED7", win(os.path.join(target, "VXWIDED7.dll")))])

        # A new build replaces the library there, and nothing else is left.
        shutil.copy(os.path.join(BIN, "VXWIDEB4.dll"), os.path.join(target, "VXWIDED7.dll"))
        self.installed("--ide", "7", "--dir", win(target))
        self.assertTrue(filecmp.cmp(os.path.join(self.bundle, "VXWIDED7.dll"),
                                    os.path.join(target, "VXWIDED7.dll"), shallow=False))
        self.assertEqual(sorted(os.listdir(target)),
                         ["English.lng", "VXWIDEB4.dll", "VXWIDEB4.ini", "VXWIDED7.dll",
                          "VXWIDED7.ini"])

    def test_dir_makes_the_folder_with_its_parents(self):
        target = os.path.join(self.tmp.name, "a", "b", "VX")
        self.installed("--ide", "5", "--dir", win(target))
        self.assertEqual(sorted(os.listdir(target)), ["English.lng", "VXWIDED5.dll", "VXWIDED5.ini"])

    # ---- refusals and failures: nothing is written ------------------------------------

    def test_a_deliverable_built_for_another_version_is_refused(self):
        shutil.copy(os.path.join(BIN, "VXWIDED6.dll"), os.path.join(self.bundle, "VXWIDED7.dll"))
        shutil.copy(os.path.join(BIN, "e2e_wizard.dll"), os.path.join(self.bundle, "VXWIDEB3.dll"))
        target = os.path.join(self.tmp.name, "VX")
        for version, why in ((7, "is built for Delphi 6 (host version 6), not for Delphi 7"),
                             (9, "names no host version in its version information, so it is not "
                                 "a build of this wizard")):
            with self.subTest(version=version):
                rc, out, err = self.vxinstall("install", "--ide", "5", "--ide", str(version),
                                              "--dir", win(target))
                self.assertEqual((rc, out), (1, []))
                self.assertEqual(err, ["vxinstall: %s %s; nothing was installed"
                                       % (win(os.path.join(self.bundle, DELIVERABLES[version] + ".dll")),
                                          why)])
                self.assertFalse(self.exists(BORLAND))
                self.assertFalse(os.path.exists(target))

    def test_a_failed_copy_undoes_the_files_before_it(self):
        target = self.folder("VX")
        # A folder where the second library would go.
        os.mkdir(os.path.join(target, "VXWIDED7.dll"))
        old = ("VX", "C:\\old\\VXWIDED5.dll")
        e2elib.reg_add(ENV, experts(5), *old)
        rc, out, err = self.vxinstall("install", "--ide", "5", "--ide", "7", "--dir", win(target))
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1, err)
        self.assertIn("a folder has that name; nothing was changed", err[0])
        self.assertEqual(os.listdir(target), ["VXWIDED7.dll"])
        self.assertEqual(self.values(5), [old])
        self.assertFalse(self.exists(key(7)))

    def test_a_failed_registry_write_undoes_the_writes_before_it(self):
        old = [("Other", "C:\\Other\\Other.dll"), ("VX", "C:\\old\\VXWIDED5.dll")]
        for name, data in old:
            e2elib.reg_add(ENV, experts(5), name, data)
        # Delphi 7's key takes no lasting key below it: its Experts key cannot be made.
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "e2e_volatile.exe"),
                                  [key(7)[len("HKCU\\"):]], 60)
        self.assertEqual(rc, 0, err)
        rc, out, err = self.vxinstall("install", "--ide", "5", "--ide", "7")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1, err)
        self.assertTrue(err[0].startswith("vxinstall: cannot make the key HKEY_CURRENT_USER\\"
                                          "Software\\Borland\\Delphi\\7.0\\Experts: "), err)
        self.assertTrue(err[0].endswith("; nothing was changed"), err)
        # Delphi 5's earlier registration is back, its new one gone.
        self.assertEqual(self.values(5), old)
        self.assertFalse(self.exists(experts(7)))

    def test_no_ide_present(self):
        rc, out, err = self.vxinstall("install")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1)
        self.assertIn("name one with --ide N", err[0])
        self.assertFalse(self.exists(BORLAND))

    # ---- list ---------------------------------------------------------------------------

    def test_list(self):
        self.ide_present(6)
        self.installed("--ide", "7")
        e2elib.reg_add(ENV, experts(6), "VX", win(os.path.join(self.tmp.name, "gone", "VXWIDED6.dll")))
        wrong = self.folder("wrong")
        shutil.copy(os.path.join(BIN, "VXWIDED7.dll"), os.path.join(wrong, "VXWIDEB3.dll"))
        e2elib.reg_add(ENV, experts(9), "VX", win(os.path.join(wrong, "VXWIDEB3.dll")))
        e2elib.reg_add(ENV, experts(9), "Other", "C:\\Other\\Other.dll")
        rc, out, err = self.vxinstall("list")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, [
            "Delphi 5 (host version 5): IDE not present; wizard not registered",
            'Delphi 6 (host version 6): IDE present; "VX" = %s (file missing)'
            % win(os.path.join(self.tmp.name, "gone", "VXWIDED6.dll")),
            'Delphi 7 (host version 7): IDE present; "VXWIDED7" = %s (ok)'
            % win(os.path.join(self.bundle, "VXWIDED7.dll")),
            "Delphi 8 (host version 8): IDE not present; wizard not registered",
            'Delphi 2005 (host version 9): IDE present; "VX" = %s (built for Delphi 7, not for '
            'this IDE)' % win(os.path.join(wrong, "VXWIDEB3.dll")),
            "Delphi 2006 (host version 10): IDE not present; wizard not registered"])

    def test_usage(self):
        rc, out, err = self.vxinstall("--help")
        self.assertEqual(rc, 0)
        self.assertTrue(out[0].startswith("Usage: vxinstall list"))
        for args in (["install", "--ide", "4"], ["uninstall", "--dir", "C:\\x"], []):
            with self.subTest(args=args):
                rc, out, err = self.vxinstall(*args)
                self.assertEqual(rc, 64)
                self.assertEqual(err[-1], "Try 'vxinstall --help'.")
        self.assertFalse(self.exists(BORLAND))

    # ---- copied alone -------------------------------------------------------------------

    def alone(self, name):
        """The program copied alone into an empty folder."""
        folder = self.folder("alone-" + name)
        shutil.copy(os.path.join(BIN, name), folder)
        return os.path.join(folder, name), folder

    def test_vxedit_runs_copied_alone(self):
        exe, folder = self.alone("vxedit.exe")
        rc, out, err = e2elib.run(ENV, exe, ["--help"], 60, cwd=folder)
        self.assertEqual((rc, err), (0, []))
        self.assertTrue(out[0].startswith("Usage: vxedit"))
        listener = e2elib.Program(ENV, os.path.join(BIN, "e2e_listener.exe"), [])
        self.addCleanup(listener.kill)
        listener.next_line(r"^ready ", 60)
        rc, out, err = e2elib.run(ENV, exe, ["C:\\src\\a.pas:12:3"], 60, cwd=folder)
        self.assertEqual((rc, err), (0, []))
        listener.next_line(r"^request C:\\src\\a\.pas\|12\|3\|", 10)

    def test_vxinstall_runs_copied_alone(self):
        exe, folder = self.alone("vxinstall.exe")
        rc, out, err = e2elib.run(ENV, exe, ["list"], 60, cwd=folder)
        self.assertEqual((rc, err, len(out)), (0, [], 6))
        # Without its deliverables beside it, it installs nothing.
        rc, out, err = e2elib.run(ENV, exe, ["install", "--ide", "7"], 60, cwd=folder)
        self.assertEqual(rc, 1)
        self.assertEqual(err, ["vxinstall: %s is not there; nothing was installed"
                               % win(os.path.join(folder, "VXWIDED7.dll"))])
        self.assertFalse(self.exists(BORLAND))


if __name__ == "__main__":
    BIN = sys.argv.pop(1)
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

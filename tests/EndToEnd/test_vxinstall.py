"""vxinstall against the Wine prefix's real registry, read back with reg.exe:
registering with the IDEs present, copying into a folder, refusing a wrong
build, undoing a command that fails part-way, listing, removing only its own
values and the keys it made, the vxide:// links; a bare test IDE then loads the
plug-in from there and reads its settings file. And the tools that a user
copies around, each run alone in an empty folder."""

import filecmp
import os
import re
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
# Where vxinstall keeps what it wrote, and the links scheme per user and machine-wide.
RECORD = "HKCU\\Software\\VXIDEWizard"
LINKS = {"user": "HKCU\\Software\\Classes\\vxide", "machine": "HKLM\\Software\\Classes\\vxide"}
CLEANED = [BORLAND, "HKLM\\Software\\Borland", RECORD] + list(LINKS.values())
ROOTS = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}


def key(version, root="HKCU"):
    return root + BORLAND[len("HKCU"):] + "\\" + KEYS[version]


def experts(version):
    return key(version) + "\\Experts"


def win(path):
    return e2elib.windows_name(path)


def registry_dump(folder):
    """Every key and value of this user's registry and of the machine's
    software, as reg.exe exports them: a set of lines."""
    text = []
    for n, root in enumerate(("HKCU", "HKLM\\Software")):
        path = os.path.join(folder, "registry%d.reg" % n)
        rc, out, err = e2elib.run(ENV, "reg", ["export", root, win(path), "/y"], 120)
        if rc != 0:
            raise AssertionError("reg export %s: %r" % (root, out + err))
        with open(path, encoding="utf-16") as f:
            text += f.read().splitlines()
        os.remove(path)
    return set(text)


def clean_registry(folder):
    """Removes every key that the tests write, with one reg.exe."""
    path = os.path.join(folder, "clean.reg")
    with open(path, "w", newline="\r\n") as f:
        f.write("Windows Registry Editor Version 5.00\n")
        for k in CLEANED:
            root, _, rest = k.partition("\\")
            f.write("\n[-%s\\%s]\n" % (ROOTS[root], rest))
    rc, lines = e2elib.reg(ENV, "import", win(path))
    if rc != 0:
        raise AssertionError("reg import %s: %r" % (path, lines))
    os.remove(path)


class VXInstallTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        clean_registry(self.tmp.name)
        self.addCleanup(clean_registry, self.tmp.name)
        self.ide = None
        # The bundle's layout: the installer with the deliverables and the
        # files it copies beside it. A name longer than 8.3, so that it has a
        # short name too.
        self.bundle = self.folder("VX IDE Wizard")
        for name in ["vxinstall.exe"] + [d + ".dll" for d in DELIVERABLES.values()]:
            shutil.copy(os.path.join(BIN, name), self.bundle)
        for name in ("English.lng", "VXWIDE.ini"):
            shutil.copy(os.path.join(DIST, name), self.bundle)
        # The links handler: registering it does not run it, so a program of
        # this wizard stands in for it.
        shutil.copy(os.path.join(BIN, "vxedit.exe"), os.path.join(self.bundle, "vxlink.exe"))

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

    def installed(self, *args, exe=None):
        rc, out, err = self.vxinstall("install", *args, exe=exe)
        self.assertEqual((rc, err), (0, []), out)
        return out

    def listed(self):
        rc, out, err = self.vxinstall("list")
        self.assertEqual((rc, err), (0, []))
        return out

    def ide_present(self, *versions, root="HKCU"):
        """Makes each IDE present as its own setup leaves it: its key's RootDir
        names the folder it is installed in."""
        for v in versions:
            e2elib.reg_add(ENV, key(v, root), "RootDir", win(self.folder("Delphi %d" % v)))

    def values(self, version):
        return e2elib.reg_values(ENV, experts(version))

    def exists(self, k):
        return e2elib.reg(ENV, "query", k)[0] == 0

    def link_command(self, where):
        """The open command of the vxide:// scheme; None when there is none."""
        values = e2elib.reg_values(ENV, LINKS[where] + "\\shell\\open\\command")
        return values[0][1] if values else None

    # ---- the whole road --------------------------------------------------------------

    def test_install_then_a_bare_test_ide_runs_the_plugin_and_uninstall_keeps_others(self):
        self.ide_present(7)
        self.ide_present(9, root="HKLM")
        other = ("GExperts", "C:\\GExperts\\GExpertsD7.dll")
        e2elib.reg_add(ENV, experts(7), *other)
        out = self.installed()
        d7 = win(os.path.join(self.bundle, "VXWIDED7.dll"))
        self.assertEqual(sorted(self.values(7)), sorted([other, ("VXWIDED7", d7)]))
        self.assertEqual(self.values(9), [("VXWIDEB3", win(os.path.join(self.bundle, "VXWIDEB3.dll")))])
        # Only the IDEs present.
        self.assertFalse(self.exists(key(5)))
        self.assertIn('Delphi 7: registered "VXWIDED7" = ' + d7, out)
        # Each registered library has its settings file beside it, from VXWIDE.ini.
        ini = os.path.join(self.bundle, "VXWIDED7.ini")
        self.assertIn("copied " + win(ini), out)
        for name in ("VXWIDED7.ini", "VXWIDEB3.ini"):
            self.assertTrue(filecmp.cmp(os.path.join(DIST, "VXWIDE.ini"),
                                        os.path.join(self.bundle, name), shallow=False))
        self.assertFalse(os.path.exists(os.path.join(self.bundle, "VXWIDED5.ini")))
        self.assertIn('Delphi 7 (host version 7): IDE present; "VXWIDED7" = %s (ok; settings in %s)'
                      % (d7, win(ini)), self.listed())

        # A setting changed there takes effect in a bare test IDE.
        with open(ini) as f:
            text = f.read()
        self.assertIn("ShowMenu=0\n", text)
        with open(ini, "w") as f:
            f.write(text.replace("ShowMenu=0\n", "ShowMenu=1\n"))
        self.ide = e2elib.TestIDE(ENV, BIN, self.tmp.name, 7, None)
        s = self.ide.state()
        loaded = dict(zip(s["library"], s["wizard"]))
        self.assertEqual(loaded[d7], "loaded")
        self.assertIn("VEX&O Software", s["menubar"][0])
        unit = win(os.path.join(SAMPLE, "Unit1.pas"))
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "vxedit.exe"),
                                  ["--ide", "7", unit + ":30:2"], 60)
        self.assertEqual((rc, err), (0, []))
        self.ide.wait_key("caret", "30:2")
        self.assertEqual(self.ide.close(), 0)

        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, ['Delphi 7: removed "VXWIDED7"', 'Delphi 2005: removed "VXWIDEB3"',
                               "removed the vxide:// links for this user"])
        self.assertEqual(self.values(7), [other])
        # The Experts key that install made for Delphi 2005 goes; the IDE's own key stays.
        self.assertFalse(self.exists(experts(9)))
        self.assertTrue(self.exists(key(9, "HKLM")))
        self.assertFalse(self.exists(RECORD))
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, out), (0, ["the wizard was not registered; nothing was removed"]))

    def test_install_and_uninstall_for_an_absent_ide_leave_the_registry_as_it_was(self):
        before = registry_dump(self.tmp.name)
        self.assertNotIn("[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]", before)
        out = self.installed("--ide", "7", "--machine-links")
        self.assertIn('Delphi 7: registered "VXWIDED7" = %s'
                      % win(os.path.join(self.bundle, "VXWIDED7.dll")), out)
        # The keys that install made do not make Delphi 7 present.
        listed = self.listed()
        self.assertTrue(listed[2].startswith("Delphi 7 (host version 7): IDE not present; "), listed)
        rc, out, err = self.vxinstall("install")
        self.assertEqual((rc, out), (1, []))
        self.assertIn("no Delphi IDE is installed here", err[0])
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, err), (0, []))
        after = registry_dump(self.tmp.name)
        self.assertEqual((sorted(after - before), sorted(before - after)), ([], []))
        self.assertEqual(self.listed()[2], "Delphi 7 (host version 7): IDE not present; "
                                           "wizard not registered")

    def test_present_is_what_the_ides_setup_leaves(self):
        self.ide_present(5)
        self.ide_present(6, root="HKLM")
        # A RootDir naming a folder that is gone; a key with settings and no
        # RootDir; only an Experts key.
        e2elib.reg_add(ENV, key(7), "RootDir", win(os.path.join(self.tmp.name, "gone")))
        e2elib.reg_add(ENV, key(8), "Theme", "dark")
        e2elib.reg_add(ENV, experts(9), "Other", "C:\\Other\\Other.dll")
        present = [line.split(": ")[1].split(";")[0] for line in self.listed()[:6]]
        self.assertEqual(present, ["IDE present"] * 2 + ["IDE not present"] * 4)
        out = self.installed()
        self.assertEqual([line for line in out if "registered" in line and "Delphi" in line],
                         ['Delphi %d: registered "%s" = %s'
                          % (v, DELIVERABLES[v], win(os.path.join(self.bundle, DELIVERABLES[v] + ".dll")))
                          for v in (5, 6)])

    def test_installing_again_leaves_one_value_and_says_what_it_replaced(self):
        self.installed("--ide", "10")
        b4 = win(os.path.join(self.bundle, "VXWIDEB4.dll"))
        out = self.installed("--ide", "10")
        self.assertIn('Delphi 2006: registered "VXWIDEB4" = ' + b4, out)
        self.assertEqual(self.values(10), [("VXWIDEB4", b4)])
        moved = win(os.path.join(self.folder("VX"), "VXWIDEB4.dll"))
        out = self.installed("--ide", "10", "--dir", win(os.path.join(self.tmp.name, "VX")))
        self.assertIn('Delphi 2006: registered "VXWIDEB4" = %s, replacing %s' % (moved, b4), out)
        out = self.installed("--ide", "10", "--name", "VX wizard")
        self.assertEqual(self.values(10), [("VX wizard", b4)])
        self.assertIn('Delphi 2006: removed the earlier "VXWIDEB4" = ' + moved, out)

    def test_name_of_another_expert_is_refused(self):
        e2elib.reg_add(ENV, experts(8), "VXWIDEB2", "C:\\Other\\Other.dll")
        rc, out, err = self.vxinstall("install", "--ide", "8")
        self.assertEqual(rc, 1)
        self.assertEqual(err, ['vxinstall: Delphi 8 already has an expert named "VXWIDEB2" '
                               '(C:\\Other\\Other.dll); choose another --name'])
        self.assertEqual(self.values(8), [("VXWIDEB2", "C:\\Other\\Other.dll")])

    def test_a_value_of_another_type_under_our_name_is_refused_saying_what_it_is(self):
        rc, lines = e2elib.reg(ENV, "add", experts(7), "/v", "VXWIDED7", "/t", "REG_DWORD",
                               "/d", "5", "/f")
        self.assertEqual(rc, 0, lines)
        rc, out, err = self.vxinstall("install", "--ide", "7")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(err, ['vxinstall: Delphi 7 already has an expert named "VXWIDED7" '
                               '(a REG_DWORD value, not a library); choose another --name'])

    def test_a_value_is_ours_by_what_its_file_is_not_by_its_name(self):
        vendor = self.folder("Vendor")
        # Another expert whose file has a deliverable's name.
        shutil.copy(os.path.join(BIN, "e2e_wizard.dll"), os.path.join(vendor, "VXWIDEB4.dll"))
        # Our library registered by hand under another file name.
        hand = self.folder("by hand")
        shutil.copy(os.path.join(BIN, "VXWIDED7.dll"), os.path.join(hand, "wizard.dll"))
        others = [("Vendor", win(os.path.join(vendor, "VXWIDEB4.dll"))),
                  ("Gone", "C:\\Vendor\\VXWIDED7.dll")]
        for name, data in others + [("By hand", win(os.path.join(hand, "wizard.dll")))]:
            e2elib.reg_add(ENV, experts(7), name, data)
        out = self.installed("--ide", "7")
        self.assertIn('Delphi 7: removed the earlier "By hand" = %s'
                      % win(os.path.join(hand, "wizard.dll")), out)
        self.assertEqual(sorted(self.values(7)),
                         sorted(others + [("VXWIDED7", win(os.path.join(self.bundle, "VXWIDED7.dll")))]))
        self.assertNotIn("Vendor", "".join(self.listed()))
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, ['Delphi 7: removed "VXWIDED7"',
                               "removed the vxide:// links for this user"])
        self.assertEqual(sorted(self.values(7)), sorted(others))

    def test_a_value_we_wrote_stays_ours_when_its_file_is_gone(self):
        target = self.folder("VX")
        self.installed("--ide", "6", "--dir", win(target), "--no-links")
        os.remove(os.path.join(target, "VXWIDED6.dll"))
        self.assertEqual(self.listed()[1], 'Delphi 6 (host version 6): IDE not present; "VXWIDED6" '
                                           '= %s (file missing)' % win(os.path.join(target, "VXWIDED6.dll")))
        # Changed by hand to another file, it is no longer ours.
        e2elib.reg_add(ENV, experts(6), "VXWIDED6", "C:\\Other\\VXWIDED6.dll")
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual(out, ["the wizard was not registered; nothing was removed"])
        self.assertEqual(self.values(6), [("VXWIDED6", "C:\\Other\\VXWIDED6.dll")])
        # And the keys that install made stay while they hold something.
        self.assertTrue(self.exists(experts(6)))

    # ---- --dir ------------------------------------------------------------------------

    def test_dir_copies_the_files_and_keeps_existing_settings_and_translation(self):
        target = self.folder(os.path.join("Program Files", "VX"))
        with open(os.path.join(target, "VXWIDED7.ini"), "w") as f:
            f.write("[Main]\nAutoHide=1\n")
        with open(os.path.join(target, "English.lng"), "w") as f:
            f.write("[English]\n")
        out = self.installed("--ide", "7", "--ide", "10", "--dir", win(target) + "\\")
        for d in ("VXWIDED7.dll", "VXWIDEB4.dll", "vxlink.exe"):
            self.assertTrue(filecmp.cmp(os.path.join(self.bundle, d), os.path.join(target, d),
                                        shallow=False))
        with open(os.path.join(target, "VXWIDED7.ini")) as f:
            self.assertEqual(f.read(), "[Main]\nAutoHide=1\n")
        with open(os.path.join(target, "English.lng")) as f:
            self.assertEqual(f.read(), "[English]\n")
        self.assertTrue(filecmp.cmp(os.path.join(DIST, "VXWIDE.ini"),
                                    os.path.join(target, "VXWIDEB4.ini"), shallow=False))
        self.assertIn("kept " + win(os.path.join(target, "VXWIDED7.ini")), out)
        self.assertEqual(self.values(7), [("VXWIDED7", win(os.path.join(target, "VXWIDED7.dll")))])
        # The links open with the copy of the handler there.
        self.assertEqual(self.link_command("user"),
                         '"%s" "%%1"' % win(os.path.join(target, "vxlink.exe")))

        # A new build replaces the library there, and nothing else is left.
        shutil.copy(os.path.join(BIN, "VXWIDEB4.dll"), os.path.join(target, "VXWIDED7.dll"))
        self.installed("--ide", "7", "--dir", win(target))
        self.assertTrue(filecmp.cmp(os.path.join(self.bundle, "VXWIDED7.dll"),
                                    os.path.join(target, "VXWIDED7.dll"), shallow=False))
        self.assertEqual(sorted(os.listdir(target)),
                         ["English.lng", "VXWIDEB4.dll", "VXWIDEB4.ini", "VXWIDED7.dll",
                          "VXWIDED7.ini", "vxlink.exe"])

    def test_dir_makes_the_folder_with_its_parents(self):
        target = os.path.join(self.tmp.name, "a", "b", "VX")
        self.installed("--ide", "5", "--dir", win(target), "--no-links")
        self.assertEqual(sorted(os.listdir(target)), ["English.lng", "VXWIDED5.dll", "VXWIDED5.ini"])

    def test_an_old_library_is_put_aside_under_a_name_of_its_own(self):
        target = self.folder("VX")
        shutil.copy(os.path.join(BIN, "VXWIDED6.dll"), os.path.join(target, "VXWIDED7.dll"))
        mine = {"VXWIDED7.dll.vxinstall-old": "mine", "VXWIDED7.dll.vxinstall-old2": "mine too"}
        for name, text in mine.items():
            with open(os.path.join(target, name), "w") as f:
                f.write(text)
        self.installed("--ide", "7", "--dir", win(target), "--no-links")
        self.assertTrue(filecmp.cmp(os.path.join(BIN, "VXWIDED7.dll"),
                                    os.path.join(target, "VXWIDED7.dll"), shallow=False))
        for name, text in mine.items():
            with open(os.path.join(target, name)) as f:
                self.assertEqual(f.read(), text)
        self.assertEqual(sorted(os.listdir(target)),
                         sorted(["English.lng", "VXWIDED7.dll", "VXWIDED7.ini"] + list(mine)))

    def test_a_file_that_is_not_ours_is_not_replaced(self):
        target = self.folder("Vendor")
        shutil.copy(os.path.join(BIN, "e2e_wizard.dll"), os.path.join(target, "VXWIDED7.dll"))
        rc, out, err = self.vxinstall("install", "--ide", "7", "--dir", win(target))
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(err, ["vxinstall: %s is there and is not a file of this wizard, so it is "
                               "not replaced; nothing was installed"
                               % win(os.path.join(target, "VXWIDED7.dll"))])
        self.assertTrue(filecmp.cmp(os.path.join(BIN, "e2e_wizard.dll"),
                                    os.path.join(target, "VXWIDED7.dll"), shallow=False))
        self.assertEqual(os.listdir(target), ["VXWIDED7.dll"])

    # ---- folders by what they are, whatever their spelling -----------------------------

    def drive(self, letter, folder):
        """Maps a drive letter to folder in the prefix, as subst does."""
        link = os.path.join(ENV["WINEPREFIX"], "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(folder, link)
        self.addCleanup(os.remove, link)
        return letter.upper() + ":"

    def short_name(self, path):
        """path with its last part in the 8.3 form that Wine gives it."""
        parent, name = os.path.split(path)
        rc, out, err = e2elib.run(ENV, "cmd", ["/c", "dir", "/x", win(parent)], 60)
        for line in out:
            if line.endswith(" " + name) and "<DIR>" in line:
                return os.path.join(parent, line.split()[-1 - len(name.split())])
        raise AssertionError("no short name for %s in %r" % (path, out))

    def test_a_drive_root_as_dir(self):
        root = self.folder("root")
        y = self.drive("Y", root)
        out = self.installed("--ide", "7", "--dir", y + "\\", "--no-links")
        self.assertEqual(self.values(7), [("VXWIDED7", y + "\\VXWIDED7.dll")])
        self.assertIn("copied " + y + "\\VXWIDED7.ini", out)
        self.assertEqual(sorted(os.listdir(root)), ["English.lng", "VXWIDED7.dll", "VXWIDED7.ini"])

    def test_run_from_a_drive_root_into_that_root(self):
        y = self.drive("Y", self.bundle)
        before = sorted(os.listdir(self.bundle))
        out = self.installed("--ide", "7", "--dir", y + "\\", exe=y + "\\vxinstall.exe")
        self.assertEqual(self.values(7), [("VXWIDED7", y + "\\VXWIDED7.dll")])
        self.assertEqual(self.link_command("user"), '"%s\\vxlink.exe" "%%1"' % y)
        self.assertEqual(sorted(os.listdir(self.bundle)), sorted(before + ["VXWIDED7.ini"]))
        self.assertNotIn("copied " + y + "\\VXWIDED7.dll", out)

    def test_another_spelling_of_the_bundle_folder_is_the_same_folder(self):
        def check(spelling, registered):
            with self.subTest(spelling=spelling):
                if os.path.exists(os.path.join(self.bundle, "VXWIDED7.ini")):
                    os.remove(os.path.join(self.bundle, "VXWIDED7.ini"))
                before = sorted(os.listdir(self.bundle))
                self.installed("--ide", "7", "--dir", spelling)
                self.assertEqual(self.values(7), [("VXWIDED7", registered + "\\VXWIDED7.dll")])
                self.assertEqual(sorted(os.listdir(self.bundle)), sorted(before + ["VXWIDED7.ini"]))
                self.assertTrue(filecmp.cmp(os.path.join(BIN, "VXWIDED7.dll"),
                                            os.path.join(self.bundle, "VXWIDED7.dll"), shallow=False))

        bundle = win(self.bundle)
        link = os.path.join(self.tmp.name, "link")
        os.symlink(self.bundle, link)
        for spelling, registered in ((bundle.upper(), bundle.upper()),
                                     (bundle + "\\", bundle),
                                     (bundle + "\\..\\" + os.path.basename(self.bundle) + "\\.", bundle),
                                     (win(self.short_name(self.bundle)),) * 2,
                                     (win(link),) * 2):
            check(spelling, registered)
        # Wine now names the program by that drive too: both names differ from before.
        y = self.drive("Y", self.tmp.name)
        check(y + "\\" + os.path.basename(self.bundle), y + "\\" + os.path.basename(self.bundle))

    def test_a_program_path_longer_than_windows_allows(self):
        # The bundle's folder name alone is longer than MAX_PATH; the folder
        # above it holds a copy of everything, which must not be taken instead.
        deep = os.path.join(self.bundle, "x" * 100, "y" * 100, "z" * 80)
        os.makedirs(deep)
        for name in os.listdir(self.bundle):
            if os.path.isfile(os.path.join(self.bundle, name)):
                for folder in (deep, os.path.dirname(deep)):
                    shutil.copy(os.path.join(self.bundle, name), folder)
        rc, out, err = self.vxinstall("install", "--ide", "7", exe=os.path.join(deep, "vxinstall.exe"))
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(err, ["vxinstall: the path of vxinstall.exe (%s) is longer than the 259 "
                               "characters a Windows program can use; nothing was installed"
                               % win(os.path.join(deep, "vxinstall.exe"))])
        self.assertFalse(self.exists(BORLAND))

    def test_a_dir_on_a_drive_that_does_not_exist(self):
        self.assertFalse(os.path.lexists(os.path.join(ENV["WINEPREFIX"], "dosdevices", "q:")))
        rc, out, err = self.vxinstall("install", "--ide", "7", "--dir", "Q:\\VX")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(err, ["vxinstall: the drive Q: of Q:\\VX does not exist; nothing was "
                               "installed"])
        self.assertFalse(self.exists(BORLAND))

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

    def test_dir_where_a_file_is(self):
        blocker = os.path.join(self.tmp.name, "blocker")
        with open(blocker, "w") as f:
            f.write("mine")
        for target in (blocker, os.path.join(blocker, "VX")):
            with self.subTest(target=target):
                rc, out, err = self.vxinstall("install", "--ide", "7", "--dir", win(target))
                self.assertEqual((rc, out), (1, []))
                self.assertEqual(err, ["vxinstall: cannot make the folder %s: a file has that name; "
                                       "nothing was changed" % win(blocker)])
                with open(blocker) as f:
                    self.assertEqual(f.read(), "mine")
                self.assertFalse(self.exists(BORLAND))

    def test_a_failed_copy_undoes_the_files_before_it(self):
        target = self.folder("VX")
        # A folder where the second library would go.
        os.mkdir(os.path.join(target, "VXWIDED7.dll"))
        old = ("VX", win(os.path.join(self.bundle, "VXWIDED5.dll")))
        e2elib.reg_add(ENV, experts(5), *old)
        rc, out, err = self.vxinstall("install", "--ide", "5", "--ide", "7", "--dir", win(target))
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1, err)
        self.assertIn("a folder has that name; nothing was changed", err[0])
        self.assertEqual(os.listdir(target), ["VXWIDED7.dll"])
        self.assertEqual(self.values(5), [old])
        self.assertFalse(self.exists(key(7)))

    def test_a_failed_registry_write_undoes_the_writes_before_it(self):
        # "VX" is ours by its file, so installing removes it first.
        old = [("Other", "C:\\Other\\Other.dll"), ("VX", win(os.path.join(self.bundle, "VXWIDED5.dll")))]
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
        self.assertFalse(self.exists(RECORD))

    def test_a_failure_undoes_nested_new_folders_and_keys_newest_first(self):
        # Borland's key lasts, BDS does not: Delphi 2005's key cannot be made,
        # after Delphi 7's keys, the record's and three folders were made.
        e2elib.reg(ENV, "add", BORLAND, "/f")
        rc, out, err = e2elib.run(ENV, os.path.join(BIN, "e2e_volatile.exe"),
                                  ["Software\\Borland\\BDS"], 60)
        self.assertEqual(rc, 0, err)
        target = os.path.join(self.tmp.name, "a", "b", "VX")
        rc, out, err = self.vxinstall("install", "--ide", "7", "--ide", "9", "--dir", win(target))
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1, err)
        self.assertTrue(err[0].startswith("vxinstall: cannot make the key HKEY_CURRENT_USER\\"
                                          "Software\\Borland\\BDS\\3.0: "), err)
        self.assertTrue(err[0].endswith("; nothing was changed"), err)
        self.assertFalse(os.path.exists(os.path.join(self.tmp.name, "a")))
        self.assertFalse(self.exists(BORLAND + "\\Delphi"))
        self.assertFalse(self.exists(RECORD))

    def test_no_ide_present(self):
        rc, out, err = self.vxinstall("install")
        self.assertEqual((rc, out), (1, []))
        self.assertEqual(len(err), 1)
        self.assertIn("name one with --ide N", err[0])
        self.assertFalse(self.exists(BORLAND))

    # ---- vxide:// links -----------------------------------------------------------------

    def test_links_for_this_user_and_for_all_users(self):
        command = '"%s" "%%1"' % win(os.path.join(self.bundle, "vxlink.exe"))
        out = self.installed("--ide", "7")
        self.assertIn("vxide:// links for this user open with " + command, out)
        self.assertEqual(self.link_command("user"), command)
        self.assertEqual(e2elib.reg_values(ENV, LINKS["user"]),
                         [("(Default)", "URL:VEXO Software IDE Wizard link"), ("URL Protocol", "")])
        self.assertFalse(self.exists(LINKS["machine"]))
        self.installed("--ide", "9", "--machine-links")
        self.assertEqual(self.link_command("machine"), command)
        self.assertEqual(self.listed()[6], "vxide:// links: this user: %s; all users: %s"
                         % (command, command))
        # They stay while an IDE has the wizard registered.
        rc, out, err = self.vxinstall("uninstall", "--ide", "7")
        self.assertEqual(out, ['Delphi 7: removed "VXWIDED7"'])
        self.assertEqual(self.link_command("user"), command)
        rc, out, err = self.vxinstall("uninstall", "--ide", "9")
        self.assertEqual(out, ['Delphi 2005: removed "VXWIDEB3"',
                               "removed the vxide:// links for this user",
                               "removed the vxide:// links for all users"])
        self.assertFalse(self.exists(LINKS["user"]))
        self.assertFalse(self.exists(LINKS["machine"]))

    def test_links_left_out(self):
        self.installed("--ide", "7", "--no-links")
        self.assertFalse(self.exists(LINKS["user"]))
        os.remove(os.path.join(self.bundle, "vxlink.exe"))
        out = self.installed("--ide", "7")
        self.assertIn("vxide:// links not registered: there is no vxlink.exe beside vxinstall.exe",
                      out)
        self.assertFalse(self.exists(LINKS["user"]))
        self.assertEqual(self.listed()[6], "vxide:// links: not registered")

    def test_links_of_another_program_stay(self):
        other = "C:\\Other\\other.exe %1"
        e2elib.reg_add(ENV, LINKS["user"] + "\\shell\\open\\command", "", other)
        out = self.installed("--ide", "7")
        self.assertIn("vxide:// links for this user left as they are: they open with " + other, out)
        self.assertEqual(self.link_command("user"), other)
        self.assertEqual(self.listed()[6], "vxide:// links: this user: %s (not this wizard's); "
                                           "all users: not registered" % other)
        rc, out, err = self.vxinstall("uninstall")
        self.assertEqual(out, ['Delphi 7: removed "VXWIDED7"'])
        self.assertEqual(self.link_command("user"), other)

    # ---- list ---------------------------------------------------------------------------

    def test_list(self):
        self.ide_present(6, 7, 9)
        gone = self.folder("gone")
        self.installed("--ide", "6", "--dir", win(gone), "--no-links")
        shutil.rmtree(gone)
        self.installed("--ide", "7", "--no-links")
        os.remove(os.path.join(self.bundle, "VXWIDED7.ini"))
        wrong = self.folder("wrong")
        shutil.copy(os.path.join(BIN, "VXWIDED7.dll"), os.path.join(wrong, "VXWIDEB3.dll"))
        e2elib.reg_add(ENV, experts(9), "VX", win(os.path.join(wrong, "VXWIDEB3.dll")))
        e2elib.reg_add(ENV, experts(9), "Other", "C:\\Other\\Other.dll")
        self.installed("--ide", "10", "--no-links")
        self.assertEqual(self.listed(), [
            "Delphi 5 (host version 5): IDE not present; wizard not registered",
            'Delphi 6 (host version 6): IDE present; "VXWIDED6" = %s (file missing)'
            % win(os.path.join(gone, "VXWIDED6.dll")),
            'Delphi 7 (host version 7): IDE present; "VXWIDED7" = %s (ok; no settings file %s, so '
            'the defaults apply)' % (win(os.path.join(self.bundle, "VXWIDED7.dll")),
                                     win(os.path.join(self.bundle, "VXWIDED7.ini"))),
            "Delphi 8 (host version 8): IDE not present; wizard not registered",
            'Delphi 2005 (host version 9): IDE present; "VX" = %s (built for Delphi 7, not for '
            'this IDE)' % win(os.path.join(wrong, "VXWIDEB3.dll")),
            'Delphi 2006 (host version 10): IDE not present; "VXWIDEB4" = %s (ok; settings in %s)'
            % (win(os.path.join(self.bundle, "VXWIDEB4.dll")),
               win(os.path.join(self.bundle, "VXWIDEB4.ini"))),
            "vxide:// links: not registered"])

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
        # vxedit sends only names of files that exist.
        open(os.path.join(folder, "a.pas"), "w").close()
        rc, out, err = e2elib.run(ENV, exe, ["a.pas:12:3"], 60, cwd=folder)
        self.assertEqual((rc, err), (0, []))
        listener.next_line(r"^request %s\|12\|3\|"
                           % re.escape(e2elib.windows_name(os.path.join(folder, "a.pas"))), 10)

    def test_vxinstall_runs_copied_alone(self):
        exe, folder = self.alone("vxinstall.exe")
        rc, out, err = e2elib.run(ENV, exe, ["list"], 60, cwd=folder)
        self.assertEqual((rc, err, len(out)), (0, [], 7))
        # Without its deliverables beside it, it installs nothing.
        rc, out, err = e2elib.run(ENV, exe, ["install", "--ide", "7"], 60, cwd=folder)
        self.assertEqual(rc, 1)
        self.assertEqual(err, ["vxinstall: %s is not there; nothing was installed"
                               % win(os.path.join(folder, "VXWIDED7.dll"))])
        self.assertFalse(self.exists(BORLAND))


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

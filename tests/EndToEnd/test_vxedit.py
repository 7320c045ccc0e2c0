"""The client vxedit.exe against listener windows of other processes."""

import getpass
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

    def real(self, name):
        """A file below the test's folder (made, with its folders): its Windows name."""
        path = os.path.join(self.tmp.name, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "a").close()
        return e2elib.windows_name(path)

    def named(self, size, name="n.pas"):
        """A file whose full Windows name is size bytes long, in folders of
        its own below the test's folder."""
        base = len(e2elib.windows_name(self.tmp.name)) + 1
        parts, left = [], size - base - len(name)
        while left > 1:
            part = 200 if left > 202 else left - 1
            parts.append("d" * part)
            left -= part + 1
        self.assertEqual(left, 0, "no folders give %d bytes" % size)
        full = self.real("\\".join(parts + [name]))
        self.assertEqual(len(full), size)
        return full

    def test_no_listener(self):
        # The client stops at the first file instead of trying each one.
        rc, out, err = self.vxedit(self.real("a.pas"), self.real("b.pas"))
        self.assertEqual(rc, 2)
        self.assertEqual(len(err), 1, err)
        self.assertIn("no IDE is listening", err[0])

    def test_relative_name_made_absolute(self):
        l = self.listener("--version", "7")
        name = self.real("src\\Unit1.pas")
        rc, out, err = self.vxedit("src\\Unit1.pas:100:10", cwd=self.tmp.name)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l), (name, 100, 10, 0))

    def test_absolute_name_with_drive_and_options(self):
        l = self.listener("--version", "7")
        a = self.real("x\\a.pas")
        rc, out, err = self.vxedit("--foreground", "--line", "7", "--column", "3", a)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l), (a, 7, 3, 1))

    def test_files_sent_in_order(self):
        l = self.listener()
        a, b, c = self.real("a.pas"), self.real("b.pas"), self.real("c.dfm")
        rc, out, err = self.vxedit(a + ":1:2", "+5", b, c)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual([self.request(l) for _ in range(3)],
                         [(a, 1, 2, 0), (b, 5, 1, 0), (c, 1, 1, 0)])

    def test_versioned_request_tries_every_listener(self):
        d7 = self.listener("--version", "7")
        d9 = self.listener("--version", "9")
        a, b, c = self.real("a.pas"), self.real("b.pas"), self.real("c.pas")
        rc, out, err = self.vxedit("--ide", "9", a)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(d9)[0], a)
        rc, out, err = self.vxedit("--ide", "7", b)
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(d7)[0], b)
        self.assertEqual(d9.lines.qsize() + d7.lines.qsize(), 0)
        rc, out, err = self.vxedit("--ide", "8", c)
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 1, err)
        self.assertIn("host version 8", err[0])

    def test_refused(self):
        self.listener("--refuse")
        a, b = self.real("a.pas"), self.real("b.pas")
        rc, out, err = self.vxedit(a, b)
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 2, err)
        self.assertIn(a, err[0])
        self.assertIn(b, err[1])

    def test_handshake_prints_process_id(self):
        l = self.listener("--version", "9")
        rc, out, err = self.vxedit("--handshake", self.real("a.pas"), self.real("b.pas"))
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(out, [str(l.pid)])

    def test_missing_file_refused_before_anything_is_sent(self):
        l = self.listener()
        ok, folder = self.real("ok.pas"), self.real("src\\x.pas").rsplit("\\", 1)[0]
        missing = e2elib.windows_name(os.path.join(self.tmp.name, "Missing.pas"))
        for args, why in [((ok, missing + ":7:3"), missing + ": no such file"),
                          ((folder, ok), folder + ": a folder, not a file")]:
            with self.subTest(args=args):
                rc, out, err = self.vxedit(*args)
                self.assertEqual((rc, out), (1, []))
                self.assertEqual(err, ["vxedit: %s; nothing was sent" % why])
        rc, out, err = self.vxedit(ok + ":2")
        self.assertEqual((rc, err), (0, []))
        # Neither refused command line reached the listener.
        self.assertEqual(self.request(l), (ok, 2, 1, 0))

    def test_malformed_position_after_an_existing_file(self):
        l = self.listener()
        self.real("Unit1.pas")
        for arg, rc_expected, part in [
                ("Unit1.pas:abc", 64, "there is a file Unit1.pas, but ':abc' is not a position"),
                ("Unit1.pas:12:x", 64, "there is a file Unit1.pas, but ':12:x' is not a position"),
                ("Unit2.pas:abc", 1, "Unit2.pas:abc: no such file")]:
            with self.subTest(arg=arg):
                rc, out, err = self.vxedit(arg, cwd=self.tmp.name)
                self.assertEqual(rc, rc_expected)
                self.assertEqual(len(err), 1, err)
                self.assertIn(part, err[0])
        self.assertEqual(l.lines.qsize(), 0)

    def test_too_long_name_sends_nothing(self):
        l = self.listener()
        ok, last = self.real("ok.pas"), self.real("last.pas")
        # A name of 263 bytes is refused although the file exists; one of
        # 262 bytes fills the record's field and is sent whole.
        longer, longest = self.named(263), self.named(262)
        rc, out, err = self.vxedit(ok, longer)
        self.assertEqual(rc, 64)
        self.assertEqual(len(err), 1, err)
        self.assertIn("too long", err[0])
        self.assertIn("(263 bytes, at most 262)", err[0])
        rc, out, err = self.vxedit(last, longest)
        self.assertEqual((rc, err), (0, []))
        # The first file of the refused command line never reached the listener.
        self.assertEqual(self.request(l)[0], last)
        self.assertEqual(self.request(l)[0], longest)

    def test_waits_for_listener_with_timeout(self):
        a = self.real("a.pas")
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"), ["--timeout", "60", a])
        self.addCleanup(client.kill)
        l = self.listener("--version", "5")
        self.assertEqual(self.request(l, 60)[0], a)
        self.assertEqual(client.wait(60), 0)

    def test_blocks_while_listener_handles_messages(self):
        # The listener keeps handling messages for 2 s before it answers, as
        # the IDE does while its error box is open: longer than the client's
        # limit (here 1 s) for a window that does not answer at all.
        l = self.listener("--busy", "2000")
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"),
                                ["--timeout", "1", self.real("a.pas")])
        self.addCleanup(client.kill)
        self.request(l)
        self.assertTrue(client.running())
        self.assertEqual(client.wait(60), 0)
        self.assertEqual(client.stderr, [])

    def test_gives_up_on_hung_listener(self):
        # Without --timeout, the client's own limit (10 s) is waited out: by
        # then the listener has not handled a message for longer than the 5 s
        # after which Wine calls a thread hung, which the second run needs.
        l = self.listener("--hang", "120000")
        rc, out, err = self.vxedit(self.real("a.pas"), timeout=60)
        self.assertEqual(rc, 1)
        self.assertIn("stopped responding", err[-1])
        # Hung before the request: not waited for.
        rc, out, err = self.vxedit(self.real("b.pas"), timeout=60)
        self.assertEqual(rc, 1)
        self.assertIn("not responding", err[0])

    def test_timeout_bounds_the_wait_for_a_hung_ide(self):
        # The listener stops answering for 8 s once it has the request: longer
        # than --timeout 1, shorter than the limit without it.
        l = self.listener("--hang", "8000")
        a = self.real("a.pas")
        rc, out, err = self.vxedit("--timeout", "1", a, timeout=60)
        self.assertEqual(rc, 1)
        self.assertEqual(len(err), 1, err)
        self.assertIn(a + ": the IDE window", err[0])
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
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        os.mkdir(os.path.join(self.tmp.name, "src", "sub"))
        listing = self.listing("Compiling...\r\n"
                               "Unit9.pas(3,1) Error: E2003 Undeclared identifier: 'A'\r\n"
                               "Unit9.pas(4,1) Error: E2003 Undeclared identifier: 'B'\r\n"
                               "\\\\server\\share\\x.pas(5) Error: E1 on a server\r\n"
                               "//server/share/y.pas:6:1: error: on a server\r\n"
                               "nul.pas(7) Error: E2 a device\r\n"
                               "C:\\src\\COM1(8) Error: E3 a device\r\n"
                               "sub(9) Error: E4 a folder\r\n"
                               "Unit1.pas(7) Warning: W1036 Variable 'I' might not have been "
                               "initialized\r\n"
                               "Unit1.pas(12,5) Error: E2003 Undeclared identifier: 'C'\r\n")
        rc, out, err = self.vxedit("-q", listing, "--dir", src)
        self.assertEqual((rc, out), (0, []))
        # One note for each name that is not opened, however often it is
        # named; network and device names are not looked up at all.
        skipped = "; its locations are skipped"
        self.assertEqual(err, ["vxedit: note: " + n + skipped for n in [
            "no file %s\\Unit9.pas" % src,
            "\\\\server\\share\\x.pas is a network name, not looked up",
            "//server/share/y.pas is a network name, not looked up",
            "nul.pas is a device name, not looked up",
            "C:\\src\\COM1 is a device name, not looked up",
            "%s\\sub is a folder" % src]])
        self.assertEqual(self.request(l), (unit, 12, 5, 0))

    def test_listing_in_utf8_and_lines_turned_away(self):
        # A listing with a byte-order mark gives its names in UTF-8: they are
        # sent in the ANSI code page (1252 here), and one that it cannot hold
        # is skipped with a note; the reader's own notes name the line.
        l = self.listener()
        self.source("Unit\u00e9.pas")
        self.source("Unit\u2603.pas")
        path = os.path.join(self.tmp.name, "utf8.txt")
        with open(path, "wb") as f:
            f.write("\ufeffUnit1.pas(99999999999) Error: E1 past 2^31\r\n"
                    "Unit\u2603.pas(4,1) Error: E2 a snowman\r\n"
                    "Unit\u00e9.pas(3,2) Error: E3 \u00e9t\u00e9\r\n".encode("utf-8"))
        listing = e2elib.windows_name(path)
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        rc, out, err = self.vxedit("-q", listing, "--dir", src)
        self.assertEqual(rc, 0)
        self.assertEqual(err, [
            "vxedit: note: %s, line 1: the line number 99999999999 is out of range (at most "
            "2147483647); the line is not read as a location" % listing,
            "vxedit: note: Unit?.pas is not a name in this system's code page; its locations "
            "are skipped"])
        # The listener's output is read as UTF-8: the 1252 byte of the name
        # comes out as a replacement character.
        self.assertEqual(self.request(l), (src + "\\Unit\ufffd.pas", 3, 2, 0))

    def test_listing_names_up_to_what_a_request_holds(self):
        l = self.listener()
        longest, longer = self.named(262), self.named(263)
        listing = self.listing("%s(1) Error: E1 the longest\r\n%s(2) Error: E2 too long\r\n"
                               % (longer, longest))
        rc, out, err = self.vxedit("-q", listing, "--list")
        self.assertEqual(rc, 0)
        self.assertEqual(out, ["1: %s:2:1 error E2 too long" % longest])
        self.assertEqual(err, ["vxedit: note: name too long for an edit request (263 bytes, at "
                               "most 262): %s; its locations are skipped" % longer])
        rc, out, err = self.vxedit("-q", listing)
        self.assertEqual(rc, 0)
        self.assertEqual(self.request(l), (longest, 2, 1, 0))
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
        none = e2elib.windows_name(os.path.join(self.tmp.name, "none.txt"))
        rc, out, err = self.vxedit("-q", none)
        self.assertEqual(rc, 66)
        self.assertEqual(len(err), 1, err)
        self.assertIn("cannot open '%s'" % none, err[0])
        # The folder is checked before the listing is read.
        rc, out, err = self.vxedit("-q", none, "--dir",
                                   e2elib.windows_name(os.path.join(self.tmp.name, "none")))
        self.assertEqual(rc, 64)
        self.assertEqual(len(err), 1, err)
        self.assertIn("is not a folder", err[0])

    def test_listing_far_larger_than_its_fixtures(self):
        # Millions of short locations once made the client run out of memory.
        l = self.listener()
        self.source("ab")
        lines = 6000000
        path = os.path.join(self.tmp.name, "grep.txt")
        with open(path, "w") as f:
            for start in range(0, lines, 100000):
                f.write("".join("ab:%d:x\n" % (n + 1) for n in range(start, start + 100000)))
        self.assertGreater(os.path.getsize(path), 70 * 1000 * 1000)
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        rc, out, err = self.vxedit("-q", e2elib.windows_name(path), "--dir", src,
                                   "--nth", str(lines))
        self.assertEqual((rc, err), (0, []))
        self.assertEqual(self.request(l)[1:3], (lines, 1))
        rc, out, err = self.vxedit("-q", e2elib.windows_name(path), "--dir", src,
                                   "--nth", str(lines + 1))
        self.assertEqual(rc, 65)
        self.assertEqual(err, ["vxedit: %s: --nth %d: only %d locations found, no %dst"
                               % (e2elib.windows_name(path), lines + 1, lines, lines + 1)])

    def list_into(self, listing, out, one_processor=False):
        """vxedit -q LISTING --list, its list into the file or pipe end out:
        (exit code, stderr lines); on one processor: without threads."""
        command = ["wine", os.path.join(BIN, "vxedit.exe"), "-q", listing, "--dir",
                   e2elib.windows_name(os.path.join(self.tmp.name, "src")), "--list"]
        p = subprocess.run((["taskset", "-c", "0"] if one_processor else []) + command,
                           env=ENV, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.PIPE, text=True, timeout=120)
        return p.returncode, p.stderr.splitlines()

    def test_list_that_cannot_be_written(self):
        self.source("Unit1.pas")
        line = "Unit1.pas(3,2) Error: E1 first\r\n"
        # One block, written by the thread that reads it; and many, written by
        # a thread of their own while the rest is read.
        for lines in (1, 200000):
            read, write = os.pipe()
            os.close(read)
            try:
                rc, err = self.list_into(self.listing(line * lines), write)
            finally:
                os.close(write)
            self.assertEqual(rc, 74, lines)
            self.assertEqual(len(err), 1, err)
            self.assertTrue(err[0].startswith("vxedit: cannot write the list: "), err)

    def test_list_alike_on_one_processor_and_many(self):
        # A listing of many blocks is read in pieces by the spare processors,
        # each from what the lines before it most likely left; the list, the
        # notes and the exit code are those of one processor reading it in
        # order. The pieces cut through make's directories, multi-line
        # diagnostics, lines longer than a block, and numbers out of range.
        for name in ("Unit1.pas", "main.c", "sub\\deep.c", "app.py", "lib\\util.rs"):
            self.source(name)
        fixtures = os.path.join(e2elib.ROOT, "tests", "fixtures", "tooloutput")
        texts = []
        for name in sorted(os.listdir(fixtures)):
            if name.endswith(".txt") and "utf16" not in name and "utf8bom" not in name:
                with open(os.path.join(fixtures, name), "rb") as f:
                    texts.append(f.read())
        texts += [b"make[1]: Entering directory '%s'\n" % os.path.join(self.tmp.name, "src", "sub")
                  .encode() + b"deep.c:3:4: error: below make's folder\n",
                  b"make[1]: Leaving directory 'x'\nmain.c:9:1: warning: back\n",
                  b'Traceback (most recent call last):\n  File "app.py", line 7, in f\n',
                  b"    x()\nValueError: bad\n",
                  b"error[E0425]: cannot find value\n --> lib/util.rs:6:28\n",
                  b"main.c:99999999999:1: error: far\n", b"Unit1.pas(12,5) Error: E2003 x\r\n",
                  b"y" * 300000 + b"\n", b"gone%d.c:3:4: error: missing\n"]
        body = bytearray()
        for n in range(60000):
            piece = texts[(n * 7919) % len(texts)]
            body += piece.replace(b"gone%d", b"gone%d" % (n % 300)) if b"%d" in piece else piece
        self.assertGreater(len(body), 8 * 1000 * 1000)
        utf16 = ("\ufeff" + body[:3000000].decode("latin-1")).encode("utf-16-le")
        for name, data in (("plain.txt", bytes(body)), ("utf8.txt", b"\xef\xbb\xbf" + body),
                           ("utf16.txt", utf16)):
            path = os.path.join(self.tmp.name, name)
            with open(path, "wb") as f:
                f.write(data)
            lists = []
            for one in (False, True):
                with open(path + ".list%d" % one, "wb") as out:
                    lists.append(self.list_into(e2elib.windows_name(path), out, one))
                with open(path + ".list%d" % one, "rb") as f:
                    lists[-1] += (f.read(),)
            self.assertEqual(lists[0][0], 0, name)
            self.assertGreater(lists[0][2].count(b"\n"), 100, name)
            self.assertTrue(any("no file" in e for e in lists[0][1]), name)
            self.assertTrue(any("out of range" in e for e in lists[0][1]), name)
            self.assertEqual(lists[0][:2], lists[1][:2], name)
            # The first line that differs, not a diff of megabytes.
            many, one = lists[0][2].splitlines(), lists[1][2].splitlines()
            differ = next((i for i, (a, b) in enumerate(zip(many, one)) if a != b), None)
            self.assertIsNone(differ, "%s, list line %s: %r, on one processor %r"
                              % (name, differ, differ is not None and many[differ],
                                 differ is not None and one[differ]))
            self.assertEqual(len(many), len(one), name)

    def test_standard_input_is_read_to_its_end(self):
        # The choice is made at the first error, but a tool still writing
        # into the pipe must not fail because its reader went away.
        l = self.listener()
        unit = self.source("Unit1.pas")
        client = e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"),
                                ["-q", "-", "--dir", unit.rsplit("\\", 1)[0]],
                                stdin=subprocess.PIPE)
        self.addCleanup(client.kill)
        client.proc.stdin.write("Unit1.pas(3,2) Error: E1 first\r\n")
        noise = "Compiling a unit with a long name, line after line\r\n" * 20000
        for _ in range(20):
            client.proc.stdin.write(noise)
        client.proc.stdin.close()
        self.assertEqual(client.wait(60), 0)
        self.assertEqual(self.request(l), (unit, 3, 2, 0))

    def state_file(self, listing):
        """Where --next keeps its state for a listing: in the user's
        temporary folder of the prefix, named after the listing's name."""
        h = 2166136261
        for c in listing.encode("latin-1"):
            h = ((h ^ (c - 32 if 97 <= c <= 122 else c)) * 16777619) & 0xFFFFFFFF
        folder = os.path.join(ENV["WINEPREFIX"], "drive_c", "users", getpass.getuser(), "Temp")
        self.assertTrue(os.path.isdir(folder), folder)
        path = os.path.join(folder, "vxedit-next-%08x.txt" % h)
        self.addCleanup(lambda: os.path.lexists(path) and os.remove(path))
        return path

    def errors(self, count):
        """A listing of count errors, each in a file of its own: (listing, [locations])."""
        units = [self.source("Unit%d.pas" % n) for n in range(count)]
        listing = self.listing("".join("Unit%d.pas(%d,%d) Error: E%d\r\n" % (n, n + 10, n + 1, n)
                                       for n in range(count)))
        return listing, [(u, n + 10, n + 1, 0) for n, u in enumerate(units)]

    def next(self, listing, *args):
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        return self.vxedit("-q", listing, "--dir", src, "--next", *args)

    def test_next_runs_at_once_open_each_location_once(self):
        l = self.listener()
        listing, locations = self.errors(6)
        self.state_file(listing)
        src = e2elib.windows_name(os.path.join(self.tmp.name, "src"))
        runs = [e2elib.Program(ENV, os.path.join(BIN, "vxedit.exe"),
                               ["-q", listing, "--dir", src, "--next"]) for _ in range(8)]
        for r in runs:
            self.addCleanup(r.kill)
        codes = sorted(r.wait(60) for r in runs)
        self.assertEqual(codes, [0] * 6 + [65] * 2, [r.stderr for r in runs])
        self.assertEqual(sorted(self.request(l) for _ in locations), sorted(locations))
        self.assertEqual(l.lines.qsize(), 0)

    def test_next_does_not_advance_when_the_ide_refused(self):
        listing, locations = self.errors(3)
        self.state_file(listing)
        ide = self.listener()
        self.assertEqual(self.next(listing)[0], 0)
        self.assertEqual(self.request(ide), locations[0])
        ide.kill()
        self.listener("--refuse")
        rc, out, err = self.next(listing)
        self.assertEqual(rc, 1, err)
        self.listeners.pop().kill()
        ide = self.listener()
        self.assertEqual(self.next(listing)[0], 0)
        self.assertEqual(self.request(ide), locations[1])

    def test_next_state_cannot_be_redirected(self):
        # Links planted at the state file and at the name its writer once
        # used for a moment: neither file they point to is written.
        l = self.listener()
        listing, locations = self.errors(3)
        state = self.state_file(listing)
        victims = []
        for link in (state + ".tmp", state):
            victim = os.path.join(self.tmp.name, "victim%d.txt" % len(victims))
            with open(victim, "w") as f:
                f.write("someone else's file\n")
            os.symlink(victim, link)
            self.addCleanup(lambda link=link: os.path.lexists(link) and os.remove(link))
            victims.append(victim)
        for location in locations[:2]:
            rc, out, err = self.next(listing)
            self.assertEqual((rc, err), (0, []))
            self.assertEqual(self.request(l), location)
        for victim in victims:
            with open(victim) as f:
                self.assertEqual(f.read(), "someone else's file\n")
        self.assertFalse(os.path.islink(state))
        self.assertTrue(os.path.islink(state + ".tmp"))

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
    BIN = os.path.abspath(sys.argv.pop(1))
    ENV = e2elib.wine_env(os.path.dirname(BIN))
    unittest.main()

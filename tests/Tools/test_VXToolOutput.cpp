#include "VXToolOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "VXQuickfix.h"

namespace {

// The output of a tool (a line, or a few where the lines before give the
// context), the format expected to take its last line (null: no location at
// all) and the location it gives; Note: a text that a note on it holds.
struct TLineCase {
  const char* Line;
  const char* Format;
  const char* FileName = "";
  int32_t Line_ = 0;
  int32_t Column = 0;
  TVXLocationKind Kind = lkInfo;
  const char* Text = "";
  const char* Note = nullptr;
};

void PrintTo(const TLineCase& C, std::ostream* Os) { *Os << C.Line; }

struct TRead {
  std::vector<TVXToolLocation> Found;
  std::vector<std::string> Notes;
};

TRead Read(const std::string& Text) {
  TRead R;
  TVXToolOutputReader Reader([&](const TVXToolLocation& L) { R.Found.push_back(L); },
                             [&](uint64_t Line, const std::string& Note) {
                               R.Notes.push_back(std::to_string(Line) + ": " + Note);
                             });
  Reader.Feed(Text.data(), Text.size());
  Reader.Finish();
  return R;
}

class ToolLines : public testing::TestWithParam<TLineCase> {};

TEST_P(ToolLines, GiveTheirLocation) {
  const TLineCase& C = GetParam();
  TRead R = Read(C.Line);
  if (C.Note) {
    ASSERT_EQ(R.Notes.size(), 1u);
    EXPECT_NE(R.Notes[0].find(C.Note), std::string::npos) << R.Notes[0];
  } else {
    EXPECT_EQ(R.Notes, std::vector<std::string>());
  }
  if (!C.Format) {
    for (const TVXToolLocation& L : R.Found)
      ADD_FAILURE() << L.Format << " took it as " << L.FileName << ":" << L.Line;
    return;
  }
  ASSERT_FALSE(R.Found.empty());
  const TVXToolLocation& Loc = R.Found.back();
  EXPECT_STREQ(Loc.Format, C.Format);
  EXPECT_EQ(Loc.FileName, C.FileName);
  EXPECT_EQ(Loc.Line, C.Line_);
  EXPECT_EQ(Loc.Column, C.Column);
  EXPECT_STREQ(KindName(Loc.Kind), KindName(C.Kind));
  EXPECT_EQ(Loc.Text, C.Text);
}

const char* const Pascal = "Pascal compiler";
const char* const View = "IDE message view";
const char* const Ms = "Microsoft";
const char* const Gnu = "GNU";
const char* const Grep = "GNU without column, or grep -n";
const char* const Columns = "rg/ag --vimgrep, git grep --column";
const char* const None = nullptr;

INSTANTIATE_TEST_SUITE_P(
    PascalCompilers, ToolLines,
    testing::Values(
        // dcc32 of Delphi 5 to 7, then of Delphi 2005 and 2006 with message numbers.
        TLineCase{"Unit1.pas(40) Error: Undeclared identifier: 'Foo'", Pascal, "Unit1.pas", 40, 1,
                  lkError, "Undeclared identifier: 'Foo'"},
        TLineCase{"Unit1.pas(41) Warning: Variable 'I' might not have been initialized", Pascal,
                  "Unit1.pas", 41, 1, lkWarning, "Variable 'I' might not have been initialized"},
        TLineCase{"Unit1.pas(45) Hint: Value assigned to 'J' never used", Pascal, "Unit1.pas", 45,
                  1, lkHint, "Value assigned to 'J' never used"},
        TLineCase{"Project1.dpr(14) Fatal: Could not compile used unit 'Unit1.pas'", Pascal,
                  "Project1.dpr", 14, 1, lkFatal, "Could not compile used unit 'Unit1.pas'"},
        TLineCase{"Unit1.pas(40) Error: E2003 Undeclared identifier: 'Foo'", Pascal, "Unit1.pas",
                  40, 1, lkError, "E2003 Undeclared identifier: 'Foo'"},
        TLineCase{"Unit1.pas(46) Hint: H2164 Variable 'A(1)' is declared but never used", Pascal,
                  "Unit1.pas", 46, 1, lkHint, "H2164 Variable 'A(1)' is declared but never used"},
        // Free Pascal, with columns.
        TLineCase{"unit1.pas(12,5) Error: Identifier not found \"Foo\"", Pascal, "unit1.pas", 12, 5,
                  lkError, "Identifier not found \"Foo\""},
        TLineCase{"unit1.pas(7,3) Note: Local variable \"X\" not used", Pascal, "unit1.pas", 7, 3,
                  lkNote, "Local variable \"X\" not used"},
        TLineCase{"unit1.pas(30,1) Fatal: There were 1 errors compiling module, stopping", Pascal,
                  "unit1.pas", 30, 1, lkFatal, "There were 1 errors compiling module, stopping"},
        // A drive letter and parentheses in the name.
        TLineCase{"C:\\Program Files (x86)\\Src\\Unit1.pas(12,5) Warning: W1036 Variable 'X' "
                  "might not have been initialized",
                  Pascal, "C:\\Program Files (x86)\\Src\\Unit1.pas", 12, 5, lkWarning,
                  "W1036 Variable 'X' might not have been initialized"},
        // The compiler's banner and progress lines, and messages without a place.
        TLineCase{"Borland Delphi Version 15.0", None},
        TLineCase{"Copyright (c) 1983,2002 Borland Software Corporation", None},
        TLineCase{"Unit1.pas(300)", None},
        TLineCase{"Fatal: F1026 File not found: 'Project9.dpr'", None},
        TLineCase{"341 lines, 0.08 seconds, 11236 bytes code, 1837 bytes data.", None}));

INSTANTIATE_TEST_SUITE_P(
    MessageView, ToolLines,
    testing::Values(
        TLineCase{"[Error] Unit1.pas(40): Undeclared identifier: 'Foo'", View, "Unit1.pas", 40, 1,
                  lkError, "Undeclared identifier: 'Foo'"},
        TLineCase{"[Warning] Unit1.pas(41): Variable 'I' might not have been initialized", View,
                  "Unit1.pas", 41, 1, lkWarning, "Variable 'I' might not have been initialized"},
        // Parentheses in the name, and a position in parentheses in the bracket.
        TLineCase{"[Error] C:\\Program Files (x86)\\Unit1.pas(40): Undeclared identifier", View,
                  "C:\\Program Files (x86)\\Unit1.pas", 40, 1, lkError, "Undeclared identifier"},
        TLineCase{"[DCC Error(2)] Unit1.pas(40): text", View, "Unit1.pas", 40, 1, lkInfo, "text"},
        TLineCase{"[Hint] Unit1.pas(45): Value assigned to 'J' never used", View, "Unit1.pas", 45,
                  1, lkHint, "Value assigned to 'J' never used"},
        TLineCase{"[Fatal Error] Project1.dpr(14): Could not compile used unit 'Unit1.pas'", View,
                  "Project1.dpr", 14, 1, lkFatal, "Could not compile used unit 'Unit1.pas'"},
        TLineCase{"[Pascal Error] Unit1.pas(40): E2003 Undeclared identifier: 'Foo'", View,
                  "Unit1.pas", 40, 1, lkError, "E2003 Undeclared identifier: 'Foo'"},
        TLineCase{"[Pascal Fatal Error] Project1.dpr(14): F2063 Could not compile used unit "
                  "'Unit1.pas'",
                  View, "Project1.dpr", 14, 1, lkFatal,
                  "F2063 Could not compile used unit 'Unit1.pas'"},
        TLineCase{"[DCC Hint] Unit1.pas(45): H2077 Value assigned to 'J' never used", View,
                  "Unit1.pas", 45, 1, lkHint, "H2077 Value assigned to 'J' never used"},
        TLineCase{"[DCC Warning] C:\\Src\\Unit1.pas(41,7): W1036 Variable 'I' might not have been "
                  "initialized",
                  View, "C:\\Src\\Unit1.pas", 41, 7, lkWarning,
                  "W1036 Variable 'I' might not have been initialized"},
        TLineCase{"[C++ Error] Unit1.cpp(12): E2451 Undefined symbol 'Foo'", View, "Unit1.cpp", 12,
                  1, lkError, "E2451 Undefined symbol 'Foo'"},
        // Another tool's line in the view (the plug-in's own) names no kind.
        TLineCase{"[VEXOSW IDE] Z:\\src\\Missing.pas(7,3): The IDE failed to edit the file for "
                  "some reason.",
                  View, "Z:\\src\\Missing.pas", 7, 3, lkInfo,
                  "The IDE failed to edit the file for some reason."},
        TLineCase{"[Pascal Error] E2202 Required package 'rtl' not found", None},
        TLineCase{"[Linker Fatal Error] Fatal: Unable to open file 'UNIT2.OBJ'", None}));

INSTANTIATE_TEST_SUITE_P(
    Microsoft, ToolLines,
    testing::Values(
        TLineCase{"main.cpp(12,5): error C2065: 'foo': undeclared identifier", Ms, "main.cpp", 12,
                  5, lkError, "C2065: 'foo': undeclared identifier"},
        TLineCase{"main.cpp(12): warning C4996: 'strcpy': This function or variable may be unsafe.",
                  Ms, "main.cpp", 12, 1, lkWarning,
                  "C4996: 'strcpy': This function or variable may be unsafe."},
        TLineCase{"c:\\src\\main.cpp(3): fatal error C1083: Cannot open include file: 'x.h': No "
                  "such file or directory",
                  Ms, "c:\\src\\main.cpp", 3, 1, lkFatal,
                  "C1083: Cannot open include file: 'x.h': No such file or directory"},
        // Older compilers put a blank before the colon; MSBuild its node before the line.
        TLineCase{"main.cpp(12) : error C2143: syntax error : missing ';' before 'return'", Ms,
                  "main.cpp", 12, 1, lkError, "C2143: syntax error : missing ';' before 'return'"},
        TLineCase{"1>main.cpp(12,5): error C2065: 'foo': undeclared identifier", Ms, "main.cpp", 12,
                  5, lkError, "C2065: 'foo': undeclared identifier"},
        TLineCase{"    Program.cs(10,17,10,20): error CS0103: The name 'x' does not exist in the "
                  "current context [C:\\src\\app.csproj]",
                  Ms, "Program.cs", 10, 17, lkError,
                  "CS0103: The name 'x' does not exist in the current context "
                  "[C:\\src\\app.csproj]"},
        TLineCase{"main.cpp(20): note: see declaration of 'foo'", Ms, "main.cpp", 20, 1, lkNote,
                  "see declaration of 'foo'"},
        // Test runners built with Microsoft's compiler: GoogleTest, Boost.Test.
        TLineCase{"foo_test.cpp(42): error: Value of: Sum(1, 2)", Ms, "foo_test.cpp", 42, 1,
                  lkError, "Value of: Sum(1, 2)"},
        TLineCase{"suite.cpp(12): error: in \"calc/add\": check a == b has failed [1 != 2]", Ms,
                  "suite.cpp", 12, 1, lkError, "in \"calc/add\": check a == b has failed [1 != 2]"},
        TLineCase{"LINK : fatal error LNK1104: cannot open file 'x.lib'", None},
        TLineCase{"main.cpp(12): the build went on", None}));

INSTANTIATE_TEST_SUITE_P(
    GnuTools, ToolLines,
    testing::Values(
        TLineCase{"main.c:12:5: error: 'foo' undeclared (first use in this function)", Gnu,
                  "main.c", 12, 5, lkError, "'foo' undeclared (first use in this function)"},
        TLineCase{"main.c:14:9: warning: unused variable 'x' [-Wunused-variable]", Gnu, "main.c",
                  14, 9, lkWarning, "unused variable 'x' [-Wunused-variable]"},
        TLineCase{"main.c:3:10: fatal error: missing.h: No such file or directory", Gnu, "main.c",
                  3, 10, lkFatal, "missing.h: No such file or directory"},
        TLineCase{"main.c:20:1: note: declared here", Gnu, "main.c", 20, 1, lkNote,
                  "declared here"},
        TLineCase{"C:\\src\\main.c:12:5: error: expected ';' before 'return'", Gnu,
                  "C:\\src\\main.c", 12, 5, lkError, "expected ';' before 'return'"},
        TLineCase{"../src/util.c:7: warning: implicit declaration of function 'g'", Grep,
                  "../src/util.c", 7, 1, lkWarning, "implicit declaration of function 'g'"},
        // GoogleTest's failure line.
        TLineCase{"../tests/foo_test.cpp:42: Failure", Grep, "../tests/foo_test.cpp", 42, 1,
                  lkError, "Failure"},
        // Lines that hold no place, or a place of something else.
        TLineCase{"main.c: In function 'main':", None},
        TLineCase{"make: *** [Makefile:12: all] Error 1", None},
        TLineCase{"/usr/bin/ld: main.o: in function `main':", None},
        // Positions out of the record's range: lines from 1, columns within 16 bits.
        TLineCase{"a.c:0:0: warning: empty file", Gnu, "a.c", 1, 1, lkWarning, "empty file"},
        TLineCase{"a.c:3:40000: error: long line", Gnu, "a.c", 3, 32767, lkError, "long line"},
        TLineCase{"a.c:2147483647:1: error: x", Gnu, "a.c", 2147483647, 1, lkError, "x"}));

INSTANTIATE_TEST_SUITE_P(
    Grep, ToolLines,
    testing::Values(
        TLineCase{"Unit1.pas:29:  TForm1 = class(TForm)", Grep, "Unit1.pas", 29, 1, lkInfo,
                  "TForm1 = class(TForm)"},
        TLineCase{"src/Unit1.pas:118:procedure TForm1.FormCreate(Sender: TObject);", Grep,
                  "src/Unit1.pas", 118, 1, lkInfo, "procedure TForm1.FormCreate(Sender: TObject);"},
        TLineCase{"C:\\src\\Unit1.pas:3:{ A small to-do list editor }", Grep, "C:\\src\\Unit1.pas",
                  3, 1, lkInfo, "{ A small to-do list editor }"},
        // A matched text that begins with digits and colons is not a column...
        TLineCase{"notes.txt:40:10:30 meeting", Grep, "notes.txt", 40, 1, lkInfo,
                  "10:30 meeting"},
        // ... nor a compiler's line inside it a location of its own.
        TLineCase{"log.txt:3:Unit2.pas(12) Error: E2003 Undeclared identifier: 'X'", Grep,
                  "log.txt", 3, 1, lkInfo, "Unit2.pas(12) Error: E2003 Undeclared identifier: 'X'"},
        TLineCase{"log.txt:4:[Error] Unit2.pas(12): Undeclared identifier", Grep, "log.txt", 4, 1,
                  lkInfo, "[Error] Unit2.pas(12): Undeclared identifier"},
        // grep -n of one file leaves the name out; context lines use '-'.
        TLineCase{"29:  TForm1 = class(TForm)", None},
        TLineCase{"Unit1.pas-28-type", None},
        TLineCase{"Unit1.pas:3", None}));

// Lines that only look like locations: each case pins one of the checks.
INSTANTIATE_TEST_SUITE_P(
    Guards, ToolLines,
    testing::Values(
        TLineCase{"Unit1.pas (12) Error: x", None},  // a name ends in no blank
        TLineCase{"a*.c:1:2: error: x", None},        // nor holds a '*'
        TLineCase{"Unit*.pas(3) Error: x", None},
        // A colon after a letter at index 1 is a drive's, after a digit it ends the name.
        TLineCase{"1:2:3: x", Gnu, "1", 2, 3, lkInfo, "x"},
        TLineCase{"a.pas(1,2,3) Error: x", None},      // two or four numbers, not three
        TLineCase{"a.cpp(1): error", None},            // a Microsoft kind has a code or text after it
        TLineCase{"[] a.pas(1): x", None},             // a message-view bracket has words
        TLineCase{"1>   main.cpp(12,5): error C2065: x", Ms, "main.cpp", 12, 5, lkError,
                  "C2065: x"}));

// Numbers past what the record holds: the line is refused with a note, not
// read another way.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ToolLines,
    testing::Values(
        TLineCase{"a.c:2147483648:1: error: x", None, "", 0, 0, lkInfo, "",
                  "1: the line number 2147483648 is out of range"},
        TLineCase{"Unit1.pas:12:99999999999: error: x", None, "", 0, 0, lkInfo, "",
                  "1: the column number 99999999999 is out of range"},
        TLineCase{"Unit1.pas(99999999999999999999999) Error: x", None, "", 0, 0, lkInfo, "",
                  "the line number 99999999999999999999999 is out of range"},
        TLineCase{"main.cpp(12,2147483648): error C2065: x", None, "", 0, 0, lkInfo, "",
                  "the column number 2147483648"},
        TLineCase{"a.c:1\na.c:2\nfile.py:4294967296:text", None, "", 0, 0, lkInfo, "",
                  "3: the line number 4294967296"},
        TLineCase{"  File \"x.py\", line 2147483648, in f\nE: x", None, "", 0, 0, lkInfo, "",
                  "1: the line number"},
        // A number that is the text of a grep match is no position.
        TLineCase{"notes.txt:40:99999999999 is a big number", Grep, "notes.txt", 40, 1, lkInfo,
                  "99999999999 is a big number"}));

// Colours and other terminal sequences are removed before the line is read.
INSTANTIATE_TEST_SUITE_P(
    Escapes, ToolLines,
    testing::Values(
        // gcc -fdiagnostics-color=always
        TLineCase{"\x1b[01m\x1b[Kmain.c:6:16:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[K"
                  "'missing' undeclared",
                  Gnu, "main.c", 6, 16, lkError, "'missing' undeclared"},
        // An OSC 8 hyperlink keeps its text, ended by ST or by BEL.
        TLineCase{"\x1b]8;;file:///x/a.c\x1b\\a.c\x1b]8;;\x1b\\:3:4: error: x", Gnu, "a.c", 3, 4,
                  lkError, "x"},
        TLineCase{"\x1b]8;id=1;file:///x/a.c\x07" "a.c\x1b]8;;\x07:3:4: warning: x", Gnu, "a.c", 3,
                  4, lkWarning, "x"},
        // A window title (OSC 0), a character set (ESC ( B), a cursor save (ESC 7), a CSI
        // with an intermediate byte, a device control string.
        TLineCase{"\x1b]0;make\x07\x1b(Ba.c\x1b" "7:3:\x1b[1 qb\x1bP1$r\x1b\\c", Grep, "a.c",
                  3, 1, lkInfo, "bc"},
        // A sequence cut short by a byte that cannot be in it: that byte is text.
        TLineCase{"\x1b[31\x01x\na.c:1:2: error: \x1b[", Gnu, "a.c", 1, 2, lkError, "error: "},
        // A sequence left open at the end of a line ends there.
        TLineCase{"\x1b]8;;file:///never/closed\na.c:1:2: error: x", Gnu, "a.c", 1, 2,
                  lkError, "x"}));

INSTANTIATE_TEST_SUITE_P(
    Rust, ToolLines,
    testing::Values(
        TLineCase{"error[E0425]: cannot find value `x` in this scope\n --> src/main.rs:6:28",
                  "rustc", "src/main.rs", 6, 28, lkError,
                  "E0425: cannot find value `x` in this scope"},
        TLineCase{"warning: unused variable: `y`\n --> src/main.rs:2:9\n  |", "rustc",
                  "src/main.rs", 2, 9, lkWarning, "unused variable: `y`"},
        TLineCase{"note: the lint level is defined here\n   --> C:\\src\\lib.rs:1:9", "rustc",
                  "C:\\src\\lib.rs", 1, 9, lkNote, "the lint level is defined here"},
        // A place in another file of the same diagnostic is a note.
        TLineCase{"error[E0308]: mismatched types\n  ::: src/other.rs:3:1", "rustc",
                  "src/other.rs", 3, 1, lkNote, "E0308: mismatched types"},
        // An arrow after a blank line belongs to no diagnostic.
        TLineCase{"error: x\n\n --> src/main.rs:6:28", "rustc", "src/main.rs", 6, 28, lkInfo,
                  ""},
        // cargo --message-format=short
        TLineCase{"src/main.rs:4:20: error[E0425]: cannot find value `missing` in this scope",
                  Gnu, "src/main.rs", 4, 20, lkError,
                  "E0425: cannot find value `missing` in this scope"},
        TLineCase{"src/main.rs:4:20: warning[unused]x", Gnu, "src/main.rs", 4, 20, lkInfo,
                  "warning[unused]x"},
        TLineCase{"error: could not compile `demo` (bin \"demo\") due to 2 previous errors",
                  None}));

INSTANTIATE_TEST_SUITE_P(
    Python, ToolLines,
    testing::Values(
        // The innermost frame, the last, is the error; the exception is its text.
        TLineCase{"Traceback (most recent call last):\n"
                  "  File \"/x/tb.py\", line 2, in ratio\n"
                  "    return a / b\n"
                  "           ~~^~~\n"
                  "ZeroDivisionError: division by zero",
                  "Python traceback", "/x/tb.py", 2, 1, lkError,
                  "ZeroDivisionError: division by zero"},
        TLineCase{"  File \"C:\\src\\bad.py\", line 1\n    def broken(:\n"
                  "               ^\nSyntaxError: invalid syntax",
                  "Python traceback", "C:\\src\\bad.py", 1, 1, lkError,
                  "SyntaxError: invalid syntax"},
        // A traceback cut short: its last frame is still the error.
        TLineCase{"  File \"x.py\", line 3, in f", "Python traceback", "x.py", 3, 1, lkError,
                  "in f"},
        TLineCase{"  File \"<frozen runpy>\", line 198, in _run_module_as_main\nE: x", None},
        // pytest's places: an exception is an error, a frame of the call info.
        TLineCase{"test_calc.py:10: AssertionError", Grep, "test_calc.py", 10, 1, lkError,
                  "AssertionError"},
        TLineCase{"calc.py:3: ValueError: bad value", Grep, "calc.py", 3, 1, lkError,
                  "ValueError: bad value"},
        TLineCase{"test_calc.py:14: in test_check", Grep, "test_calc.py", 14, 1, lkInfo,
                  "in test_check"},
        TLineCase{"/x/w.py:3: DeprecationWarning: old", Grep, "/x/w.py", 3, 1, lkWarning,
                  "DeprecationWarning: old"}));

INSTANTIATE_TEST_SUITE_P(
    StackTraces, ToolLines,
    testing::Values(
        // Node: the first frame of a stack is the error, with the line before it.
        TLineCase{"Error: nothing to parse\n    at parse (/x/app.js:2:20)", "Node stack trace",
                  "/x/app.js", 2, 20, lkError, "Error: nothing to parse"},
        TLineCase{"TypeError: x is not a function\n    at C:\\src\\app.js:6:19",
                  "Node stack trace", "C:\\src\\app.js", 6, 19, lkError,
                  "TypeError: x is not a function"},
        TLineCase{"Error: x\n    at Module._compile (node:internal/modules/cjs/loader:1521:14)\n"
                  "    at Array.forEach (<anonymous>)",
                  None},
        TLineCase{"Error: x\n    at async f (file:///home/u/app.mjs:3:9)", "Node stack trace",
                  "/home/u/app.mjs", 3, 9, lkError, "Error: x"},
        TLineCase{"Error: x\n    at f (file:///C:/src/app.mjs:3:9)", "Node stack trace",
                  "C:/src/app.mjs", 3, 9, lkError, "Error: x"},
        // Java: the file below its package's folder.
        TLineCase{"Exception in thread \"main\" java.lang.IllegalStateException: negative\n"
                  "\tat pkg.sub.Main.check(Main.java:5)",
                  "Java stack trace", "pkg/sub/Main.java", 5, 1, lkError,
                  "Exception in thread \"main\" java.lang.IllegalStateException: negative"},
        TLineCase{"Caused by: java.io.IOException: gone\n"
                  "\tat java.base/java.io.File.open(File.java:7)",
                  "Java stack trace", "java/io/File.java", 7, 1, lkError,
                  "Caused by: java.io.IOException: gone"},
        TLineCase{"x\n\tat Main$Inner.run(Main.java:12)", "Java stack trace", "Main.java", 12,
                  1, lkError, "x"},
        TLineCase{"x\n\tat java.lang.Thread.run(Native Method)\n\t... 3 more", None}));

INSTANTIATE_TEST_SUITE_P(
    Go, ToolLines,
    testing::Values(
        // go test: below "--- FAIL:" a test's lines are errors.
        TLineCase{"--- FAIL: TestAdd (0.00s)\n    calc_test.go:7: Add(1, 2) = 4, want 3", "go test",
                  "calc_test.go", 7, 1, lkError, "Add(1, 2) = 4, want 3"},
        TLineCase{"--- FAIL: TestAll (0.00s)\n    --- FAIL: TestAll/zero (0.00s)\n"
                  "        calc_test.go:13: got 1",
                  "go test", "calc_test.go", 13, 1, lkError, "got 1"},
        TLineCase{"--- PASS: TestAdd (0.00s)\n    calc_test.go:7: logged", Grep, "calc_test.go", 7,
                  1, lkInfo, "logged"},
        TLineCase{"--- FAIL: TestAdd (0.00s)\nFAIL\n    calc_test.go:7: later", Grep,
                  "calc_test.go", 7, 1, lkInfo, "later"},
        // A panic: the first frame of the goroutine is the error.
        TLineCase{"panic: runtime error: index out of range [5] with length 3\n\n"
                  "goroutine 1 [running]:\nmain.pick(...)\n\t/x/main.go:4",
                  "Go panic", "/x/main.go", 4, 1, lkError,
                  "panic: runtime error: index out of range [5] with length 3"},
        TLineCase{"goroutine 7 [chan receive]:\nmain.worker()\n\tC:/src/main.go:20 +0x1d",
                  "Go panic", "C:/src/main.go", 20, 1, lkNote, "main.worker()"},
        TLineCase{"\t/x/main.go:4", None}));

INSTANTIATE_TEST_SUITE_P(
    Linters, ToolLines,
    testing::Values(
        // eslint's stylish output: the file alone on its line, then its problems.
        TLineCase{"/x/src/app.js\n  3:7  error  'x' is not defined  no-undef", "eslint stylish",
                  "/x/src/app.js", 3, 7, lkError, "'x' is not defined  no-undef"},
        TLineCase{"  3:7  error  'x' is not defined  no-undef", None},
        // ShellCheck: the column is where its marker points.
        TLineCase{"In deploy.sh line 3:\nfor f in $(ls *.txt); do\n"
                  "         ^---------^ SC2045 (error): Iterating over ls output is fragile.",
                  "ShellCheck", "deploy.sh", 3, 10, lkError,
                  "SC2045: Iterating over ls output is fragile."},
        TLineCase{"In C:\\a b\\x.sh line 12:\ncp $f .\n   ^-- SC2086 (info): Double quote.",
                  "ShellCheck", "C:\\a b\\x.sh", 12, 4, lkNote, "SC2086: Double quote."},
        TLineCase{"In x.sh line 1:\nx\n^-- SC2148 (style): Add a shebang.", "ShellCheck", "x.sh",
                  1, 1, lkHint, "SC2148: Add a shebang."},
        TLineCase{"   ^-- SC2086 (info): Double quote.", None},
        // cppcheck's severities.
        TLineCase{"buffer.c:13:22: style: Unsigned expression [unsignedPositive]", Gnu,
                  "buffer.c", 13, 22, lkHint, "Unsigned expression [unsignedPositive]"},
        TLineCase{"a.cpp:4:9: performance: Function parameter 's' should be passed by const "
                  "reference. [passedByValue]",
                  Gnu, "a.cpp", 4, 9, lkHint,
                  "Function parameter 's' should be passed by const reference. [passedByValue]"},
        TLineCase{"a.c:2:1: portability: Non reentrant function 'ctime' called.", Gnu, "a.c", 2,
                  1, lkHint, "Non reentrant function 'ctime' called."},
        TLineCase{"nofile:0:0: information: Cppcheck cannot find all the include files", Gnu,
                  "nofile", 1, 1, lkNote, "Cppcheck cannot find all the include files"},
        // pylint counts columns from 0 and states the kind in its message's letter.
        TLineCase{"shapes.py:5:19: E0602: Undefined variable 'heigth' (undefined-variable)",
                  "pylint", "shapes.py", 5, 20, lkError,
                  "E0602: Undefined variable 'heigth' (undefined-variable)"},
        TLineCase{"shapes.py:1:0: C0114: Missing module docstring", "pylint", "shapes.py", 1, 1,
                  lkHint, "C0114: Missing module docstring"},
        TLineCase{"shapes.py:9:0: W0311: Bad indentation.", "pylint", "shapes.py", 9, 1,
                  lkWarning, "W0311: Bad indentation."},
        // flake8 counts from 1 and states no kind.
        TLineCase{"shapes.py:5:20: F821 undefined name 'heigth'", Gnu, "shapes.py", 5, 20, lkInfo,
                  "F821 undefined name 'heigth'"},
        // mypy
        TLineCase{"typed.py:5: error: Incompatible types in assignment  [assignment]", Grep,
                  "typed.py", 5, 1, lkError, "Incompatible types in assignment  [assignment]"},
        // TypeScript's --pretty (without it, the Microsoft form).
        TLineCase{"\x1b[96mapp.ts\x1b[0m:\x1b[93m5\x1b[0m:\x1b[93m7\x1b[0m - \x1b[91merror"
                  "\x1b[0m\x1b[90m TS2322: \x1b[0mType 'string' is not assignable.",
                  "TypeScript --pretty", "app.ts", 5, 7, lkError,
                  "TS2322: Type 'string' is not assignable."},
        TLineCase{"app.ts(5,7): error TS2322: Type 'string' is not assignable.", Ms, "app.ts", 5,
                  7, lkError, "TS2322: Type 'string' is not assignable."},
        TLineCase{"list.txt:3:5 - item", Grep, "list.txt", 3, 1, lkInfo, "5 - item"}));

INSTANTIATE_TEST_SUITE_P(
    SearchColumns, ToolLines,
    testing::Values(
        // rg --vimgrep, ag --vimgrep, git grep --column: the column before the text.
        TLineCase{"./notes.txt:3:1:TODO: write the minutes", Columns, "./notes.txt", 3, 1, lkInfo,
                  "TODO: write the minutes"},
        TLineCase{"todo.pas:3:3:{ TODO: the list }", Columns, "todo.pas", 3, 3, lkInfo,
                  "{ TODO: the list }"},
        // A text that begins with a digit: as the search result before it, grep when none.
        TLineCase{"notes.txt:40:10:30 meeting", Grep, "notes.txt", 40, 1, lkInfo,
                  "10:30 meeting"},
        TLineCase{"a.txt:1:TODO\nnotes.txt:40:10:30 meeting", Grep, "notes.txt", 40, 1, lkInfo,
                  "10:30 meeting"},
        TLineCase{"a.txt:1:5:x = 1\nnotes.txt:2:1:10:30 meeting", Columns, "notes.txt", 2, 1,
                  lkInfo, "10:30 meeting"},
        // A compiler's line between them decides nothing.
        TLineCase{"a.txt:1:5:x = 1\nmain.c:3:4: error: y\nlog.txt:7:12:00 started", Columns,
                  "log.txt", 7, 12, lkInfo, "00 started"}));

INSTANTIATE_TEST_SUITE_P(
    LinkerAndMake, ToolLines,
    testing::Values(
        TLineCase{"/usr/bin/ld: /x/main.c:6: undefined reference to `twice'", "GNU linker",
                  "/x/main.c", 6, 1, lkError, "undefined reference to `twice'"},
        TLineCase{"C:\\mingw\\bin\\ld.exe: main.c:6: undefined reference to `twice'",
                  "GNU linker", "main.c", 6, 1, lkError, "undefined reference to `twice'"},
        TLineCase{"main.c:6: undefined reference to `twice'", "GNU linker", "main.c", 6, 1, lkError,
                  "undefined reference to `twice'"},
        TLineCase{"/usr/bin/ld: main.o: in function `main':", None},
        TLineCase{"main.c:(.text+0x9): undefined reference to `twice'", None},
        TLineCase{"collect2: error: ld returned 1 exit status", None},
        // make's own errors: "Stop." ends the build.
        TLineCase{"Makefile:3: *** missing separator.  Stop.", Grep, "Makefile", 3, 1, lkFatal,
                  "missing separator.  Stop."},
        TLineCase{"rules.mk:9: *** recipe failed", Grep, "rules.mk", 9, 1, lkError,
                  "recipe failed"},
        // gcc's include chain: a note at each place of it.
        TLineCase{"In file included from /x/config.h:1:", "GNU include chain", "/x/config.h", 1,
                  1, lkNote, "In file included from"},
        TLineCase{"In file included from a.c:1:10:", "GNU include chain", "a.c", 1, 10, lkNote,
                  "In file included from"},
        TLineCase{"In file included from x", None}));

// Names that the lines before complete: make's directory, fpc's unit folders.
INSTANTIATE_TEST_SUITE_P(
    Context, ToolLines,
    testing::Values(
        TLineCase{"make[1]: Entering directory '/x/sub'\ncalc.c:3:12: error: y", Gnu,
                  "/x/sub/calc.c", 3, 12, lkError, "y"},
        TLineCase{"make: Entering directory `C:\\src'\nsub\\a.c:1:2: error: y", Gnu,
                  "C:\\src\\sub\\a.c", 1, 2, lkError, "y"},
        TLineCase{"ninja: Entering directory `build/'\n../a.c:1:2: error: y", Gnu,
                  "build/../a.c", 1, 2, lkError, "y"},
        TLineCase{"make[1]: Entering directory '/x/sub'\n/abs/a.c:1:2: error: y", Gnu,
                  "/abs/a.c", 1, 2, lkError, "y"},
        TLineCase{"make[1]: Entering directory '/x/sub'\nmake[1]: Leaving directory '/x/sub'\n"
                  "a.c:1:2: error: y",
                  Gnu, "a.c", 1, 2, lkError, "y"},
        TLineCase{"make[1]: Entering directory '/x'\nmake[2]: Entering directory '/x/in'\n"
                  "make[2]: Leaving directory '/x/in'\na.c:1:2: error: y",
                  Gnu, "/x/a.c", 1, 2, lkError, "y"},
        TLineCase{"remake: Entering directory '/x'\nmake[1]x: Entering directory '/y'\n"
                  "a.c:1:2: error: y",
                  Gnu, "/x/a.c", 1, 2, lkError, "y"},
        TLineCase{"Compiling ./lib/helpers.pas\nhelpers.pas(14,21) Warning: x", Pascal,
                  "./lib/helpers.pas", 14, 21, lkWarning, "x"},
        TLineCase{"Compiling C:\\src\\Lib\\Helpers.pas\nHELPERS.PAS(2) Error: x", Pascal,
                  "C:\\src\\Lib\\Helpers.pas", 2, 1, lkError, "x"},
        TLineCase{"Compiling lib/a/util.pas\nCompiling lib/b/util.pas\nutil.pas(2) Error: x",
                  Pascal, "lib/b/util.pas", 2, 1, lkError, "x"},
        TLineCase{"Compiling ./lib/helpers.pas\nhelpers.pas:14: text", Grep, "helpers.pas", 14, 1,
                  lkInfo, "text"}));

TEST(ToolOutput, LocationsInOrderWithTheirIndex) {
  std::string Text =
      "Borland Delphi Version 15.0\r\n"
      "Unit1.pas(41) Warning: Variable 'I' might not have been initialized\r\n"
      "Unit1.pas(300)\r\n"
      "Unit1.pas(40,3) Error: Undeclared identifier: 'Foo'\r\n"
      "\r\n"
      "main.c:12:5: error: 'foo' undeclared\n"
      "Unit1.pas:29:no line break at the end";
  std::vector<TVXToolLocation> Found = ParseToolOutput(Text);
  ASSERT_EQ(Found.size(), 4u);
  for (size_t I = 0; I < Found.size(); ++I) EXPECT_EQ(Found[I].Index, I);
  EXPECT_EQ(Found[0].Line, 41);
  EXPECT_EQ(Found[1].Text, "Undeclared identifier: 'Foo'");  // no CR left
  EXPECT_EQ(Found[2].FileName, "main.c");
  EXPECT_EQ(Found[3].Text, "no line break at the end");
  EXPECT_TRUE(ParseToolOutput("").empty());
  EXPECT_TRUE(ParseToolOutput("\n\n\r\n").empty());
}

std::string Describe(const TVXToolLocation& L) {
  return std::to_string(L.Index) + " " + L.FileName + ":" + std::to_string(L.Line) + ":" +
         std::to_string(L.Column) + " " + KindName(L.Kind) + " " + L.Text + " [" + L.Format + "]";
}

// "FILE:LINE:COLUMN kind" of each location, as --list shows them.
std::vector<std::string> Places(const std::vector<TVXToolLocation>& Found) {
  std::vector<std::string> P;
  for (const TVXToolLocation& L : Found)
    P.push_back(L.FileName + ":" + std::to_string(L.Line) + ":" + std::to_string(L.Column) + " " +
                KindName(L.Kind));
  return P;
}

using TPlaces = std::vector<std::string>;

// The lines that give several locations, or whose kind depends on what comes
// after them.
TEST(ToolOutput, MultiLineLocations) {
  // gcc's include chain, then the error in the included file.
  EXPECT_EQ(Places(ParseToolOutput("In file included from config.h:1,\n"
                                   "                 from main.c:1:\n"
                                   "limits.h:2:32: error: expected ';'\n")),
            (TPlaces{"config.h:1:1 note", "main.c:1:1 note", "limits.h:2:32 error"}));
  // A chain ends with its colon: a later "from" line is not part of it.
  EXPECT_EQ(Places(ParseToolOutput("In file included from a.h:1:\n   from b.h:2:\n")),
            (TPlaces{"a.h:1:1 note", "from b.h:2:1 info"}));
  // The linker's two places of a symbol defined twice.
  std::vector<TVXToolLocation> Twice = ParseToolOutput(
      "/usr/bin/ld: /x/b.c:1: multiple definition of `helper'; a.o:/x/a.c:1: first defined "
      "here\n"
      "C:\\bin\\ld.exe: C:\\x\\b.c:7: multiple definition of `f'; C:\\x\\a.o:C:\\x\\a.c:3: "
      "first defined here\n");
  EXPECT_EQ(Places(Twice), (TPlaces{"/x/b.c:1:1 error", "/x/a.c:1:1 note", "C:\\x\\b.c:7:1 error",
                                    "C:\\x\\a.c:3:1 note"}));
  EXPECT_EQ(Twice[0].Text, "multiple definition of `helper'");
  EXPECT_EQ(Twice[1].Text, "first defined here");
  // A traceback: the outer frames are notes, the innermost the error; the next traceback
  // starts afresh.
  std::vector<TVXToolLocation> Frames =
      ParseToolOutput("Traceback (most recent call last):\n"
                      "  File \"t.py\", line 9, in <module>\n    main()\n"
                      "  File \"t.py\", line 6, in report\n"
                      "  File \"t.py\", line 2, in ratio\n    return a / b\n"
                      "ZeroDivisionError: division by zero\n\n"
                      "During handling of the above exception, another exception occurred:\n\n"
                      "Traceback (most recent call last):\n"
                      "  File \"u.py\", line 4, in <module>\n"
                      "KeyError: 'x'\n");
  EXPECT_EQ(Places(Frames), (TPlaces{"t.py:9:1 note", "t.py:6:1 note", "t.py:2:1 error",
                                     "u.py:4:1 error"}));
  EXPECT_EQ(Frames[1].Text, "in report");
  EXPECT_EQ(Frames[2].Text, "ZeroDivisionError: division by zero");
  EXPECT_EQ(Frames[3].Text, "KeyError: 'x'");
  // A stack: its first location is the error, the frames after it notes; a second stack
  // ("Caused by:") starts again.
  std::vector<TVXToolLocation> Stack =
      ParseToolOutput("Error: boom\n    at Array.forEach (<anonymous>)\n"
                      "    at parse (/x/a.js:2:20)\n    at /x/a.js:6:19\n"
                      "java.lang.RuntimeException: outer\n\tat pkg.A.run(A.java:3)\n"
                      "\t... 2 more\n\tat pkg.A.main(A.java:9)\n"
                      "Caused by: java.io.IOException: inner\n\tat pkg.B.read(B.java:5)\n");
  EXPECT_EQ(Places(Stack), (TPlaces{"/x/a.js:2:20 error", "/x/a.js:6:19 note",
                                    "pkg/A.java:3:1 error", "pkg/A.java:9:1 note",
                                    "pkg/B.java:5:1 error"}));
  EXPECT_EQ(Stack[0].Text, "Error: boom");
  EXPECT_EQ(Stack[1].Text, "");
  EXPECT_EQ(Stack[3].Text, "pkg.A.main");
  // eslint: each problem of a file, until the next file.
  EXPECT_EQ(Places(ParseToolOutput("\n/x/a.js\n  1:7  error  x  r\n  5:12  warning  y  r\n\n"
                                   "/x/b.js\n  2:1  error  z  r\n\n  9:9  error  w  r\n")),
            (TPlaces{"/x/a.js:1:7 error", "/x/a.js:5:12 warning", "/x/b.js:2:1 error"}));
  // ShellCheck: each marker below a line.
  EXPECT_EQ(Places(ParseToolOutput("In x.sh line 6:\nif [ $c == 1 ]; then\n"
                                   "     ^-- SC2154 (warning): c is not assigned.\n"
                                   "     ^-- SC2086 (info): Double quote.\n"
                                   "          ^-- SC3014 (warning): == is undefined.\n")),
            (TPlaces{"x.sh:6:6 warning", "x.sh:6:6 note", "x.sh:6:11 warning"}));
}

// Bytes as UTF-16 LE or BE of the ASCII and BMP text in Text.
std::string Utf16(const std::u16string& Text, bool BigEndian) {
  std::string S = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t C : Text) {
    char Hi = static_cast<char>(C >> 8), Lo = static_cast<char>(C & 0xFF);
    S += BigEndian ? Hi : Lo;
    S += BigEndian ? Lo : Hi;
  }
  return S;
}

// Whatever the sizes of the blocks, the same locations, notes and encoding.
void ExpectSameInBlocks(const std::string& Text, const std::vector<std::string>& Want,
                        bool Utf8) {
  for (size_t Block : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, Text.size() + 1}) {
    std::vector<std::string> Got;
    TVXToolOutputReader R([&](const TVXToolLocation& L) { Got.push_back(Describe(L)); });
    for (size_t P = 0; P < Text.size(); P += Block)
      R.Feed(Text.data() + P, std::min(Block, Text.size() - P));
    R.Finish();
    EXPECT_EQ(Got, Want) << "blocks of " << Block;
    EXPECT_EQ(R.Utf8(), Utf8) << "blocks of " << Block;
  }
}

TEST(ToolOutputReader, ReadsUnicodeListings) {
  // "ü" (U+00FC), "€" (U+20AC) and a character beyond 16 bits (U+1F600, a surrogate pair).
  const std::u16string Text =
      u"\x00FC.pas(3,5) Error: \x20AC \xD83D\xDE00\r\nmain.c:1:2: error: x\r\nend:7:y";
  const std::vector<std::string> Want = {
      "0 \xC3\xBC.pas:3:5 error \xE2\x82\xAC \xF0\x9F\x98\x80 [Pascal compiler]",
      "1 main.c:1:2 error x [GNU]", "2 end:7:1 info y [GNU without column, or grep -n]"};
  ExpectSameInBlocks(Utf16(Text, false), Want, true);
  ExpectSameInBlocks(Utf16(Text, true), Want, true);
  ExpectSameInBlocks("\xEF\xBB\xBF\xC3\xBC.pas(3,5) Error: \xE2\x82\xAC \xF0\x9F\x98\x80\r\n"
                     "main.c:1:2: error: x\nend:7:y",
                     Want, true);
  // Without a mark the bytes are the tool's own, in its code page; a first name that begins
  // like a mark is read as it is.
  ExpectSameInBlocks("\xFC.pas(3) Error: x", {"0 \xFC.pas:3:1 error x [Pascal compiler]"}, false);
  ExpectSameInBlocks("\xEF\xBB.pas(3) Error: x", {"0 \xEF\xBB.pas:3:1 error x [Pascal compiler]"},
                     false);
  ExpectSameInBlocks("\xFF", {}, false);
  // A lone surrogate, and a unit cut short at the end, become U+FFFD.
  ExpectSameInBlocks(Utf16(u"a\xDC00.c:1:2: error: \xD800x", false) + "b",
                     {"0 a\xEF\xBF\xBD.c:1:2 error \xEF\xBF\xBDx\xEF\xBF\xBD [GNU]"}, true);
}

// A line without a break is read up to LineMax bytes and the rest skipped:
// 100 MB of it is read in the memory of one line.
TEST(ToolOutputReader, BoundsALine) {
  std::vector<TVXToolLocation> Found;
  std::vector<std::string> Notes;
  TVXToolOutputReader R([&](const TVXToolLocation& L) { Found.push_back(L); },
                        [&](uint64_t Line, const std::string& Note) {
                          Notes.push_back(std::to_string(Line) + ": " + Note);
                        });
  std::string Start = "a.c:1:2: error: ", Block(1 << 20, 'x');
  R.Feed(Start.data(), Start.size());
  for (int I = 0; I < 100; ++I) R.Feed(Block.data(), Block.size());
  std::string Next = "\nb.c:3:4: error: y\n";
  R.Feed(Next.data(), Next.size());
  R.Finish();
  ASSERT_EQ(Found.size(), 2u);
  EXPECT_EQ(Found[0].FileName, "a.c");
  EXPECT_EQ(Found[0].Text.size(), TVXToolOutputReader::LineMax - Start.size());
  EXPECT_EQ(Found[1].FileName, "b.c");
  EXPECT_EQ(Notes, (std::vector<std::string>{"1: longer than 65536 bytes: read up to there"}));
  EXPECT_EQ(R.LineEnd(), Start.size() + 100 * Block.size() + Next.size());
}

// What the reader keeps of make's directories and fpc's names stays within
// its bounds, whatever the output; past them it says so and reads names as
// written.
TEST(ToolOutputReader, BoundsWhatItKeeps) {
  std::string Text;
  for (int I = 0; I < 1000; ++I)
    Text += "make[" + std::to_string(I) + "]: Entering directory '/d" + std::to_string(I) + "'\n";
  Text += "a.c:1:2: error: deep\n";
  for (int I = 0; I < 1000 - 32; ++I) Text += "make: Leaving directory '/d'\n";
  Text += "b.c:1:2: error: inside the 32nd\n";
  Text += "make: Leaving directory '/d'\nc.c:1:2: error: inside the 31st\n";
  Text += "make: Entering directory '/" + std::string(TVXToolOutputReader::HeldMax, 'x') + "'\n";
  Text += "d.c:1:2: error: below a name too long\n";
  for (int I = 0; I < 1000; ++I) Text += "Compiling lib/u" + std::to_string(I) + ".pas\n";
  Text += "u999.pas(1) Error: kept\nu0.pas(1) Error: forgotten\n";
  std::vector<TVXToolLocation> Found;
  std::vector<std::string> Notes, States;
  TVXToolOutputReader R(
      [&](const TVXToolLocation& L) {
        Found.push_back(L);
        States.push_back(R.SaveState());
      },
      [&](uint64_t, const std::string& Note) { Notes.push_back(Note); });
  R.Feed(Text.data(), Text.size());
  R.Finish();
  EXPECT_EQ(Places(Found), (TPlaces{"a.c:1:2 error", "/d31/b.c:1:2 error", "/d30/c.c:1:2 error",
                                    "d.c:1:2 error", "lib/u999.pas:1:1 error", "u0.pas:1:1 error"}));
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_NE(Notes[0].find("more than 32 deep"), std::string::npos) << Notes[0];
  EXPECT_NE(Notes[1].find("not kept"), std::string::npos) << Notes[1];
  // 32 directories and 64 names of at most HeldMax bytes, escaped: the state's bound.
  size_t Bound = (TVXToolOutputReader::DirsMax + TVXToolOutputReader::UnitsMax + 8) * 3 *
                 TVXToolOutputReader::HeldMax;
  for (const std::string& S : States) EXPECT_LT(S.size(), Bound);
}

const char ReaderText[] =
    "Unit1.pas(41) Warning: Variable 'I' might not have been initialized\r\n"
    "main.c:12:5: error: 'foo' undeclared\n"
    "noise\r\n"
    "Unit1.pas(40,3) Error: Undeclared identifier: 'Foo'\r\n"
    "Unit1.pas:29:no line break at the end";

// The reader finds the same, numbered the same, whatever the sizes of the
// blocks it is fed in; and a state saved from the sink resumes after the line
// that completed the location: a second reader fed only the rest finds the
// rest.
void ExpectBlocksAndResumes(const std::string& Text) {
  std::vector<std::string> Whole;
  std::vector<std::pair<uint64_t, std::string>> States;
  TVXToolOutputReader R([&](const TVXToolLocation& L) {
    Whole.push_back(Describe(L));
    States.emplace_back(R.LineEnd(), R.SaveState());
  });
  R.Feed(Text.data(), Text.size());
  R.Finish();
  for (size_t Block : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}}) {
    std::vector<std::string> Got;
    TVXToolOutputReader B([&](const TVXToolLocation& L) { Got.push_back(Describe(L)); });
    for (size_t P = 0; P < Text.size(); P += Block)
      B.Feed(Text.data() + P, std::min(Block, Text.size() - P));
    B.Finish();
    ASSERT_EQ(Got, Whole) << "blocks of " << Block;
  }
  {
    // Each line a block of its own, overwritten once it was fed: nothing of
    // a line is kept where the caller had it.
    std::vector<std::string> Got;
    TVXToolOutputReader B([&](const TVXToolLocation& L) { Got.push_back(Describe(L)); });
    std::string Block;
    for (size_t P = 0, End; P < Text.size(); P = End) {
      End = std::min(Text.find('\n', P), Text.size() - 1) + 1;
      Block.assign(Text, P, End - P);
      B.Feed(Block.data(), Block.size());
      Block.assign(Block.size(), '#');
    }
    B.Finish();
    ASSERT_EQ(Got, Whole) << "a line at a time";
  }
  for (size_t I = 0; I < States.size(); ++I) {
    std::vector<std::string> Got;
    TVXToolOutputReader Rest([&](const TVXToolLocation& L) { Got.push_back(Describe(L)); });
    ASSERT_TRUE(Rest.LoadState(States[I].second)) << States[I].second;
    for (char C : States[I].second) ASSERT_TRUE(C >= 0x20 && C < 0x7F) << States[I].second;
    ASSERT_LE(States[I].first, Text.size());
    Rest.Feed(Text.data() + States[I].first, Text.size() - States[I].first);
    Rest.Finish();
    ASSERT_EQ(Got, std::vector<std::string>(Whole.begin() + static_cast<std::ptrdiff_t>(I) + 1,
                                            Whole.end()))
        << "after " << Whole[I];
  }
}

TEST(ToolOutputReader, BlocksOfAnySizeAndResumes) {
  ExpectBlocksAndResumes(ReaderText);
  // The locations that the lines after complete, and those that share a line.
  ExpectBlocksAndResumes(
      "make[1]: Entering directory '/x/sub'\nCompiling ./lib/h.pas\nh.pas(3) Error: a\n"
      "  File \"t.py\", line 9, in <module>\n  File \"t.py\", line 2, in f\nKeyError: 'x'\n"
      "/usr/bin/ld: b.c:1: multiple definition of `f'; a.o:a.c:1: first defined here\n"
      "Error: boom\n    at parse (/x/a.js:2:20)\n    at /x/a.js:6:19\n"
      "error[E0425]: cannot find\n --> src/main.rs:4:20\n  ::: src/lib.rs:1:1\n"
      "In file included from a.h:1,\n     from m.c:2:\n"
      "/x/a.js\n  1:7  error  x  r\n  5:12  warning  y  r\n"
      "In x.sh line 6:\nif x\n     ^-- SC2154 (warning): c.\n     ^-- SC2086 (info): q.\n"
      "panic: boom\n\ngoroutine 1 [running]:\nmain.f()\n\t/x/m.go:4\nmain.main()\n\t/x/m.go:8\n"
      "--- FAIL: TestA (0.00s)\n    a_test.go:7: bad\n"
      "a.txt:1:5:x = 1\nnotes.txt:2:1:10:30 meeting\n"
      "make[1]: Leaving directory '/x/sub'\n  File \"last.py\", line 3, in g");
  std::string Utf16Text = Utf16(u"a.c:1:2: error: x\r\n\x00FC.c:3:4: error: y\r\nb.c:5:6: z", true);
  ExpectBlocksAndResumes(Utf16Text);
  ExpectBlocksAndResumes("\xEF\xBB\xBF" "a.c:1:2: error: x\n\xC3\xBC.c:3:4: error: y\n");
  TVXToolOutputReader Other([](const TVXToolLocation&) {});
  EXPECT_FALSE(Other.LoadState("not a state"));
  EXPECT_FALSE(Other.LoadState(""));
}

// A state file that was tampered with is refused as a whole.
TEST(ToolOutputReader, RefusesABrokenState) {
  std::string State;
  std::vector<std::string> Got;
  TVXToolOutputReader R([&](const TVXToolLocation& L) {
    if (State.empty()) State = R.SaveState();
    Got.push_back(Describe(L));
  });
  std::string Text = "make: Entering directory '/x'\na.c:1:2: error: x\nb.c:1:2: error: y\n";
  R.Feed(Text.data(), Text.size());
  R.Finish();
  TVXToolOutputReader Fresh([&](const TVXToolLocation& L) { Got.push_back(Describe(L)); });
  ASSERT_TRUE(Fresh.LoadState(State));
  for (size_t Cut = 0; Cut < State.size(); ++Cut)
    EXPECT_FALSE(Fresh.LoadState(State.substr(0, Cut))) << State.substr(0, Cut);
  EXPECT_FALSE(Fresh.LoadState(State + " 1"));
  std::string Huge = State;
  Huge.replace(Huge.find(' '), 1, " 99999999999999999999999");
  EXPECT_FALSE(Fresh.LoadState(Huge));
  // Still the state it was given last that it could read.
  Got.clear();
  std::string Rest = Text.substr(Text.find("b.c"));
  Fresh.Feed(Rest.data(), Rest.size());
  Fresh.Finish();
  EXPECT_EQ(Got, (std::vector<std::string>{"1 /x/b.c:1:2 error y [GNU]"}));
}

// Outputs stranger than any tool's: random pieces of the formats, escapes,
// long numbers and bytes of every value, read in random blocks. The reader
// keeps its promises on each: positions in range, the same locations in any
// blocks, and a resumed reader finding the rest.
TEST(ToolOutputReader, StrangeOutputs) {
  const std::string Long(300, 'n');
  const char* const Pieces[] = {
      "a.c", ":", "12", "5", "(", ")", ",", " ", "\t", "\n", "\r\n", "error", "Error", "warning",
      ": ", "[E1]", "\x1b[", "\x1b]8;;", "\x1b\\", "\x07", "\x1b", "m", "  File \"", "\", line ",
      ", in ", "    at ", "goroutine 1 [running]:\n", "\t", "panic: x\n", "--- FAIL: T\n",
      "In x.sh line 3:\n", "^-- SC1 (error): ", "In file included from ", "from ",
      "make: Entering directory '", "make: Leaving directory '", "'", "Compiling lib/",
      "--> ", "::: ", "99999999999", "2147483648", "0", "C:\\", "/x/", "\xFF", "\xFE", "\xEF",
      "\xBB\xBF", Long.c_str()};
  std::mt19937 Random(20260101);
  for (int Round = 0; Round < 300; ++Round) {
    std::string Text;
    if (Round % 5 == 0) Text = Round % 2 ? "\xFF\xFE" : "\xEF\xBB\xBF";
    size_t N = 1 + Random() % 200;
    for (size_t I = 0; I < N; ++I) {
      if (Random() % 8 == 0) Text += static_cast<char>(Random() % 256);
      else Text += Pieces[Random() % std::size(Pieces)];
    }
    std::vector<std::string> Whole;
    TVXToolOutputReader R([&](const TVXToolLocation& L) {
      EXPECT_FALSE(L.FileName.empty());
      EXPECT_GE(L.Line, 1);
      EXPECT_GE(L.Column, 1);
      EXPECT_LE(L.Column, 32767);
      EXPECT_LT(R.SaveState().size(), size_t{1} << 20);
      Whole.push_back(Describe(L));
    });
    for (size_t P = 0; P < Text.size();) {
      size_t Block = 1 + Random() % 40;
      R.Feed(Text.data() + P, std::min(Block, Text.size() - P));
      P += Block;
    }
    R.Finish();
    ExpectBlocksAndResumes(Text);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "in round " << Round;
      return;
    }
  }
}

TEST(ToolOutput, ErrorKinds) {
  EXPECT_TRUE(IsErrorKind(lkError));
  EXPECT_TRUE(IsErrorKind(lkFatal));
  for (TVXLocationKind K : {lkWarning, lkHint, lkNote, lkInfo}) EXPECT_FALSE(IsErrorKind(K));
}

// Real output of each tool (tests/fixtures/tooloutput, written by its
// generate.sh): each location the tool reported, and the one vxedit -q opens
// first.
struct TFixture {
  const char* File;
  TPlaces Want;
  size_t First;  // in Want, from 0
};

void PrintTo(const TFixture& F, std::ostream* Os) { *Os << F.File; }

std::string FixtureText(const std::string& Name) {
  std::ifstream In(std::string(VX_TOOL_OUTPUT) + Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

class RealOutput : public testing::TestWithParam<TFixture> {};

TEST_P(RealOutput, ListsEachLocationAndOpensTheFirstError) {
  const TFixture& F = GetParam();
  std::string Text = FixtureText(F.File);
  ASSERT_FALSE(Text.empty()) << F.File;
  std::vector<TVXToolLocation> Found;
  std::vector<std::string> Notes;
  TVXToolOutputReader R([&](const TVXToolLocation& L) { Found.push_back(L); },
                        [&](uint64_t, const std::string& N) { Notes.push_back(N); });
  R.Feed(Text.data(), Text.size());
  R.Finish();
  EXPECT_EQ(Places(Found), F.Want);
  EXPECT_EQ(Notes, std::vector<std::string>());
  TVXLocationChoice Choice{TVXListingOptions(), false};
  for (size_t I = 0; I < Found.size() && !Choice.Done(); ++I)
    Choice.Take(Found[I], Found[I].FileName);
  const TVXToolLocation* Pick = Choice.Chosen();
  ASSERT_NE(Pick, nullptr) << Choice.Why();
  EXPECT_EQ(Pick->Index, F.First);
  ExpectBlocksAndResumes(Text);
}

const char Tmp[] = "/tmp/vx-tool-output/";

std::string In(const char* Dir, const char* Name) { return std::string(Tmp) + Dir + "/" + Name; }

const TPlaces Gcc = {"config.h:1:1 note",   "main.c:1:1 note",     "limits.h:2:32 error",
                     "main.c:6:16 error",   "main.c:6:16 note",    "main.c:5:9 warning",
                     "main.c:7:1 warning"};
const TPlaces Fpc = {"./lib/helpers.pas:8:3 note", "prog.pas:7:11 error", "prog.pas:9:1 fatal"};
const TPlaces Search = {"notes.txt:2:1 info", "notes.txt:3:1 info", "todo.pas:3:3 info"};

INSTANTIATE_TEST_SUITE_P(
    Tools, RealOutput,
    testing::Values(
        TFixture{"gcc-color.txt", Gcc, 2},
        TFixture{"gcc-utf16le.txt", Gcc, 2},
        TFixture{"clang-color.txt",
                 {"main.c:1:1 note", "./config.h:1:1 note", "./limits.h:2:31 error",
                  "main.c:6:16 error"},
                 2},
        TFixture{"ld.txt",
                 {In("link", "b.c:1:1 error"), In("link", "a.c:1:1 note"),
                  In("link", "main.c:6:1 error")},
                 0},
        TFixture{"fpc.txt", Fpc, 1},
        TFixture{"fpc-utf16be.txt", Fpc, 1},
        TFixture{"fpc-utf8bom.txt", Fpc, 1},
        TFixture{"make-directories.txt",
                 {In("make/sub", "calc.c:3:12 error"), In("make/sub", "calc.c:3:12 note")}, 0},
        TFixture{"make-stop.txt", {"Makefile:3:1 fatal"}, 0},
        TFixture{"cargo-color.txt", {"src/main.rs:4:20 error", "src/main.rs:3:22 error"}, 0},
        TFixture{"cargo-short.txt", {"src/main.rs:4:20 error", "src/main.rs:3:22 error"}, 0},
        TFixture{"python-traceback.txt",
                 {In("python", "traceback_demo.py:9:1 note"),
                  In("python", "traceback_demo.py:6:1 note"),
                  In("python", "traceback_demo.py:2:1 error")},
                 2},
        TFixture{"python-syntax.txt", {In("python", "syntax_demo.py:1:1 error")}, 0},
        TFixture{"pytest-color.txt",
                 {"test_calc.py:10:1 error", "test_calc.py:14:1 info", "test_calc.py:6:1 error"},
                 0},
        TFixture{"node.txt",
                 {In("node", "app.js:2:20 error"), In("node", "app.js:6:19 note"),
                  In("node", "app.js:6:5 note")},
                 0},
        TFixture{"java.txt", {"pkg/Main.java:5:1 error", "pkg/Main.java:10:1 note"}, 0},
        TFixture{"javac.txt", {"pkg/Broken.java:5:1 error"}, 0},
        TFixture{"go-test.txt", {"calc_test.go:7:1 error", "calc_test.go:13:1 error"}, 0},
        TFixture{"go-panic.txt", {In("go/panic", "main.go:4:1 error"), In("go/panic", "main.go:8:1 note")},
                 0},
        TFixture{"boost-test.txt", {"suite.cpp:8:1 error", "suite.cpp:9:1 fatal"}, 0},
        TFixture{"gtest.txt", {"calc_test.cpp:5:1 error", "calc_test.cpp:6:1 error"}, 0},
        TFixture{"eslint-color.txt",
                 {In("eslint", "app.js:1:7 error"), In("eslint", "app.js:2:16 error"),
                  In("eslint", "app.js:3:3 warning"), In("eslint", "app.js:3:26 error")},
                 0},
        TFixture{"shellcheck.txt",
                 {"deploy.sh:3:10 error", "deploy.sh:3:15 note", "deploy.sh:4:6 note",
                  "deploy.sh:6:6 warning", "deploy.sh:6:6 note", "deploy.sh:6:13 warning"},
                 0},
        TFixture{"cppcheck.txt",
                 {"buffer.c:7:8 error", "buffer.c:13:22 hint", "buffer.c:8:9 hint",
                  "buffer.c:3:1 hint", "buffer.c:11:1 hint"},
                 0},
        TFixture{"pylint.txt",
                 {"shapes.py:9:1 warning", "shapes.py:1:1 hint", "shapes.py:4:1 hint",
                  "shapes.py:5:20 error", "shapes.py:4:17 warning", "shapes.py:8:1 hint",
                  "shapes.py:9:10 hint", "shapes.py:1:1 warning"},
                 3},
        TFixture{"flake8.txt", {"shapes.py:1:1 info", "shapes.py:5:20 info", "shapes.py:9:3 info"},
                 0},
        TFixture{"mypy.txt", {"typed.py:5:1 error", "typed.py:6:1 error"}, 0},
        TFixture{"tsc-pretty.txt", {"app.ts:5:7 error", "app.ts:6:7 error"}, 0},
        TFixture{"grep-color.txt", {"notes.txt:3:1 info", "todo.pas:3:1 info"}, 0},
        TFixture{"rg-vimgrep.txt",
                 {"./notes.txt:2:1 info", "./notes.txt:3:1 info", "./todo.pas:3:3 info"}, 0},
        TFixture{"ag-vimgrep.txt", Search, 0},
        TFixture{"git-grep-column.txt", Search, 0}));

}  // namespace

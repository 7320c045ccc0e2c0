#include <gtest/gtest.h>

#include "SysUtils.h"

namespace {
int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

TEST(Trim, RemovesCodesUpTo32AtTheEnds) {
  struct {
    std::string In, Both, Left, Right;
  } const Cases[] = {
      {"", "", "", ""},
      {"abc", "abc", "abc", "abc"},
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\t\r\n a\x01", "a", "a\x01", "\t\r\n a"},
      {std::string("\0x\0", 3), "x", std::string("x\0", 2), std::string("\0x", 2)},
      {"   ", "", "", ""},
      {"\x7F" "a\xA0", "\x7F" "a\xA0", "\x7F" "a\xA0", "\x7F" "a\xA0"},  // 127 and 160 stay
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(Trim(C.In), C.Both);
    EXPECT_EQ(TrimLeft(C.In), C.Left);
    EXPECT_EQ(TrimRight(C.In), C.Right);
  }
}

TEST(Case, AsciiAndWindows1252Letters) {
  struct {
    const char* Name;
    std::string Lower, Upper;
  } const Pairs[] = {
      {"ascii", "abcxyz", "ABCXYZ"},
      {"a grave .. thorn", "\xE0\xE9\xF1\xFE", "\xC0\xC9\xD1\xDE"},
      {"s caron", "\x9A", "\x8A"},
      {"oe", "\x9C", "\x8C"},
      {"z caron", "\x9E", "\x8E"},
      {"y diaeresis", "\xFF", "\x9F"},
  };
  for (const auto& P : Pairs) {
    SCOPED_TRACE(P.Name);
    EXPECT_EQ(AnsiUpperCase(P.Lower), P.Upper);
    EXPECT_EQ(AnsiLowerCase(P.Upper), P.Lower);
  }
  // Neither letters nor case pairs: multiplication and division signs, sharp s,
  // micro sign, digits and punctuation.
  const std::string Fixed = "\xD7\xF7\xDF\xB5" "09 _@[`{";
  EXPECT_EQ(AnsiUpperCase(Fixed), Fixed);
  EXPECT_EQ(AnsiLowerCase(Fixed), Fixed);
  // The ASCII functions leave the upper half alone.
  EXPECT_EQ(UpperCase("ab\xE0"), "AB\xE0");
  EXPECT_EQ(LowerCase("AB\xC0"), "ab\xC0");
}

TEST(Case, EveryByteMapsBackAndForth) {
  for (int C = 0; C < 256; ++C) {
    std::string S(1, static_cast<char>(C));
    std::string U = AnsiUpperCase(S), L = AnsiLowerCase(S);
    if (U != S) {
      EXPECT_EQ(AnsiLowerCase(U), S) << C;
    }
    if (L != S) {
      EXPECT_EQ(AnsiUpperCase(L), S) << C;
    }
  }
}

TEST(Compare, OrderAndCaseFolding) {
  struct {
    const char *A, *B;
    int Str, Text, AnsiText;
  } const Cases[] = {
      {"abc", "abc", 0, 0, 0},
      {"abc", "ABC", 1, 0, 0},
      {"abc", "abd", -1, -1, -1},
      {"ab", "abc", -1, -1, -1},
      {"", "", 0, 0, 0},
      {"", "a", -1, -1, -1},
      {"\xE0", "\xC0", 1, 1, 0},  // only the Ansi comparison folds Windows-1252
      {"a", "\xE0", -1, -1, -1},   // bytes above 127 sort after ASCII
      {"_", "a", -1, 1, 1},        // case-blind comparisons fold to upper case
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.A) + " / " + C.B);
    EXPECT_EQ(Sign(CompareStr(C.A, C.B)), C.Str);
    EXPECT_EQ(Sign(AnsiCompareStr(C.A, C.B)), C.Str);
    EXPECT_EQ(Sign(CompareText(C.A, C.B)), C.Text);
    EXPECT_EQ(Sign(AnsiCompareText(C.A, C.B)), C.AnsiText);
    EXPECT_EQ(SameText(C.A, C.B), C.Text == 0);
    EXPECT_EQ(Sign(CompareStr(C.B, C.A)), -C.Str);
  }
  EXPECT_EQ(CompareStr(std::string("a\0b", 3), std::string("a\0c", 3)) < 0, true);
}

TEST(StringReplaceAll, ReplacesEveryOccurrence) {
  EXPECT_EQ(StringReplaceAll("%A is %A", "%A", "VEXOSW IDE"), "VEXOSW IDE is VEXOSW IDE");
  EXPECT_EQ(StringReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(StringReplaceAll("abc", "b", ""), "ac");
  EXPECT_EQ(StringReplaceAll("abc", "x", "y"), "abc");
  EXPECT_EQ(StringReplaceAll("aa", "a", "aa"), "aaaa");
}

TEST(FileNames, SplitAtBackslashAndColon) {
  struct {
    const char *Name, *Path, *File, *Ext, *Changed;
  } const Cases[] = {
      {"C:\\Dir\\Unit1.pas", "C:\\Dir\\", "Unit1.pas", ".pas", "C:\\Dir\\Unit1.dfm"},
      {"Unit1.pas", "", "Unit1.pas", ".pas", "Unit1.dfm"},
      {"C:Unit1", "C:", "Unit1", "", "C:Unit1.dfm"},
      {"C:\\Dir.x\\Unit1", "C:\\Dir.x\\", "Unit1", "", "C:\\Dir.x\\Unit1.dfm"},
      {"a.b.c", "", "a.b.c", ".c", "a.b.dfm"},
      {"dir\\", "dir\\", "", "", "dir\\.dfm"},
      {"", "", "", "", ".dfm"},
      {".ini", "", ".ini", ".ini", ".dfm"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
    EXPECT_EQ(ExtractFileName(C.Name), C.File);
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
    EXPECT_EQ(ChangeFileExt(C.Name, ".dfm"), C.Changed);
  }
}

TEST(FileNames, ForwardSlash) {
#if defined(_WIN32)
  EXPECT_EQ(ExtractFileName("a/b.x/c"), "a/b.x/c");
  EXPECT_EQ(ExtractFileExt("a/b.x/c"), ".x/c");
#else
  EXPECT_EQ(ExtractFilePath("/home/u/VXWIDED7.so"), "/home/u/");
  EXPECT_EQ(ExtractFileName("/home/u/VXWIDED7.so"), "VXWIDED7.so");
  EXPECT_EQ(ChangeFileExt("/home/u/VXWIDED7.so", ".ini"), "/home/u/VXWIDED7.ini");
  EXPECT_EQ(ExtractFileExt("/home/u.d/file"), "");
#endif
}
}  // namespace

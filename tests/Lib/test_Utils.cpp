#include <gtest/gtest.h>

#include "VXUtils.h"

TEST(LowerFileExt, TakesTheLastDotAfterTheLastSeparator) {
  const struct {
    const char* Name;
    const char* Ext;
  } Cases[] = {
      {"C:\\Src\\Unit1.PAS", ".pas"},
      {"C:\\dir.x\\file", ""},
      {"name.", "."},
      {"Form.DFM", ".dfm"},
      {"archive.tar.GZ", ".gz"},
      {"C:file.Dpr", ".dpr"},
      {"noext", ""},
      {"", ""},
      {"C:\\Src\\UNIT\xC9.\xC9XT", ".\xE9xt"},  // Windows-1252 letters fold too
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(LowerFileExt(C.Name), C.Ext);
  }
}

TEST(TextEquals, FoldsOnlyAsciiLetters) {
  const struct {
    const char* A;
    const char* B;
    bool Equal;
  } Cases[] = {
      {"abc", "ABC", true},
      {"Unit1.pas", "UNIT1.PAS", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"abc", "abd", false},
      {"\xE9t\xE9", "\xC9T\xC9", false},  // accented letters differ by case
      {"[", "{", false},                  // no folding beyond the letters
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.A) + " / " + C.B);
    EXPECT_EQ(TextEquals(C.A, C.B), C.Equal);
  }
}

TEST(TextEquals, ComparesEmbeddedZeroBytes) {
  EXPECT_FALSE(TextEquals(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_TRUE(TextEquals(std::string("A\0B", 3), std::string("a\0b", 3)));
}

// The translation table over real translation files: the in-force rule, the
// quote rule, the "%A" and line-break substitutions, Reload's failure rules
// and the shared strings' range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixture.h"
#include "SysUtils.h"
#include "TestDir.h"
#include "VXDelphiClasses.h"
#include "VXStrings.h"

namespace {

// The table whose translation file is lng/Folder/English.lng of the fixtures.
std::string FixtureLibrary(const std::string& Folder) {
  return Fixture("lng/" + Folder + "/VXWIDEB3.dll");
}

std::vector<std::string> AllSharedStrings() {
  std::vector<std::string> R;
  for (int32_t I = 0; I < SharedStringCount; ++I) R.push_back(SharedString(I));
  return R;
}

class TRecorder : public TObject {
 public:
  bool Changed(uint8_t Code, TObject* Sender) {
    Codes.push_back(Code);
    Senders.push_back(Sender);
    return true;
  }
  TObserverCallback Callback() { return MakeMethod<&TRecorder::Changed>(this); }
  std::vector<uint8_t> Codes;
  std::vector<TObject*> Senders;
};

// Fails on one identifier, counts BeforeTranslateAll and tells whether the
// file is still open.
class TFailingTranslation : public TStringTranslation {
 public:
  using TStringTranslation::TStringTranslation;
  void Translate(std::string& Text, int32_t Id) override {
    if (Id == FailId) throw EConvertError("cannot translate");
    TStringTranslation::Translate(Text, Id);
  }
  void BeforeTranslateAll() override { ++BeforeCount; }
  bool FileOpen() const { return FIni != nullptr; }
  int32_t FailId = -1;
  int BeforeCount = 0;
};

class StringsTest : public ::testing::Test {
 protected:
  void SetUp() override { AppName = "VEXOSW IDE"; }
  void TearDown() override {
    ClearFileFaults();
    AppName.clear();
  }
};

TEST_F(StringsTest, TheTableLivesBesideTheLibrary) {
  TStringTranslation Table("C:\\Tools\\Delphi\\VXWIDEB3.dll");
  EXPECT_EQ("C:\\Tools\\Delphi\\English.lng", Table.LngPath());
  EXPECT_EQ("VEXOSW IDE Translation File", Table.VersionSection());
  EXPECT_FALSE(Table.InForce());
}

TEST_F(StringsTest, WithoutAFileEveryTextIsItsDefaultAfterSubstitution) {
  TTestDir Dir;
  TStringTranslation Table(Dir.Path("VXWIDEB3.dll"));
  Table.Reload();
  EXPECT_FALSE(Table.InForce());
  EXPECT_EQ("0", Table.FileVersion());
  EXPECT_EQ("*", SharedString(0));
  EXPECT_EQ("Common Controls %d.%.2d", SharedString(1));
  EXPECT_EQ("OK", Table.GetSharedString(2));
  EXPECT_EQ("&About VEXOSW IDE...", SharedString(17));
  EXPECT_EQ("The file %s already exists.\r\nReplace it?", SharedString(41));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir.Path("English.lng"))));
}

struct TFileCase {
  const char* Folder;
  bool InForce;
  const char* FileVersion;
  int32_t Index;
  const char* Text;
};

TEST_F(StringsTest, TranslationFilesAndTheirRules) {
  const TFileCase Cases[] = {
      {"in_force", true, "3", 1, "Allgemeine Steuerelemente %d.%.2d"},
      {"in_force", true, "3", 2, "Gut"},
      {"in_force", true, "3", 3, "Cancel"},  // not in the file: the default
      {"no_10001", false, "7", 2, "OK"},
      {"empty_10001", false, "0", 2, "OK"},
      {"lowercase_section", false, "4", 1, "Common Controls %d.%.2d"},
      {"quoted", true, "0", 2, ""},             // a lone quote
      {"quoted", true, "0", 3, ""},             // present and empty
      {"quoted", true, "0", 4, "Unterminate"},  // loses its last character too
      {"quoted", true, "0", 5, "plain \"inner\" quotes"},
      {"quoted", true, "0", 6, "VEXOSW IDE"},  // substituted after unquoting
  };
  for (const TFileCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Folder) + " " + std::to_string(C.Index));
    TStringTranslation Table(FixtureLibrary(C.Folder));
    Table.Reload();
    EXPECT_EQ(C.InForce, Table.InForce());
    EXPECT_EQ(C.FileVersion, Table.FileVersion());
    EXPECT_EQ(C.Text, SharedString(C.Index));
  }
}

TEST_F(StringsTest, TheVersionSectionIsNamedAfterTheApplicationAtConstruction) {
  AppName = "Other";
  TStringTranslation Table(FixtureLibrary("in_force"));
  AppName = "VEXOSW IDE";
  Table.Reload();
  EXPECT_EQ("Other Translation File", Table.VersionSection());
  EXPECT_EQ("0", Table.FileVersion());
  EXPECT_TRUE(Table.InForce());
}

TEST_F(StringsTest, FindTextReadsTheOpenFileOnly) {
  TStringTranslation Table(FixtureLibrary("quoted"));
  EXPECT_EQ("fallback", Table.FindText(10005, "fallback"));
  Table.OpenFile(Table.LngPath());
  EXPECT_EQ("plain \"inner\" quotes", Table.FindText(10005, "fallback"));
  EXPECT_EQ("  Quoted: %s  ", Table.FindText(20001, "fallback"));
  EXPECT_EQ("fallback", Table.FindText(10099, "fallback"));
  EXPECT_EQ("fallback", Table.FindText(-10005, "fallback"));
  // The quote rule applies to the result, even when it is the default.
  EXPECT_EQ("unquoted", Table.FindText(10099, "\"unquoted\""));
  Table.CloseFile();
  EXPECT_EQ("fallback", Table.FindText(10005, "fallback"));
  EXPECT_EQ("unquoted", Table.FindText(10005, "\"unquoted\""));
}

// An identifier matches only the name written exactly as its decimal form, in
// the last "English" section; among repeated names the last line wins,
// wherever the lines stand.
TEST_F(StringsTest, TextsAreFoundByTheExactDecimalFormOfTheirIdentifier) {
  struct TCase {
    int32_t Id;
    const char* Text;
  };
  const TCase Cases[] = {
      {10001, "on"},
      {10002, "two"},
      {20001, "out of order"},
      {10005, "second"},
      {10003, "fallback"},  // only "010003"
      {10004, "fallback"},  // only "+10004"
      {10006, "fallback"},  // a line without "="
      {10009, "fallback"},  // in the earlier section of that name
      {10010, "spaced"},
      {10011, "a=b"},
      {-10007, "negative"},
      {0, "zero"},  // not "00" or "-0"
      {INT32_MIN, "lowest"},
      {INT32_MAX, "fallback"},
      {1, "fallback"},  // not "4294967297"
      {10099, "fallback"},
  };
  TStringTranslation Table(FixtureLibrary("identifiers"));
  Table.OpenFile(Table.LngPath());
  EXPECT_TRUE(Table.InForce());
  EXPECT_EQ("5", Table.FileVersion());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Id);
    EXPECT_EQ(C.Text, Table.FindText(C.Id, "fallback"));
  }
}

TEST_F(StringsTest, SubstitutionsApplyToEveryText) {
  struct TCase {
    const char* AppName;
    const char* Text;
    const char* Result;
  };
  const TCase Cases[] = {
      {"VEXOSW IDE", "%A and %A", "VEXOSW IDE and VEXOSW IDE"},
      {"VEXOSW IDE", "%a and %%A", "%a and %VEXOSW IDE"},
      {"", "[%A] %A", "[] "},
      {"X", "one\\ntwo\\nthree", "one\r\ntwo\r\nthree"},
      {"X", "\\N and \\\\n", "\\N and \\\r\n"},
      {"X", "%s %d %n", "%s %d %n"},
      // "%A" goes first: what it brings in takes part in the line breaks.
      {"a\\nb", "[%A]", "[a\r\nb]"},
      {"n", "\\%A", "\r\n"},
  };
  TStringTranslation Table("C:\\VXWIDEB3.dll");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    AppName = C.AppName;
    std::string Text = C.Text;
    Table.Translate(Text, 10099);
    EXPECT_EQ(C.Result, Text);
  }
}

TEST_F(StringsTest, SharedStringsHaveTheirRange) {
  TStringTranslation Table("C:\\VXWIDEB3.dll");
  Table.TranslateAll();
  EXPECT_EQ(SharedString(70), Table.GetSharedString(70));
  EXPECT_FALSE(Table.GetSharedString(70).empty());
  EXPECT_THROW(Table.GetSharedString(71), EAssertionFailed);
  EXPECT_THROW(Table.GetSharedString(-1), EAssertionFailed);
  EXPECT_THROW(SharedString(71), ERangeError);
  EXPECT_THROW(SharedString(-1), ERangeError);
  EXPECT_THROW(Table.GetAppString(0), EAssertionFailed);
  EXPECT_THROW(Table.GetExtraString(0), EAssertionFailed);
}

TEST_F(StringsTest, ObserversGetANullSender) {
  TRecorder Observer;
  {
    TStringTranslation Table(FixtureLibrary("in_force"));
    EXPECT_TRUE(Table.AddObserver(Observer.Callback()));
    Table.Reload();
    Table.Reload();
    EXPECT_TRUE(Table.RemoveObserver(Observer.Callback()));
    Table.AddObserver(Observer.Callback());
  }
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 2, 0, 2}), Observer.Codes);
  for (TObject* Sender : Observer.Senders) EXPECT_EQ(nullptr, Sender);
}

TEST_F(StringsTest, AnUnreadableFileRaisesAndChangesNothing) {
  TRecorder Observer;
  TFailingTranslation Table(FixtureLibrary("in_force"));
  Table.AddObserver(Observer.Callback());
  Table.Reload();
  const std::vector<std::string> Before = AllSharedStrings();

  SetFileFault(Table.LngPath());
  EXPECT_THROW(Table.Reload(), EFOpenError);
  EXPECT_EQ(Before, AllSharedStrings());
  EXPECT_TRUE(Table.InForce());
  EXPECT_FALSE(Table.FileOpen());
  EXPECT_EQ((std::vector<uint8_t>{0, 1}), Observer.Codes);
}

TEST_F(StringsTest, ErrorsWhileTranslatingAreSwallowed) {
  TStringTranslation Translated(FixtureLibrary("in_force"));
  Translated.Reload();
  ASSERT_EQ("Gut", SharedString(2));
  ASSERT_EQ("&Ignorieren", SharedString(8));

  // Without a file: texts before the failing one are refilled with their
  // defaults, the ones after it keep their earlier translation.
  TTestDir Dir;
  TRecorder Observer;
  TFailingTranslation Table(Dir.Path("VXWIDEB3.dll"));
  Table.FailId = 10005;
  Table.AddObserver(Observer.Callback());
  EXPECT_NO_THROW(Table.Reload());
  EXPECT_EQ("OK", SharedString(2));
  EXPECT_EQ("&Ignorieren", SharedString(8));
  EXPECT_FALSE(Table.FileOpen());
  EXPECT_EQ(0, Table.BeforeCount);
  EXPECT_EQ((std::vector<uint8_t>{0, 1}), Observer.Codes);
}

TEST_F(StringsTest, BeforeTranslateAllRunsOnlyWhileATranslationIsInForce) {
  for (const char* Folder : {"in_force", "no_10001"}) {
    SCOPED_TRACE(Folder);
    TFailingTranslation Table(FixtureLibrary(Folder));
    Table.Reload();
    Table.Reload();
    EXPECT_EQ(Table.InForce() ? 2 : 0, Table.BeforeCount);
  }
}

TEST_F(StringsTest, AFileIsNeverWritten) {
  TTestDir Dir;
  const std::string Path = Dir.Path("English.lng");
  const std::string Bytes = TTestDir::Read(Fixture("lng/quoted/English.lng"));
  Dir.Write("English.lng", Bytes);
  const auto Old = std::filesystem::last_write_time(std::filesystem::path(Path)) - std::chrono::hours(48);
  std::filesystem::last_write_time(std::filesystem::path(Path), Old);
  {
    TStringTranslation Table(Dir.Path("VXWIDEB3.dll"));
    Table.Reload();
    EXPECT_TRUE(Table.InForce());
    Table.OpenFile(Path);  // left open for the destructor
  }
  EXPECT_EQ(Bytes, TTestDir::Read(Path));
  EXPECT_EQ(Old, std::filesystem::last_write_time(std::filesystem::path(Path)));
}

}  // namespace

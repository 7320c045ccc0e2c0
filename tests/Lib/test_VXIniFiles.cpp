#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileHolder.h"
#include "MessageOf.h"
#include "TestDir.h"
#include "VXIniFiles.h"

namespace {
using TLines = std::vector<std::string>;

const char* const Absent = "<default>";

std::string Fixture(const std::string& Name) { return std::string(VX_INI_FIXTURES) + Name; }

TLines LinesOf(const TStrings& L) {
  TLines R;
  for (int32_t I = 0; I < L.GetCount(); ++I) R.push_back(L.Get(I));
  return R;
}

TLines SectionNames(const TMemIniFile& F) {
  TStringList L;
  F.GetSectionNames(L);
  return LinesOf(L);
}

// The content as Flush writes it, through a file of Dir.
std::string Rendered(TMemIniFile& F, const TTestDir& Dir) {
  const std::string Old = F.IniPath();
  F.SetPath(Dir.Path("rendered.ini"), false);
  F.Flush();
  F.SetPath(Old, false);
  return TTestDir::Read(Dir.Path("rendered.ini"));
}

struct TRead {
  const char* Section;
  const char* Key;
  const char* Value;  // Absent: the default comes back
};

void ExpectReads(const TMemIniFile& F, const std::vector<TRead>& Reads) {
  for (const TRead& R : Reads) {
    SCOPED_TRACE(std::string("[") + R.Section + "] " + R.Key);
    EXPECT_EQ(F.GetString(R.Section, R.Key, Absent), R.Value);
  }
}

// What IndexOf and IndexOfName must answer, found by scanning the lines from
// the last one.
bool SameText(const std::string& A, const std::string& B, bool CaseSensitive) {
  return CaseSensitive ? A == B : AnsiUpperCase(A) == AnsiUpperCase(B);
}

int32_t ScannedIndexOf(const TStringList& L, const std::string& S) {
  for (int32_t I = L.GetCount() - 1; I >= 0; --I)
    if (SameText(L.Get(I), S, L.CaseSensitive())) return I;
  return -1;
}

int32_t ScannedIndexOfName(const TStringList& L, const std::string& Name) {
  for (int32_t I = L.GetCount() - 1; I >= 0; --I) {
    const std::string S = L.Get(I);
    const size_t P = S.find('=');
    if (P != std::string::npos && SameText(S.substr(0, P), Name, L.CaseSensitive())) return I;
  }
  return -1;
}

// Each probe looked up as a line and as a name, through the indexes and by a
// scan; false after the first disagreement.
bool IndexesAgree(const THashedStringList& L, const std::vector<std::string>& Probes) {
  for (const std::string& P : Probes) {
    const int32_t Line = L.IndexOf(P), Name = L.IndexOfName(P);
    EXPECT_EQ(Line, ScannedIndexOf(L, P)) << "IndexOf(\"" << P << "\")";
    EXPECT_EQ(Name, ScannedIndexOfName(L, P)) << "IndexOfName(\"" << P << "\")";
    if (Line != ScannedIndexOf(L, P) || Name != ScannedIndexOfName(L, P)) return false;
  }
  return true;
}

std::string Padded(int Value) {
  std::string S = std::to_string(Value);
  return std::string(5 - S.size(), '0') + S;
}
}  // namespace

// ---- Parsing and rendering -------------------------------------------------

TEST(MemIniFile, ParsesBlanksEqualsQuotesCommentsAndHeaders) {
  TMemIniFile F(Fixture("edge.ini"));
  ExpectReads(F, {
                     {"Main", "AutoHide", "1"},
                     {"Main", "Tabbed", "value"},
                     {"Main", "Equation", "a=b=c"},
                     {"Main", "Quoted", "\"  spaced  \""},
                     {"Main", "Hash", "#not a comment ;nor this"},
                     {"Main", "#Key", "kept"},
                     {"Main", "NoValueLine", Absent},
                     {"Main", "Orphan", Absent},
                     // A header with a comment behind it is an ordinary line.
                     {"Main", "Inner", "1"},
                     {"Second", "Inner", Absent},
                     {"Early", "Orphan", Absent},
                     {"Spaced Header", "K", "V"},
                     {" Spaced Header ", "K", Absent},
                     {"", "EmptyName", "yes"},
                     {"", "", "no name"},
                 });
  EXPECT_EQ(SectionNames(F), (TLines{"Main", "Spaced Header", ""}));
}

TEST(MemIniFile, FlushWritesTheParsedContentInItsOwnForm) {
  TTestDir Dir;
  const std::string Expected = TTestDir::Read(Fixture("edge.expected.ini"));
  ASSERT_FALSE(Expected.empty());
  TMemIniFile F(Fixture("edge.ini"));
  EXPECT_EQ(Rendered(F, Dir), Expected);
  // The written form reads back to itself.
  TMemIniFile Again(Fixture("edge.expected.ini"));
  EXPECT_EQ(Rendered(Again, Dir), Expected);
}

TEST(MemIniFile, ByteOrderMarkHidesTheFirstHeader) {
  TMemIniFile F(Fixture("bom.ini"));
  ExpectReads(F, {{"Main", "AutoHide", Absent}, {"Other", "Key", "V"}});
  EXPECT_EQ(SectionNames(F), (TLines{"Other"}));
}

TEST(MemIniFile, LineBreaksOfEveryKindAndTheZeroByte) {
  const struct {
    const char* File;
    std::vector<TRead> Reads;
    TLines Sections;
  } Cases[] = {
      {"breaks.ini", {{"Main", "A", "1"}, {"Main", "B", "2"}}, {"Main"}},
      {"unix.ini", {{"Main", "A", "1"}, {"Next", "B", "2"}}, {"Main", "Next"}},
      // The text ends at the zero byte: nothing after it is read.
      {"zerobyte.ini",
       {{"Main", "A", "1"}, {"Main", "B", "2"}, {"Main", "C", Absent}, {"After", "D", Absent}},
       {"Main"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    TMemIniFile F(Fixture(C.File));
    ExpectReads(F, C.Reads);
    EXPECT_EQ(SectionNames(F), C.Sections);
  }
}

TEST(MemIniFile, DuplicatesResolveToTheLastSectionAndKey) {
  TTestDir Dir;
  TMemIniFile F(Fixture("duplicates.ini"));
  ExpectReads(F, {{"Main", "AutoHide", "1"}, {"Other", "Key", "second"}});
  F.SetString("Main", "AutoHide", "5");
  F.SetString("Other", "Key", "third");
  EXPECT_EQ(Rendered(F, Dir),
            "[Main]\r\nAutoHide=0\r\n\r\n"
            "[Other]\r\nKey=first\r\nKey=third\r\n\r\n"
            "[Main]\r\nAutoHide=5\r\n\r\n");
  F.RemoveKey("Other", "Key");
  ExpectReads(F, {{"Other", "Key", "first"}});
  F.RemoveSection("Main");
  ExpectReads(F, {{"Main", "AutoHide", "0"}});
  EXPECT_EQ(SectionNames(F), (TLines{"Main", "Other"}));
}

TEST(MemIniFile, CaseModeDecidesAndMakesEveryIndexStale) {
  // One object through the steps: each switch must drop the indexes that the
  // read before it built.
  const struct {
    bool MatchCase;
    const char* Section;
    const char* Key;
    const char* Value;
  } Steps[] = {
      {false, "Main", "AutoHide", "1"}, {false, "MAIN", "autoHIDE", "1"},
      {true, "main", "autohide", "1"},  {true, "Main", "AutoHide", Absent},
      {true, "main", "AutoHide", Absent}, {false, "Main", "AutoHide", "1"},
  };
  TMemIniFile F(Fixture("lowercase.ini"));
  EXPECT_FALSE(F.MatchCase());
  for (const auto& S : Steps) {
    SCOPED_TRACE(std::string(S.MatchCase ? "sensitive " : "insensitive ") + S.Section + "/" +
                 S.Key);
    F.SetMatchCase(S.MatchCase);
    EXPECT_EQ(F.MatchCase(), S.MatchCase);
    EXPECT_EQ(F.GetString(S.Section, S.Key, Absent), S.Value);
  }
}

TEST(MemIniFile, NewSectionsTakeTheCurrentCaseMode) {
  TMemIniFile F("");
  F.SetMatchCase(true);
  F.SetString("Sec", "Key", "1");
  F.SetString("sec", "key", "2");
  ExpectReads(F, {{"Sec", "Key", "1"}, {"sec", "key", "2"}, {"SEC", "Key", Absent}});
  EXPECT_EQ(SectionNames(F), (TLines{"Sec", "sec"}));
  F.SetMatchCase(false);
  // Insensitive again: the last of the equal sections answers.
  ExpectReads(F, {{"SEC", "KEY", "2"}});
}

TEST(MemIniFile, FlushForms) {
  const struct {
    const char* Name;
    std::function<void(TMemIniFile&)> Fill;
    std::string Bytes;
  } Cases[] = {
      {"no sections", [](TMemIniFile&) {}, ""},
      {"one section, one line", [](TMemIniFile& F) { F.SetString("S", "k", "v"); },
       "[S]\r\nk=v\r\n\r\n"},
      {"two sections in order of creation",
       [](TMemIniFile& F) {
         F.SetString("B", "x", "1");
         F.SetString("A", "y", "2");
         F.SetString("B", "z", "3");
       },
       "[B]\r\nx=1\r\nz=3\r\n\r\n[A]\r\ny=2\r\n\r\n"},
      {"removing the only key keeps the section",
       [](TMemIniFile& F) {
         F.SetString("S", "Only", "1");
         F.RemoveKey("S", "Only");
       },
       "[S]\r\n\r\n"},
      {"removing what is not there changes nothing",
       [](TMemIniFile& F) {
         F.SetString("S", "k", "v");
         F.RemoveKey("S", "other");
         F.RemoveKey("T", "k");
         F.RemoveSection("T");
       },
       "[S]\r\nk=v\r\n\r\n"},
      {"keys and values are written untrimmed",
       [](TMemIniFile& F) { F.SetString(" S ", " k ", " v = w "); },
       "[ S ]\r\n k = v = w \r\n\r\n"},
      {"a replaced key keeps its place",
       [](TMemIniFile& F) {
         F.SetString("S", "a", "1");
         F.SetString("S", "b", "2");
         F.SetString("S", "A", "3");
       },
       "[S]\r\nA=3\r\nb=2\r\n\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestDir Dir;
    TMemIniFile F(Dir.Path("out.ini"));
    C.Fill(F);
    F.Flush();
    EXPECT_EQ(TTestDir::Read(Dir.Path("out.ini")), C.Bytes);
  }
}

TEST(MemIniFile, UntrimmedKeysAndValuesReadBackAsWritten) {
  TMemIniFile F("");
  F.SetString("S", " k ", " v ");
  ExpectReads(F, {{"S", " k ", " v "}, {"S", "k", Absent}});
}

// A read remembers the section it found; each change of the sections or of
// the case mode must make the next read look again.
TEST(MemIniFile, ReadsAfterEachChangeOfTheSectionsFindTheRightOne) {
  const struct {
    const char* Name;
    std::function<void(TMemIniFile&)> Change;
    const char* Value;  // Main/Key after the change
  } Cases[] = {
      {"a new section of the same name", [](TMemIniFile& F) { F.NewSection("Main"); }, Absent},
      {"a new section of the name in other case",
       [](TMemIniFile& F) { F.NewSection("MAIN")->Add("Key=upper"); }, "upper"},
      {"the section removed", [](TMemIniFile& F) { F.RemoveSection("Main"); }, "first"},
      {"everything removed", [](TMemIniFile& F) { F.RemoveAll(); }, Absent},
      {"new lines", [](TMemIniFile& F) {
         TStringList L;
         L.Add("[Main]");
         L.Add("Key=new");
         F.FromLines(L);
       },
       "new"},
      {"case-sensitive: the exact spelling only", [](TMemIniFile& F) { F.SetMatchCase(true); },
       "first"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemIniFile F("");
    TStringList L;
    for (const char* S : {"[Main]", "Key=first", "[main]", "Key=second"}) L.Add(S);
    F.FromLines(L);
    ASSERT_EQ(F.GetString("Main", "Key", Absent), "second");
    C.Change(F);
    EXPECT_EQ(F.GetString("Main", "Key", Absent), C.Value);
  }
}

// The file remembers the few sections found last: reads that go round more
// sections than it remembers, back and forth, each find their own.
TEST(MemIniFile, ReadsAmongManySectionsEachFindTheirOwn) {
  TStringList Lines;
  for (int S = 0; S < 11; ++S) {
    Lines.Add("[Section" + std::to_string(S) + "]");
    Lines.Add("Key=" + std::to_string(S));
  }
  Lines.Add("[section3]");
  Lines.Add("Key=lower");
  for (bool MatchCase : {true, false}) {
    SCOPED_TRACE(MatchCase ? "case-sensitive" : "case-insensitive");
    TMemIniFile F("");
    F.FromLines(Lines);
    F.SetMatchCase(MatchCase);
    for (int S : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 0, 3, 3, 10, 1}) {
      const std::string Want = S == 3 && !MatchCase ? "lower" : std::to_string(S);
      ASSERT_EQ(F.GetString("Section" + std::to_string(S), "Key", Absent), Want) << S;
      ASSERT_EQ(F.GetString("section3", "Key", Absent), "lower");
    }
  }
  // A switch of the case mode forgets the sections found, however many.
  TMemIniFile F("");
  F.FromLines(Lines);
  F.SetMatchCase(true);
  for (int S : {3, 0, 1})
    ASSERT_EQ(F.GetString("Section" + std::to_string(S), "Key", Absent), std::to_string(S));
  F.SetMatchCase(false);
  EXPECT_EQ(F.GetString("section3", "Key", Absent), "lower");
  EXPECT_EQ(F.GetString("Section3", "Key", Absent), "lower");
  EXPECT_EQ(F.GetString("SECTION0", "Key", Absent), "0");
}

TEST(MemIniFile, FindValueGivesWhatGetStringCopies) {
  TMemIniFile F(Fixture("duplicates.ini"));
  F.SetString("Main", "Eq", "a=b=c");
  std::string_view V = "untouched";
  EXPECT_TRUE(F.FindValue("Main", "AutoHide", V));
  EXPECT_EQ(V, "1");  // the last of equal sections and keys, as GetString reads it
  EXPECT_TRUE(F.FindValue("Main", "Eq", V));
  EXPECT_EQ(V, "a=b=c");
  V = "untouched";
  EXPECT_FALSE(F.FindValue("Main", "Absent", V));
  EXPECT_FALSE(F.FindValue("Absent", "AutoHide", V));
  EXPECT_EQ(V, "untouched");
  F.SetString("Main", "Eq", "");
  EXPECT_TRUE(F.FindValue("Main", "Eq", V));
  EXPECT_EQ(V, "");
}

TEST(MemIniFile, KeyNamesSectionNamesAndSectionLines) {
  TMemIniFile F(Fixture("edge.ini"));
  TStringList Keys;
  Keys.Add("old");
  F.GetKeyNames("Spaced Header", Keys);
  EXPECT_EQ(LinesOf(Keys), (TLines{"K"}));
  F.GetKeyNames("", Keys);
  EXPECT_EQ(LinesOf(Keys), (TLines{"EmptyName", ""}));
  F.GetKeyNames("none", Keys);
  EXPECT_EQ(LinesOf(Keys), TLines{});

  TStringList Lines;
  F.GetSectionLines("", Lines);
  EXPECT_EQ(LinesOf(Lines), (TLines{"EmptyName=yes", "=no name"}));
  F.GetSectionLines("none", Lines);
  EXPECT_EQ(Lines.GetCount(), 0);

  // Section names come with the file's own line lists, still owned by it.
  TStringList Names;
  F.GetSectionNames(Names);
  ASSERT_EQ(Names.GetCount(), 3);
  auto* Own = dynamic_cast<THashedStringList*>(Names.GetObject(1));
  ASSERT_NE(Own, nullptr);
  EXPECT_EQ(LinesOf(*Own), (TLines{"K=V"}));
}

// ---- Typed values ----------------------------------------------------------

TEST(MemIniFile, GetIntegerTakesDecimalAndHexadecimal) {
  const struct {
    const char* Text;  // nullptr: no such key
    int32_t Value;
  } Cases[] = {
      {"0x1A", 26},     {"0X1a", 26}, {"$1A", 26},     {"1A", -7},   {"0x", -7},
      {"", -7},         {nullptr, -7}, {"12", 12},     {"-5", -5},   {"0", 0},
      {"2147483647", 2147483647}, {"2147483648", -7}, {" 7", -7}, {"x1", -7},
      {"-0x1A", -7},    {"+0x1A", -7}, {"-$1A", -26},   {"0x-1A", -7}, {"00x1A", -7},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text ? C.Text : "(absent)");
    TMemIniFile F("");
    if (C.Text) F.SetString("S", "K", C.Text);
    EXPECT_EQ(F.GetInteger("S", "K", -7), C.Value);
  }
}

TEST(MemIniFile, GetBoolIsAnyIntegerButZero) {
  const struct {
    const char* Text;
    bool Default;
    bool Value;
  } Cases[] = {
      {"1", false, true},   {"2", false, true},    {"0", true, false},  {"0x10", false, true},
      {"yes", true, true},  {"yes", false, false}, {"", true, true},    {nullptr, false, false},
      {"-1", false, true},  {"-0x10", false, false}, {"-0x10", true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Text ? C.Text : "(absent)") + (C.Default ? " def true" : ""));
    TMemIniFile F("");
    if (C.Text) F.SetString("S", "K", C.Text);
    EXPECT_EQ(F.GetBool("S", "K", C.Default), C.Value);
  }
}

TEST(MemIniFile, GetFloatGivesTheDefaultForWhatIsNoNumber) {
  const struct {
    const char* Text;
    double Value;
  } Cases[] = {{"1.5", 1.5}, {"-2", -2.0}, {"abc", 9.25}, {"", 9.25}, {nullptr, 9.25}, {"1,5", 9.25}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text ? C.Text : "(absent)");
    TMemIniFile F("");
    if (C.Text) F.SetString("S", "K", C.Text);
    EXPECT_NO_THROW(EXPECT_DOUBLE_EQ(F.GetFloat("S", "K", 9.25), C.Value));
  }
}

TEST(MemIniFile, TypedWritesReadBack) {
  TMemIniFile F("");
  const TDateTime Date = EncodeDate(2006, 3, 14);
  const TDateTime Time = EncodeTime(13, 45, 30, 0);
  F.SetInteger("S", "Int", -42);
  F.SetBool("S", "On", true);
  F.SetBool("S", "Off", false);
  F.SetFloat("S", "Float", 2.5);
  F.SetDate("S", "Date", Date);
  F.SetTime("S", "Time", Time);
  F.SetDateTime("S", "When", Date + Time);
  ExpectReads(F, {{"S", "Int", "-42"}, {"S", "On", "1"}, {"S", "Off", "0"}});
  EXPECT_EQ(F.GetInteger("S", "Int", 0), -42);
  EXPECT_DOUBLE_EQ(F.GetFloat("S", "Float", 0), 2.5);
  EXPECT_DOUBLE_EQ(F.GetDate("S", "Date", 0), Date);
  EXPECT_NEAR(F.GetTime("S", "Time", 0), Time, 1e-9);
  EXPECT_NEAR(F.GetDateTime("S", "When", 0), Date + Time, 1e-9);
  // Text that is no date or time keeps the default.
  EXPECT_EQ(F.GetDate("S", "Int", 7), 7);
  EXPECT_EQ(F.GetTime("S", "Float", 7), 7);
  EXPECT_EQ(F.GetDateTime("S", "On", 7), 7);
  EXPECT_EQ(F.GetDate("S", "Missing", 7), 7);
}

// ---- Paths, reloading and files that cannot be read --------------------------

TEST(MemIniFile, ReloadAndSetPath) {
  TTestDir Dir;
  const std::string A = Dir.Write("a.ini", "[S]\r\nk=a\r\n");
  TMemIniFile F(A);
  ExpectReads(F, {{"S", "k", "a"}});
  Dir.Write("a.ini", "[S]\r\nk=changed\r\n");
  ExpectReads(F, {{"S", "k", "a"}});
  F.Reload();
  ExpectReads(F, {{"S", "k", "changed"}});

  F.SetPath(Dir.Path("other.ini"), false);
  EXPECT_EQ(F.IniPath(), Dir.Path("other.ini"));
  ExpectReads(F, {{"S", "k", "changed"}});
  F.SetPath(Dir.Path("missing.ini"), true);
  EXPECT_EQ(SectionNames(F), TLines{});

  F.SetString("S", "k", "new");
  F.Flush();  // a later Flush creates the missing file
  EXPECT_EQ(TTestDir::Read(Dir.Path("missing.ini")), "[S]\r\nk=new\r\n\r\n");

  TMemIniFile NoPath("");
  NoPath.SetString("S", "k", "v");
  NoPath.Reload();
  EXPECT_EQ(SectionNames(NoPath), TLines{});
}

TEST(MemIniFile, FileThatCannotBeOpenedKeepsTheContent) {
  TTestDir Dir;
  const std::string Good = Dir.Write("good.ini", "[S]\r\nk=good\r\n");
  const std::string Held = Dir.Write("held.ini", "[S]\r\nk=held\r\n");
  auto ExpectNamesHeld = [&](const std::string& Msg) {
    EXPECT_EQ(Msg.rfind("Cannot open file \"" + Held + "\"", 0), 0u) << Msg;
  };
  TMemIniFile F(Good);
  {
    TFileHolder Hold(Held);
    ExpectNamesHeld(MessageOf<EFOpenError>([&] { TMemIniFile G(Held); }));

    ExpectNamesHeld(MessageOf<EFOpenError>([&] { F.SetPath(Held, true); }));
    EXPECT_EQ(F.IniPath(), Good);
    ExpectReads(F, {{"S", "k", "good"}});

    F.SetPath(Held, false);
    ExpectNamesHeld(MessageOf<EFOpenError>([&] { F.Reload(); }));
    ExpectReads(F, {{"S", "k", "good"}});
  }
  // Once the file is free again, it reads.
  F.Reload();
  ExpectReads(F, {{"S", "k", "held"}});
}

TEST(MemIniFile, FlushThatCannotCreateTheFileKeepsTheContent) {
  TTestDir Dir;
  const std::string Path = Dir.Path("no-folder/out.ini");
  TMemIniFile F(Path);
  F.SetString("S", "k", "v");
  const std::string Msg = MessageOf<EFCreateError>([&] { F.Flush(); });
  EXPECT_NE(Msg.find("\"" + Path + "\""), std::string::npos) << Msg;
  ExpectReads(F, {{"S", "k", "v"}});
}

// ---- Large and hostile input -------------------------------------------------

TEST(MemIniFile, HundredThousandKeysReadBack) {
  TTestDir Dir;
  constexpr int N = 100000;
  std::string Text = "[Keys]\r\n";
  for (int I = 0; I < N; ++I) Text += "Key" + std::to_string(I) + " = " + std::to_string(I * 7) + "\r\n";
  const std::string Path = Dir.Write("many.ini", Text);
  TMemIniFile F(Path);
  for (int I = 0; I < N; ++I) {
    if (F.GetInteger("Keys", "KEY" + std::to_string(I), -1) != I * 7) {
      ADD_FAILURE() << "Key" << I;
      break;
    }
  }
  TStringList Keys;
  F.GetKeyNames("Keys", Keys);
  EXPECT_EQ(Keys.GetCount(), N);
  EXPECT_EQ(Keys.Get(N - 1), "Key" + std::to_string(N - 1));
}

TEST(MemIniFile, TenMegabyteLinesSurviveLoadAndFlush) {
  TTestDir Dir;
  std::string Big(10 * 1024 * 1024, 'v');
  Big[Big.size() / 2] = '=';
  const std::string Text =
      "[S]\r\nBig=" + Big + "\r\n" + Big + "\r\nAfter=1\r\n[" + std::string(1 << 20, 'h') + "]\r\nk=2\r\n";
  const std::string Path = Dir.Write("big.ini", Text);
  TMemIniFile F(Path);
  ExpectReads(F, {{"S", "After", "1"}});
  EXPECT_EQ(F.GetString("S", "Big", ""), Big);
  EXPECT_EQ(F.GetString("S", Big.substr(0, Big.size() / 2), ""), Big.substr(Big.size() / 2 + 1));
  EXPECT_EQ(F.GetString(std::string(1 << 20, 'h'), "k", ""), "2");
  F.Flush();
  EXPECT_EQ(TTestDir::Read(Path), Text.substr(0, Text.find("[hh")) + "\r\n[" +
                                      std::string(1 << 20, 'h') + "]\r\nk=2\r\n\r\n");
}

TEST(MemIniFile, ControlCharactersAreTrimmedLikeBlanks) {
  TMemIniFile F("");
  TStringList Lines;
  Lines.Add("\x01\x1f[ S \t]\x7f");  // 0x7F is no control character here
  Lines.Add("\x02[\x03S\x04]\x05");
  Lines.Add("\x06k\x07=\x08v\x1f");
  F.FromLines(Lines);
  EXPECT_EQ(SectionNames(F), (TLines{"S"}));
  ExpectReads(F, {{"S", "k", "v"}});
}

// ---- The hashed string list ----------------------------------------------------

// Random changes of every kind, each followed by lookups, so that every
// change meets indexes that are in use: they must answer as a scan does. In
// short lists and in long ones, where many deletions or many lookups in a
// row make the indexes renumber their lines.
TEST(HashedStringList, IndexesFollowEveryKindOfChange) {
  const std::vector<std::string> Lines = {"a=1", "A=2",   "b=1", "a=1",   "plain",
                                          "PLAIN", "=x", "a=b=c", "B==", "\xe9=1"};
  const std::vector<std::string> Probes = {"a",   "A",     "b",     "B",   "plain", "",
                                           "a=b", "a=1",   "A=1",   "PLAIN", "=x",  "a=b=c",
                                           "B==", "\xe9", "\xc9", "\xc9=1", "none"};
  const struct {
    int32_t Start, Most, Steps;  // lines at first, lines at most, changes
  } Runs[] = {{0, 40, 4000}, {1500, 2500, 400}};
  for (const auto& Run : Runs) {
    SCOPED_TRACE("up to " + std::to_string(Run.Most) + " lines");
    std::mt19937 Random(7);
    auto Pick = [&](int32_t N) { return static_cast<int32_t>(Random() % static_cast<uint32_t>(N)); };
    auto AnyLine = [&] { return Lines[Pick(static_cast<int32_t>(Lines.size()))]; };
    TObject Marker;
    THashedStringList L;
    for (int32_t I = 0; I < Run.Start; ++I) L.Add(AnyLine());
    for (int Step = 0; Step < Run.Steps; ++Step) {
      const int32_t N = L.GetCount();
      const int Op = N > Run.Most ? 3 : N == 0 ? 0 : Pick(16);
      SCOPED_TRACE("step " + std::to_string(Step) + ", change " + std::to_string(Op));
      switch (Op) {
        case 0: L.Add(AnyLine()); break;
        case 1: L.Insert(Pick(N + 1), AnyLine()); break;
        case 2: L.Put(Pick(N), AnyLine()); break;
        case 3: L.Delete(Pick(N)); break;
        case 4: L.Exchange(Pick(N), Pick(N)); break;
        case 5: L.Move(Pick(N), Pick(N)); break;
        case 6: L.PutObject(Pick(N), &Marker); break;
        case 7:
          L.BeginUpdate();
          L.Insert(0, AnyLine());
          L.Delete(Pick(N + 1));
          L.Add(AnyLine());
          L.EndUpdate();
          break;
        case 8: L.Add(AnyLine()); break;
        case 9: L.Insert(0, AnyLine()); break;
        case 10: if (Pick(20) == 0 && Run.Start == 0) L.Clear(); break;
        case 11: if (Pick(10) == 0) L.SetCaseSensitive(!L.CaseSensitive()); break;
        case 12: L.Changed(); break;
        case 13:
          L.SetTextStr((Run.Start == 0 ? "" : L.GetTextStr()) + AnyLine() + "\n" + AnyLine());
          break;
        case 14:  // a third of the lines deleted, wherever they are, and as many added
          for (int32_t I = 0; I < N / 3; ++I) L.Delete(Pick(L.GetCount()));
          for (int32_t I = 0; I < N / 3; ++I) L.Add(AnyLine());
          break;
        case 15:  // one deletion, then lookups enough to renumber
          L.Delete(Pick(N));
          for (int32_t I = 0; I <= N; ++I) L.IndexOf(AnyLine());
          break;
      }
      if (!IndexesAgree(L, Probes)) return;
    }
  }
}

// The same rules, one change at a time: among equal lines the one with the
// highest index is found, wherever a change puts them.
TEST(HashedStringList, TheHighestOfEqualLinesIsFoundAfterEachChange) {
  const struct {
    const char* Name;
    std::function<void(THashedStringList&)> Change;
    TLines Lines;
    int32_t NameA;   // IndexOfName("a")
    int32_t LineA3;  // IndexOf("a=3")
  } Cases[] = {
      {"insert before the last a", [](THashedStringList& L) { L.Insert(1, "a=0"); },
       {"a=1", "a=0", "b=2", "a=3"}, 3, 3},
      {"insert at the front", [](THashedStringList& L) { L.Insert(0, "a=3"); },
       {"a=3", "a=1", "b=2", "a=3"}, 3, 3},
      {"append another a", [](THashedStringList& L) { L.Add("a=4"); },
       {"a=1", "b=2", "a=3", "a=4"}, 3, 2},
      {"delete the last a", [](THashedStringList& L) { L.Delete(2); }, {"a=1", "b=2"}, 0, -1},
      {"delete the first a", [](THashedStringList& L) { L.Delete(0); }, {"b=2", "a=3"}, 1, 1},
      {"put another key over the last a", [](THashedStringList& L) { L.Put(2, "c=3"); },
       {"a=1", "b=2", "c=3"}, 0, -1},
      {"put an a over b", [](THashedStringList& L) { L.Put(1, "a=3"); },
       {"a=1", "a=3", "a=3"}, 2, 2},
      {"exchange b and the last a", [](THashedStringList& L) { L.Exchange(1, 2); },
       {"a=1", "a=3", "b=2"}, 1, 1},
      {"exchange the two a", [](THashedStringList& L) { L.Exchange(2, 0); },
       {"a=3", "b=2", "a=1"}, 2, 0},
      {"move the last a to the front", [](THashedStringList& L) { L.Move(2, 0); },
       {"a=3", "a=1", "b=2"}, 1, 0},
      {"move the first a behind the last", [](THashedStringList& L) { L.Move(0, 2); },
       {"b=2", "a=3", "a=1"}, 2, 1},
      {"clear, then add", [](THashedStringList& L) {
         L.Clear();
         L.Add("a=3");
       },
       {"a=3"}, 0, 0},
      {"changes within an update", [](THashedStringList& L) {
         L.BeginUpdate();
         L.Delete(2);
         L.Insert(0, "a=3");
         L.EndUpdate();
       },
       {"a=3", "a=1", "b=2"}, 1, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    THashedStringList L;
    for (const char* S : {"a=1", "b=2", "a=3"}) L.Add(S);
    ASSERT_EQ(L.IndexOfName("a"), 2);  // both indexes in use before the change
    ASSERT_EQ(L.IndexOf("a=3"), 2);
    C.Change(L);
    EXPECT_EQ(LinesOf(L), C.Lines);
    EXPECT_EQ(L.IndexOfName("a"), C.NameA);
    EXPECT_EQ(L.IndexOf("a=3"), C.LineA3);
  }
}

TEST(HashedStringList, ACaseSwitchWithoutChangedStillRebuildsTheIndexes) {
  THashedStringList L;
  L.Add("Key=1");
  L.Add("KEY=2");
  EXPECT_EQ(L.IndexOfName("key"), 1);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOfName("key"), -1);
  EXPECT_EQ(L.IndexOfName("Key"), 0);
  L.Add("key=3");
  EXPECT_EQ(L.IndexOfName("key"), 2);
  L.SetCaseSensitive(false);
  L.Delete(0);  // a change while the indexes are of the other mode
  EXPECT_EQ(L.IndexOfName("kEY"), 1);
  EXPECT_EQ(L.IndexOf("KEY=2"), 0);
}

// Bad indexes raise the list's error before anything changes; the indexes
// stay right.
TEST(HashedStringList, IndexErrorsLeaveTheIndexesAsTheyWere) {
  const struct {
    const char* Name;
    std::function<void(THashedStringList&)> Op;
  } Cases[] = {
      {"Put", [](THashedStringList& L) { L.Put(2, "b=1"); }},
      {"PutObject", [](THashedStringList& L) { L.PutObject(-1, nullptr); }},
      {"Delete", [](THashedStringList& L) { L.Delete(2); }},
      {"Insert", [](THashedStringList& L) { L.Insert(3, "b=1"); }},
      {"Exchange", [](THashedStringList& L) { L.Exchange(0, 2); }},
      {"Move", [](THashedStringList& L) { L.Move(0, 5); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    THashedStringList L;
    L.Add("a=1");
    L.Add("a=2");
    ASSERT_EQ(L.IndexOfName("a"), 1);
    EXPECT_THROW(C.Op(L), EStringListError);
    EXPECT_EQ(LinesOf(L), (TLines{"a=1", "a=2"}));
    EXPECT_TRUE(IndexesAgree(L, {"a", "b", "a=1", "a=2", "b=1"}));
  }
}

// 50,000 names of 13 bytes that end alike, appended after the first lookup:
// the index doubles many times while it follows the list, and every name is
// still found, also after deletions at the front renumber them all.
TEST(HashedStringList, IndexGrowsWhileItFollowsTheList) {
  constexpr int N = 50000;
  THashedStringList L;
  L.SetCaseSensitive(true);
  ASSERT_EQ(L.IndexOfName("Item00000Last"), -1);
  for (int I = 0; I < N; ++I) L.Add("Item" + Padded(I) + "Last=" + std::to_string(I));
  for (int I = 0; I < N; ++I)
    if (L.IndexOfName("Item" + Padded(I) + "Last") != I) {
      ADD_FAILURE() << "Item" << I;
      break;
    }
  for (int I = 0; I < 100; ++I) L.Delete(0);
  for (int I = 100; I < N; I += 997)
    EXPECT_EQ(L.IndexOfName("Item" + Padded(I) + "Last"), I - 100) << I;
  EXPECT_EQ(L.IndexOfName("Item00099Last"), -1);
  EXPECT_EQ(L.IndexOf("Item49999Last=49999"), N - 101);
}

TEST(HashedStringList, FindsTheLastOfEqualEntriesAndFollowsCase) {
  const struct {
    bool CaseSensitive;
    std::function<int32_t(const THashedStringList&)> Lookup;
    int32_t Index;
  } Cases[] = {
      {false, [](const THashedStringList& L) { return L.IndexOf("a=1"); }, 3},
      {true, [](const THashedStringList& L) { return L.IndexOf("a=1"); }, 0},
      {false, [](const THashedStringList& L) { return L.IndexOfName("a"); }, 3},
      {true, [](const THashedStringList& L) { return L.IndexOfName("A"); }, 3},
      {false, [](const THashedStringList& L) { return L.IndexOfName("plain"); }, -1},
      {false, [](const THashedStringList& L) { return L.IndexOf("plain"); }, 2},
      {false, [](const THashedStringList& L) { return L.IndexOfName(""); }, 4},
      {false, [](const THashedStringList& L) { return L.IndexOf("none"); }, -1},
  };
  for (size_t I = 0; I < sizeof Cases / sizeof Cases[0]; ++I) {
    SCOPED_TRACE(I);
    THashedStringList L;
    for (const char* S : {"a=1", "a=2", "plain", "A=1", "=x"}) L.Add(S);
    L.SetCaseSensitive(Cases[I].CaseSensitive);
    EXPECT_EQ(Cases[I].Lookup(L), Cases[I].Index);
  }
}

TEST(HashedStringList, LookupsAfterClearAndDeleteSeeTheNewLines) {
  THashedStringList L;
  L.Add("a=1");
  L.Add("b=2");
  EXPECT_EQ(L.IndexOfName("b"), 1);
  L.Delete(0);
  EXPECT_EQ(L.IndexOfName("b"), 0);
  EXPECT_EQ(L.IndexOfName("a"), -1);
  L.Clear();
  EXPECT_EQ(L.IndexOfName("b"), -1);
  EXPECT_EQ(L.IndexOf("b=2"), -1);
  L.SetTextStr("x=1\ny");
  EXPECT_EQ(L.IndexOf("Y"), 1);
  EXPECT_EQ(L.IndexOfName("X"), 0);
}

// ---- The indexes' work and their hash ----------------------------------------

namespace {
// The index work that Run does on a fresh list of N lines, as the list counts it.
uint64_t StepsFor(const std::function<void(THashedStringList&, int)>& Run, int N) {
  THashedStringList L;
  Run(L, N);
  return L.IndexSteps();
}
}  // namespace

// A name or a line that repeats costs the index a few steps per line, however
// often it repeats: four times the lines, about four times the work.
TEST(HashedStringList, RepeatedNamesCostTheIndexAFewStepsEach) {
  const struct {
    const char* Name;
    std::function<void(THashedStringList&, int)> Run;
  } Cases[] = {
      {"one name on every line, indexed after the last",
       [](THashedStringList& L, int N) {
         for (int I = 0; I < N; ++I) L.Add("AutoHide=1");
         EXPECT_EQ(L.IndexOfName("AutoHide"), N - 1);
       }},
      {"one name on every line, the index following each",
       [](THashedStringList& L, int N) {
         EXPECT_EQ(L.IndexOfName("AutoHide"), -1);
         for (int I = 0; I < N; ++I) L.Add("AutoHide=1");
         EXPECT_EQ(L.IndexOfName("autohide"), N - 1);
       }},
      {"one line repeated, as a repeated section header",
       [](THashedStringList& L, int N) {
         for (int I = 0; I < N; ++I) L.Add("Main");
         EXPECT_EQ(L.IndexOf("Main"), N - 1);
         EXPECT_EQ(L.IndexOf("Other"), -1);
       }},
      {"the repeated lines deleted from the last, each time looked up",
       [](THashedStringList& L, int N) {
         for (int I = 0; I < N; ++I) L.Add("AutoHide=1");
         for (int I = N - 1; I >= 0; --I) {
           ASSERT_EQ(L.IndexOfName("AutoHide"), I);
           L.Delete(I);
         }
         EXPECT_EQ(L.IndexOfName("AutoHide"), -1);
       }},
      {"the repeated lines deleted a quarter in, then from the last, each time looked up",
       [](THashedStringList& L, int N) {
         for (int I = 0; I < N; ++I) L.Add("AutoHide=1");
         while (L.GetCount() > N / 4) {
           L.Delete(N / 4);
           ASSERT_EQ(L.IndexOfName("AutoHide"), L.GetCount() - 1);
         }
         for (int I = L.GetCount() - 1; I >= 0; --I) {
           ASSERT_EQ(L.IndexOfName("AutoHide"), I);
           L.Delete(I);
         }
       }},
      {"the repeated lines deleted from the first, each time looked up",
       [](THashedStringList& L, int N) {
         for (int I = 0; I < N; ++I) L.Add(I % 2 ? "Main" : "AutoHide=1");
         for (int I = N; I > 0; --I) {
           ASSERT_EQ(L.IndexOf("Main"), I - 1);
           L.Delete(0);
         }
         EXPECT_EQ(L.IndexOf("Main"), -1);
       }},
  };
  constexpr int N = 4000;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const uint64_t Small = StepsFor(C.Run, N), Large = StepsFor(C.Run, 4 * N);
    EXPECT_LE(Large, 6 * Small) << Small << " steps for " << N << " lines, " << Large << " for "
                                << 4 * N;
  }
}

// In a short list, as a section of a settings file, every key lies in its
// home slot whatever the process's seed: each lookup looks at one slot. Any
// one seed leaves one of three keys past its home in about one list of ten.
TEST(HashedStringList, AShortListFindsEachKeyInOneStep) {
  for (bool CaseSensitive : {true, false}) {
    for (int J = 0; J < 100; ++J) {
      SCOPED_TRACE(std::string(CaseSensitive ? "case-sensitive, " : "case-insensitive, ") +
                   "list " + std::to_string(J));
      THashedStringList L;
      L.SetCaseSensitive(CaseSensitive);
      const std::string Keys[] = {"AutoHide" + std::to_string(J), "Menu" + std::to_string(J),
                                  "ListenNotify" + std::to_string(J)};
      for (const std::string& K : Keys) L.Add(K + "=1");
      while (L.GetCount() < 16) L.Add("a line without a name");
      ASSERT_EQ(L.IndexOfName(Keys[0]), 0);
      const uint64_t Before = L.IndexSteps();
      for (int K = 0; K < 3; ++K) EXPECT_EQ(L.IndexOfName(Keys[K]), K);
      EXPECT_EQ(L.IndexSteps() - Before, 3u);
    }
  }
}

// Deleting a key and setting it again costs the index the same few steps in
// a section of 4,000 keys as in one of 16,000: no line number is shifted one
// by one.
TEST(MemIniFile, RemovingAndSettingKeysCostsTheIndexTheSameInLargerSections) {
  auto Rounds = [](int Keys) {
    TStringList Text;
    Text.Add("[Main]");
    for (int I = 0; I < Keys; ++I) Text.Add("Key" + std::to_string(I) + "=" + std::to_string(I));
    TMemIniFile F("");
    F.SetMatchCase(true);
    F.FromLines(Text);
    EXPECT_EQ(F.GetString("Main", "Key0", Absent), "0");
    const auto* Lines = dynamic_cast<const THashedStringList*>(F.SectionStrings("Main"));
    const uint64_t Before = Lines->IndexSteps();
    for (int R = 0; R < 1000; ++R) {
      const std::string Key = "Key" + std::to_string(R * 7919 % Keys);
      F.RemoveKey("Main", Key);
      EXPECT_EQ(F.GetString("Main", Key, Absent), Absent);
      F.SetString("Main", Key, "again");
    }
    for (int R = 0; R < 1000; ++R)
      EXPECT_EQ(F.GetString("Main", "Key" + std::to_string(R * 7919 % Keys), Absent), "again");
    EXPECT_EQ(Lines->GetCount(), Keys);
    return Lines->IndexSteps() - Before;
  };
  const uint64_t Small = Rounds(4000), Large = Rounds(16000);
  EXPECT_LE(Large, 2 * Small) << Small << " steps with 4,000 keys, " << Large << " with 16,000";
}

namespace {
#if defined(_WIN32)
std::string SelfPath() {
  char Self[MAX_PATH];
  return std::string(Self, GetModuleFileNameA(nullptr, Self, MAX_PATH));
}
#else
std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }
#endif

// Started with VX_PRINT_INDEX_HASH set, this program prints the index hash of
// its text (case-sensitive) and ends before any test runs.
const bool PrintsIndexHash = [] {
  const char* Key = std::getenv("VX_PRINT_INDEX_HASH");
  if (!Key) return false;
  THashedStringList L;
  L.SetCaseSensitive(true);
  std::printf("%u\n", static_cast<unsigned>(L.IndexHash(Key)));
  std::fflush(stdout);
  std::_Exit(0);
}();

// The index hash of Key in a new process of this program.
std::string IndexHashInAnotherProcess(const std::string& Key) {
#if defined(_WIN32)
  _putenv_s("VX_PRINT_INDEX_HASH", Key.c_str());
  FILE* Child = _popen(("\"" + SelfPath() + "\"").c_str(), "r");
  _putenv_s("VX_PRINT_INDEX_HASH", "");
#else
  setenv("VX_PRINT_INDEX_HASH", Key.c_str(), 1);
  FILE* Child = popen(("'" + SelfPath() + "'").c_str(), "r");
  unsetenv("VX_PRINT_INDEX_HASH");
#endif
  if (!Child) return "(not started)";
  std::string Out;
  char Buffer[64];
  while (std::fgets(Buffer, sizeof Buffer, Child)) Out += Buffer;
#if defined(_WIN32)
  _pclose(Child);
#else
  pclose(Child);
#endif
  while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
  return Out;
}
}  // namespace

// Keys that share a hash in one process share it in no other, so none can be
// made to crowd the index on purpose.
TEST(HashedStringList, TheIndexHashDiffersFromProcessToProcess) {
  THashedStringList L;
  L.SetCaseSensitive(true);
  const std::string Here = std::to_string(L.IndexHash("AutoHide"));
  const std::string There = IndexHashInAnotherProcess("AutoHide");
  ASSERT_TRUE(!There.empty() && There.find_first_not_of("0123456789") == std::string::npos)
      << "the other process printed \"" << There << "\"";
  EXPECT_NE(There, Here);
  EXPECT_NE(There, IndexHashInAnotherProcess("AutoHide"));
}

// Keys of equal hash are told apart by their text: with one hash for every
// key, keys of equal length that differ in one byte (the first, the last or
// one between) do not find each other, in each case mode and in each length
// class of the comparison (up to 3 bytes, 4 to 7, 8 to 16, 17 to 32, more).
TEST(HashedStringList, KeysOfEqualHashAndLengthDoNotFindEachOther) {
  const struct {
    const char* A;
    const char* B;
  } Pairs[] = {
      {"a", "b"},
      {"abc", "abd"},
      {"abc", "xbc"},
      {"Keys", "Keyz"},
      {"Menu1", "Xenu1"},
      {"ShowMen", "ShowMex"},
      {"ShowMen", "ShoXMen"},
      {"AutoHide", "AutoHidf"},
      {"ListenNotify", "ListenNotifx"},
      {"ListenNotify", "XistenNotify"},
      {"ListenNotifyMenu", "ListenNotifyMenX"},
      {"ListenNotifyMenu", "ListenNXtifyMenu"},
      {"ListenNotifyMenuCaption", "ListenNotifyMenuCaptiox"},
      {"ListenNotifyMenuCaption", "XistenNotifyMenuCaption"},
      {"ListenNotifyMenuCaption", "ListenNotifyMenuXaption"},
      {"ListenNotifyMenuCaptionAutoHi", "ListenNoXifyMenuCaptionAutoHi"},
      {"ListenNotifyMenuCaptionAutoHi", "ListenNotifyMenuCaptionAutoHX"},
      {"ListenNotifyMenuCaptionAutoHideShowMenu", "ListenNotifyMenuCaptionAutoHideShowMenX"},
      {"ListenNotifyMenuCaptionAutoHideShowMenu", "ListenNotifyMenuCaptXonAutoHideShowMenu"},
  };
  for (bool CaseSensitive : {true, false}) {
    for (const auto& P : Pairs) {
      // In the case-insensitive mode the other key in other letter case as well.
      const std::string A = P.A, B = CaseSensitive ? P.B : AnsiUpperCase(P.B);
      SCOPED_TRACE(std::string(CaseSensitive ? "case-sensitive: " : "case-insensitive: ") + A +
                   ", " + B);
      THashedStringList L;
      L.SetCaseSensitive(CaseSensitive);
      L.SetIndexHashMask(0);
      ASSERT_EQ(L.IndexHash(A), L.IndexHash(B));
      L.Add(A + "=1");
      L.Add(A);
      EXPECT_EQ(L.IndexOfName(B), -1);
      EXPECT_EQ(L.IndexOf(B), -1);
      EXPECT_EQ(L.IndexOf(B + "=1"), -1);
      EXPECT_EQ(L.IndexOfName(A), 0);
      EXPECT_EQ(L.IndexOfName(AnsiUpperCase(A)), CaseSensitive && A != AnsiUpperCase(A) ? -1 : 0);
      L.Add(B + "=2");
      L.Add(B);
      EXPECT_EQ(L.IndexOfName(A), 0);
      EXPECT_EQ(L.IndexOfName(B), 2);
      EXPECT_EQ(L.IndexOf(A), 1);
      EXPECT_EQ(L.IndexOf(B), 3);
    }
  }
}

// A name is the text before a line's first "=": a text with "=" in it is no
// line's name, also when every text has one hash and a line begins with it
// and goes on with "=".
TEST(HashedStringList, NoTextWithEqualsIsAName) {
  for (const char* Name : {"a=", "=b", "a=b", "Lis=ten", "ListenNotif=", "=istenNotify",
                           "Listen=Notify", "ListenNotifyMenuCaptio=", "ListenNotify=MenuCaption"}) {
    SCOPED_TRACE(Name);
    THashedStringList L;
    L.SetCaseSensitive(true);
    L.SetIndexHashMask(0);
    for (int I = 0; I < 10; ++I) L.Add(std::string(Name) + "=1");  // past a short list's few lines
    EXPECT_EQ(L.IndexOfName(Name), -1);
    EXPECT_EQ(L.IndexOf(std::string(Name) + "=1"), 9);
  }
}

// ---- TStringHash -----------------------------------------------------------------

TEST(StringHash, HashRotatesLeftByTwoAndXorsEachByte) {
  const struct {
    std::string Key;
    uint32_t Hash;
  } Cases[] = {
      {"", 0},
      {"A", 65},
      {"AB", 326},
      {"AutoHide", 1489509},
      {std::string(20, '\xff'), 13107},
      {"0123456789abcdefghij", 3010028395u},
  };
  TStringHash H(256);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Key);
    EXPECT_EQ(H.HashKey(C.Key), C.Hash);
  }
}

TEST(StringHash, LookupFindsTheEntryAddedLast) {
  for (uint32_t Chains : {256u, 1u}) {
    SCOPED_TRACE(Chains);
    TStringHash H(Chains);
    EXPECT_EQ(H.Lookup("k"), -1);
    H.AddEntry("k", 8);
    H.AddEntry("other", 2);
    H.AddEntry("k", 3);  // added last, though its number is lower
    H.AddEntry(std::string("k\0z", 3), 4);
    EXPECT_EQ(H.Lookup("k"), 3);
    EXPECT_EQ(H.Lookup("other"), 2);
    EXPECT_EQ(H.Lookup("K"), -1);
    EXPECT_EQ(H.Lookup(std::string("k\0z", 3)), 4);
    H.RemoveAll();
    EXPECT_EQ(H.Lookup("k"), -1);
    H.AddEntry("k", 5);
    EXPECT_EQ(H.Lookup("k"), 5);
    // Far more keys than the room made at first.
    for (int I = 0; I < 3000; ++I) H.AddEntry("key" + std::to_string(I), I);
    for (int I = 0; I < 3000; I += 7) ASSERT_EQ(H.Lookup("key" + std::to_string(I)), I);
    EXPECT_EQ(H.Lookup("k"), 5);
  }
}

// ---- THashIndex ------------------------------------------------------------------

// Random additions, removals and renumberings against a plain map of keys. A key
// is the number it carries, shifted by Offset as the renumberings shift them
// all; the hashes come from few high-bit patterns, so that keys crowd into
// few home slots and their runs wrap around the table's end.
TEST(HashIndex, ChangesAgreeWithAPlainMapOfKeys) {
  std::mt19937 Random(3);
  auto Pick = [&](size_t N) { return static_cast<size_t>(Random() % N); };
  const uint32_t Hashes[] = {0xf0000000u, 0xf0000001u, 0xe0000000u, 0x00000000u,
                             0x00000001u, 0x80000000u, 0xffffffffu};
  THashIndex X;
  std::map<int32_t, uint32_t> Keys;  // key -> hash
  int32_t Offset = 0, Next = 0;
  auto SlotOf = [&](uint32_t Hash, int32_t Key) {
    return X.Find(Hash, [&](int32_t Number) { return Number - Offset == Key; });
  };
  for (int Step = 0; Step < 20000; ++Step) {
    const size_t Op = Keys.empty() ? 0 : Keys.size() > 60 ? 1 : Pick(4);
    SCOPED_TRACE("step " + std::to_string(Step) + ", change " + std::to_string(Op));
    if (Op == 0 || Op == 3) {
      const uint32_t Hash = Hashes[Pick(7)];
      const int32_t Key = Next++;
      X.Prepare();
      const size_t Slot = SlotOf(Hash, Key);
      ASSERT_TRUE(X.Free(Slot));
      X.Fill(Slot, Hash, Key + Offset);
      Keys[Key] = Hash;
    } else if (Op == 1) {
      auto K = Keys.begin();
      std::advance(K, static_cast<long>(Pick(Keys.size())));
      const size_t Slot = SlotOf(K->second, K->first);
      ASSERT_FALSE(X.Free(Slot));
      X.Remove(Slot);
      Keys.erase(K);
    } else {
      X.Renumber([](int32_t Number) { return Number + 3; });
      Offset += 3;
    }
    // Each key, and the keys removed last, under every hash.
    std::vector<int32_t> Asked;
    for (const auto& K : Keys) Asked.push_back(K.first);
    for (int32_t Key = std::max(0, Next - 80); Key < Next; ++Key) Asked.push_back(Key);
    for (int32_t Key : Asked) {
      auto K = Keys.find(Key);
      for (uint32_t Hash : Hashes) {
        const size_t Slot = SlotOf(Hash, Key);
        const bool Filed = K != Keys.end() && K->second == Hash;
        ASSERT_EQ(!X.Free(Slot), Filed) << "key " << Key << " under " << Hash;
        if (Filed) {
          ASSERT_EQ(X.Number(Slot), Key + Offset);
        }
      }
    }
  }
  X.Clear();
  EXPECT_TRUE(X.Free(X.Find(Hashes[0], [](int32_t) { return true; })));
}

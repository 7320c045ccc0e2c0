#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MessageOf.h"
#include "TestDir.h"
#include "VXDelphiClasses.h"

namespace {
using TLines = std::vector<std::string>;

TLines LinesOf(const TStrings& L) {
  TLines R;
  for (int32_t I = 0; I < L.GetCount(); ++I) R.push_back(L.Get(I));
  return R;
}

void Fill(TStrings& L, const TLines& Lines) {
  for (const std::string& S : Lines) L.Add(S);
}

// Counts the change hooks and exposes the update depth.
class TCountingList : public TStringList {
  VX_CLASS(TCountingList)
 public:
  int Changings = 0;
  int Changeds = 0;
  void Changed() override {
    ++Changeds;
    TStringList::Changed();
  }
  int32_t UpdateDepth() const { return UpdateCount_; }

 protected:
  void Changing() override {
    ++Changings;
    TStringList::Changing();
  }
};

// Refuses to insert the line "boom".
class TFailingList : public TCountingList {
  VX_CLASS(TFailingList)
 protected:
  void InsertItem(int32_t Index, const std::string& S, TObject* Obj) override {
    if (S == "boom") throw Exception("refused");
    TCountingList::InsertItem(Index, S, Obj);
  }
};

// A stream over bytes in memory. Reports the whole size but hands out at most
// Readable bytes in all; each Write takes at most WriteLimit bytes.
class TTestStream : public TStream {
  VX_CLASS(TTestStream)
 public:
  explicit TTestStream(std::string Data = "") : Data(std::move(Data)) {}
  using TStream::Seek;
  int32_t Read(void* Buffer, int32_t Count) override {
    int64_t N = std::min<int64_t>(Count, static_cast<int64_t>(Data.size()) - Pos);
    N = std::max<int64_t>(0, std::min<int64_t>(N, Readable));
    std::memcpy(Buffer, Data.data() + Pos, static_cast<size_t>(N));
    Pos += N;
    Readable -= N;
    return static_cast<int32_t>(N);
  }
  int32_t Write(const void* Buffer, int32_t Count) override {
    ++Writes;
    const int32_t N = std::min(Count, WriteLimit);
    Data.replace(static_cast<size_t>(Pos), static_cast<size_t>(N),
                 static_cast<const char*>(Buffer), static_cast<size_t>(N));
    Pos += N;
    return N;
  }
  int64_t Seek(int64_t Offset, uint16_t Origin) override {
    const int64_t Base = Origin == soFromBeginning ? 0
                         : Origin == soFromCurrent ? Pos
                                                   : static_cast<int64_t>(Data.size());
    Pos = Base + Offset;
    return Pos;
  }

  std::string Data;
  int64_t Pos = 0;
  int64_t Readable = INT64_MAX;
  int32_t WriteLimit = INT32_MAX;
  int Writes = 0;
};

// Overrides neither Seek.
class TBareStream : public TStream {
  VX_CLASS(TBareStream)
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t) override { return 0; }
};

// Overrides only the 32-bit Seek: answers with the offset.
class TSeek32Stream : public TBareStream {
  VX_CLASS(TSeek32Stream)
 public:
  using TStream::Seek;
  int32_t Seek(int32_t Offset, uint16_t) override { return Offset; }
};

// Overrides only the 64-bit Seek: a position beyond 32 bits.
class TSeek64Stream : public TBareStream {
  VX_CLASS(TSeek64Stream)
 public:
  using TStream::Seek;
  int64_t Seek(int64_t Offset, uint16_t) override { return (int64_t(1) << 33) + Offset; }
};
}  // namespace

// ---- Text and lines --------------------------------------------------------

struct TTextCase {
  const char* Name;
  std::string Text;
  TLines Lines;
};

TEST(StringList, SetTextStrSplitsAtEachKindOfLineBreak) {
  const TTextCase Cases[] = {
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"lone LF", "a\nb", {"a", "b"}},
      {"LF CR ends two lines", "a\n\rb", {"a", "", "b"}},
      {"break at the end adds no line", "a\r\n", {"a"}},
      {"CR LF alone", "\r\n", {""}},
      {"empty text", "", {}},
      {"empty lines kept", "\n\n", {"", ""}},
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      {"zero byte ends the text", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {"zero byte first", std::string("\0a", 2), {}},
      {"text after the last break", "a\r\nb\r\nlast", {"a", "b", "last"}},
      {"blanks are kept", "  a \t\r\n", {"  a \t"}},
  };
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStringList L;
    L.Add("old");
    L.SetTextStr(C.Text);
    EXPECT_EQ(LinesOf(L), C.Lines);
  }
}

TEST(StringList, GetTextStrEndsEveryLineWithCrLf) {
  const TTextCase Cases[] = {
      {"two lines", "a\r\nb\r\n", {"a", "b"}},
      {"empty list", "", {}},
      {"one empty line", "\r\n", {""}},
      {"empty lines", "\r\nx\r\n\r\n", {"", "x", ""}},
  };
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStringList L;
    Fill(L, C.Lines);
    EXPECT_EQ(L.GetTextStr(), C.Text);
    EXPECT_STREQ(L.GetText().get(), C.Text.c_str());
  }
}

TEST(StringList, SetTextCopiesUpToTheZeroByte) {
  TStringList L;
  L.SetText("a\r\nb");
  EXPECT_EQ(LinesOf(L), (TLines{"a", "b"}));
  L.SetText(nullptr);
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(StringList, TenMegabyteLineSurvivesTextRoundTrip) {
  std::string Big(10 * 1024 * 1024, 'x');
  Big[12345] = '=';
  TStringList L;
  L.SetTextStr("first\r\n" + Big + "\rlast");
  ASSERT_EQ(L.GetCount(), 3);
  EXPECT_EQ(L.Get(1), Big);
  EXPECT_EQ(L.Names(1), std::string(12345, 'x'));
  EXPECT_EQ(L.GetTextStr(), "first\r\n" + Big + "\r\nlast\r\n");
}

// ---- Names and lookups -----------------------------------------------------

TEST(StringList, NamesAreTheTextBeforeTheFirstEquals) {
  const struct {
    const char* Line;
    const char* Name;
  } Cases[] = {
      {"key=value=x", "key"}, {"novalue", ""}, {"=starts", ""},
      {"k=", "k"},            {" k = v", " k "}, {"", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    TStringList L;
    L.Add(C.Line);
    EXPECT_EQ(L.Names(0), C.Name);
  }
}

TEST(StringList, IndexOfNameSkipsLinesWithoutEqualsAndFollowsCase) {
  const struct {
    bool CaseSensitive;
    const char* Name;
    int32_t Index;
  } Cases[] = {
      {false, "key", 2},  {false, "KEY", 2}, {true, "KEY", -1}, {true, "key", 2},
      {false, "novalue", -1}, {false, "", 3},  {false, "other", 4}, {false, "k", -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name + std::string(C.CaseSensitive ? " sensitive" : " insensitive"));
    TStringList L;
    Fill(L, {"novalue", "k", "key=1", "=empty name", "other=x=y", "key=2"});
    L.SetCaseSensitive(C.CaseSensitive);
    EXPECT_EQ(L.IndexOfName(C.Name), C.Index);
  }
}

TEST(StringList, IndexOfFindsTheFirstOfEqualStrings) {
  TStringList L;
  Fill(L, {"x", "Dup", "y", "dup"});
  EXPECT_EQ(L.IndexOf("dup"), 1);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("dup"), 3);
  EXPECT_EQ(L.IndexOf("none"), -1);
  TObject A, B;
  L.PutObject(2, &A);
  L.PutObject(3, &A);
  EXPECT_EQ(L.IndexOfObject(&A), 2);
  EXPECT_EQ(L.IndexOfObject(&B), -1);
}

// ---- Adding, removing, growth ----------------------------------------------

TEST(StringList, CapacityGrowsByTheGrowthRule) {
  const struct {
    int32_t Count;
    int32_t Capacity;
  } Steps[] = {{1, 4},   {4, 4},   {5, 8},   {9, 12},  {12, 12}, {13, 28},
               {29, 44}, {45, 60}, {61, 76}, {77, 95}, {96, 118}};
  TStringList L;
  EXPECT_EQ(L.GetCapacity(), 0);
  for (const auto& S : Steps) {
    while (L.GetCount() < S.Count) L.Add("s");
    SCOPED_TRACE(S.Count);
    EXPECT_EQ(L.GetCapacity(), S.Capacity);
  }
}

TEST(StringList, InsertAddsAtAnyIndexUpToCount) {
  TStringList L;
  TObject O;
  L.InsertObject(0, "b", &O);
  L.Insert(0, "a");
  L.InsertObject(L.GetCount(), "d", nullptr);
  L.Insert(2, "c");
  EXPECT_EQ(LinesOf(L), (TLines{"a", "b", "c", "d"}));
  EXPECT_EQ(L.GetObject(1), &O);
  EXPECT_EQ(L.GetObject(0), nullptr);
  EXPECT_EQ(L.AddObject("e", &O), 4);
  EXPECT_EQ(L.GetObject(4), &O);
}

TEST(StringList, DeleteKeepsTheListConsistent) {
  TStringList L;
  TObject O;
  Fill(L, {"a", "b", "c"});
  L.PutObject(2, &O);
  L.Delete(1);
  EXPECT_EQ(LinesOf(L), (TLines{"a", "c"}));
  EXPECT_EQ(L.GetObject(1), &O);
  L.Delete(1);
  EXPECT_EQ(LinesOf(L), (TLines{"a"}));
  L.Delete(0);
  EXPECT_EQ(L.GetCount(), 0);
  L.Add("again");
  EXPECT_EQ(LinesOf(L), (TLines{"again"}));
  EXPECT_EQ(L.GetObject(0), nullptr);
}

TEST(StringList, ClearFreesTheArray) {
  TStringList L;
  Fill(L, {"a", "b"});
  L.Clear();
  EXPECT_EQ(L.GetCount(), 0);
  EXPECT_EQ(L.GetCapacity(), 0);
}

TEST(StringList, PutExchangeAndMove) {
  TStringList L;
  TObject A, B;
  Fill(L, {"a", "b", "c", "d"});
  L.PutObject(0, &A);
  L.PutObject(3, &B);
  L.Put(0, "A");
  EXPECT_EQ(L.GetObject(0), &A);
  L.Exchange(0, 3);
  EXPECT_EQ(LinesOf(L), (TLines{"d", "b", "c", "A"}));
  EXPECT_EQ(L.GetObject(0), &B);
  EXPECT_EQ(L.GetObject(3), &A);
  L.Move(3, 1);
  EXPECT_EQ(LinesOf(L), (TLines{"d", "A", "b", "c"}));
  EXPECT_EQ(L.GetObject(1), &A);
  L.Move(2, 2);
  EXPECT_EQ(LinesOf(L), (TLines{"d", "A", "b", "c"}));
}

TEST(StringList, IndexErrorsNameTheIndex) {
  const struct {
    const char* Name;
    std::function<void(TStringList&)> Op;
    const char* Message;
  } Cases[] = {
      {"Get(-1)", [](TStringList& L) { L.Get(-1); }, "List index out of bounds (-1)"},
      {"Get(Count)", [](TStringList& L) { L.Get(2); }, "List index out of bounds (2)"},
      {"StringAt(Count)", [](TStringList& L) { L.StringAt(2); }, "List index out of bounds (2)"},
      {"StringAt(-1)", [](TStringList& L) { L.StringAt(-1); }, "List index out of bounds (-1)"},
      {"GetObject", [](TStringList& L) { L.GetObject(5); }, "List index out of bounds (5)"},
      {"Put", [](TStringList& L) { L.Put(2, "x"); }, "List index out of bounds (2)"},
      {"PutObject", [](TStringList& L) { L.PutObject(-3, nullptr); },
       "List index out of bounds (-3)"},
      {"Delete(Count)", [](TStringList& L) { L.Delete(2); }, "List index out of bounds (2)"},
      {"InsertObject(Count + 1)", [](TStringList& L) { L.InsertObject(3, "x", nullptr); },
       "List index out of bounds (3)"},
      {"Insert(-1)", [](TStringList& L) { L.Insert(-1, "x"); }, "List index out of bounds (-1)"},
      {"Exchange second", [](TStringList& L) { L.Exchange(0, 7); },
       "List index out of bounds (7)"},
      {"Exchange first reported first", [](TStringList& L) { L.Exchange(8, 9); },
       "List index out of bounds (8)"},
      {"Move", [](TStringList& L) { L.Move(4, 0); }, "List index out of bounds (4)"},
      {"Move past the end", [](TStringList& L) { L.Move(0, 2); }, "List index out of bounds (2)"},
      {"Move to -1", [](TStringList& L) { L.Move(1, -1); }, "List index out of bounds (-1)"},
      {"capacity below count", [](TStringList& L) { L.SetCapacity(1); },
       "List capacity out of bounds (1)"},
      {"capacity above the largest list", [](TStringList& L) { L.SetCapacity(MaxListSize + 1); },
       "List capacity out of bounds (134217728)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCountingList L;
    Fill(L, {"a", "b"});
    L.Changings = L.Changeds = 0;
    EXPECT_EQ(MessageOf<EStringListError>([&] { C.Op(L); }), C.Message);
    EXPECT_EQ(LinesOf(L), (TLines{"a", "b"}));
    EXPECT_EQ(L.Changeds, L.Changings);
    EXPECT_EQ(L.UpdateDepth(), 0);
  }
}

// ---- Change hooks ----------------------------------------------------------

TEST(StringList, ChangeHooksRunOnceAroundEveryChange) {
  const struct {
    const char* Name;
    std::function<void(TCountingList&)> Op;
    int Hooks;  // Changing calls, and as many Changed calls
  } Cases[] = {
      {"Add", [](TCountingList& L) { L.Add("x"); }, 1},
      {"Insert", [](TCountingList& L) { L.Insert(0, "x"); }, 1},
      {"Put", [](TCountingList& L) { L.Put(0, "x"); }, 1},
      {"PutObject", [](TCountingList& L) { L.PutObject(0, nullptr); }, 1},
      {"Delete", [](TCountingList& L) { L.Delete(0); }, 1},
      {"Exchange", [](TCountingList& L) { L.Exchange(0, 1); }, 1},
      {"Clear", [](TCountingList& L) { L.Clear(); }, 1},
      {"Clear of an empty list",
       [](TCountingList& L) {
         L.Clear();
         L.Changings = L.Changeds = 0;
         L.Clear();
       },
       0},
      {"an update with two adds",
       [](TCountingList& L) {
         L.BeginUpdate();
         L.Add("x");
         L.Add("y");
         L.EndUpdate();
       },
       3},
      {"nested updates",
       [](TCountingList& L) {
         L.BeginUpdate();
         L.BeginUpdate();
         L.EndUpdate();
         L.EndUpdate();
       },
       1},
      {"SetTextStr", [](TCountingList& L) { L.SetTextStr("x\ny"); }, 4},
      {"Move", [](TCountingList& L) { L.Move(0, 1); }, 3},
      {"CaseSensitive", [](TCountingList& L) { L.SetCaseSensitive(true); }, 0},
      {"lookups",
       [](TCountingList& L) {
         L.IndexOf("a");
         L.IndexOfName("a");
       },
       0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCountingList L;
    Fill(L, {"a", "b"});
    L.Changings = L.Changeds = 0;
    C.Op(L);
    EXPECT_EQ(L.Changings, C.Hooks);
    EXPECT_EQ(L.Changeds, C.Hooks);
    EXPECT_EQ(L.UpdateDepth(), 0);
  }
}

TEST(StringList, UpdatesStayPairedWhenAnErrorPassesThrough) {
  TFailingList L;
  EXPECT_THROW(L.SetTextStr("a\nboom\nc"), Exception);
  EXPECT_EQ(L.UpdateDepth(), 0);
  EXPECT_EQ(L.Changings, L.Changeds);

  TStringList Source;
  Fill(Source, {"x", "boom"});
  EXPECT_THROW(L.Assign(&Source), Exception);
  EXPECT_EQ(L.UpdateDepth(), 0);

  TTestStream Stream("1\r\nboom\r\n");
  EXPECT_THROW(L.LoadFromStream(Stream), Exception);
  EXPECT_EQ(L.UpdateDepth(), 0);
  EXPECT_EQ(L.Changings, L.Changeds);
}

// ---- Copying ---------------------------------------------------------------

TEST(StringList, AssignCopiesStringsAndObjectPointers) {
  TStringList Source, Target;
  TObject O;
  Fill(Source, {"a", "b"});
  Source.PutObject(1, &O);
  Fill(Target, {"old"});
  Target.Assign(&Source);
  EXPECT_EQ(LinesOf(Target), (TLines{"a", "b"}));
  EXPECT_EQ(Target.GetObject(1), &O);

  Target.Assign(&Target);
  EXPECT_EQ(LinesOf(Target), (TLines{"a", "b"}));

  Target.AddStrings(Target);
  EXPECT_EQ(LinesOf(Target), (TLines{"a", "b", "a", "b"}));
}

TEST(StringList, AssignFromWhatIsNoStringListFails) {
  TStringList Target;
  Target.Add("kept");
  TPersistent Other;
  EXPECT_EQ(MessageOf<EConvertError>([&] { Target.Assign(nullptr); }),
            "Cannot assign a nil to a TStringList");
  EXPECT_EQ(MessageOf<EConvertError>([&] { Target.Assign(&Other); }),
            "Cannot assign a TPersistent to a TStringList");
  EXPECT_EQ(MessageOf<EConvertError>([&] { Other.Assign(&Target); }),
            "Cannot assign a TStringList to a TPersistent");
  EXPECT_EQ(LinesOf(Target), (TLines{"kept"}));
}

// ---- Streams of a string list ----------------------------------------------

TEST(StringList, LoadFromStreamReadsFromThePositionToTheEnd) {
  TTestStream Stream("skip\r\na\rb\n");
  Stream.Pos = 6;
  TStringList L;
  L.LoadFromStream(Stream);
  EXPECT_EQ(LinesOf(L), (TLines{"a", "b"}));
}

TEST(StringList, LoadFromStreamTakesOnlyTheBytesReallyRead) {
  TTestStream Stream("ab\r\ncd\r\n");
  Stream.Readable = 5;
  TStringList L;
  L.LoadFromStream(Stream);
  EXPECT_EQ(LinesOf(L), (TLines{"ab", "c"}));
}

TEST(StringList, SaveToStreamWritesTheTextOrNothing) {
  TStringList L;
  TTestStream Stream;
  L.SaveToStream(Stream);
  EXPECT_EQ(Stream.Writes, 0);
  Fill(L, {"a", "b"});
  L.SaveToStream(Stream);
  EXPECT_EQ(Stream.Data, "a\r\nb\r\n");
}

// ---- Files of a string list ------------------------------------------------

TEST(StringList, SaveAndLoadFileGiveTheSameLines) {
  TTestDir Dir;
  const std::string F = Dir.Path("lines.txt");
  TStringList L;
  Fill(L, {"first", "", "  blanks  ", "key=value", std::string(70000, 'z'), "\xE4\xF6\xFC"});
  L.SaveToFile(F);
  EXPECT_EQ(TTestDir::Read(F), L.GetTextStr());
  TStringList Back;
  Back.Add("replaced");
  Back.LoadFromFile(F);
  EXPECT_EQ(LinesOf(Back), LinesOf(L));
}

TEST(StringList, LoadFileStopsAtZeroByteAndTakesLoneBreaks) {
  TTestDir Dir;
  const std::string F = Dir.Write("odd.txt", std::string("a\rb\n\rc\0hidden\r\n", 15));
  TStringList L;
  L.LoadFromFile(F);
  EXPECT_EQ(LinesOf(L), (TLines{"a", "b", "", "c"}));
}

TEST(StringList, EmptyListSavesAnEmptyFile) {
  TTestDir Dir;
  const std::string F = Dir.Write("was.txt", "old content");
  TStringList L;
  L.SaveToFile(F);
  EXPECT_EQ(TTestDir::Read(F), "");
}

TEST(StringList, FileThatCannotBeOpenedLeavesTheListUnchanged) {
  TTestDir Dir;
  const std::string Missing = Dir.Path("missing.txt");
  const std::string Held = Dir.Write("held.txt", "new\r\n");
  SetFileFault(Held);
  for (const std::string& F : {Missing, Held}) {
    SCOPED_TRACE(F);
    TCountingList L;
    Fill(L, {"kept"});
    const std::string Msg = MessageOf<EFOpenError>([&] { L.LoadFromFile(F); });
    EXPECT_NE(Msg.find("\"" + F + "\""), std::string::npos) << Msg;
    EXPECT_EQ(LinesOf(L), (TLines{"kept"}));
    EXPECT_EQ(L.UpdateDepth(), 0);
  }
  ClearFileFaults();
}

TEST(StringList, FileThatCannotBeCreatedNamesTheFile) {
  TTestDir Dir;
  const std::string F = Dir.Path("no-such-folder/out.txt");
  TStringList L;
  L.Add("x");
  const std::string Msg = MessageOf<EFCreateError>([&] { L.SaveToFile(F); });
  EXPECT_NE(Msg.find("\"" + F + "\""), std::string::npos) << Msg;
}

// ---- Streams ---------------------------------------------------------------

TEST(Stream, SeekWithoutOverrideIsNotImplemented) {
  TBareStream S;
  const char* Msg = "TBareStream.Seek not implemented";
  EXPECT_EQ(MessageOf<EStreamError>([&] { S.Seek(int32_t(0), soFromBeginning); }), Msg);
  EXPECT_EQ(MessageOf<EStreamError>([&] { S.Seek(int64_t(0), soFromBeginning); }), Msg);
  EXPECT_EQ(MessageOf<EStreamError>([&] { S.Size(); }), Msg);
  // The check does not stick after an error.
  EXPECT_EQ(MessageOf<EStreamError>([&] { S.Position(); }), Msg);
}

TEST(Stream, ConversionsBetween32And64BitsCheckTheRange) {
  TSeek32Stream S32;
  EXPECT_EQ(S32.Seek(int64_t(12), soFromBeginning), 12);
  EXPECT_EQ(S32.Seek(int64_t(INT32_MIN), soFromBeginning), INT32_MIN);
  EXPECT_EQ(MessageOf<ERangeError>([&] { S32.Seek(int64_t(1) << 31, soFromBeginning); }),
            "Range check error");
  EXPECT_EQ(MessageOf<ERangeError>([&] { S32.Seek(int64_t(INT32_MIN) - 1, soFromCurrent); }),
            "Range check error");
  EXPECT_EQ(MessageOf<ERangeError>([&] { S32.SetSize(int64_t(1) << 40); }),
            "Range check error");
  S32.SetSize(int64_t(100));  // reaches TStream's 32-bit SetSize, which does nothing

  TSeek64Stream S64;
  EXPECT_EQ(S64.Seek(int64_t(1), soFromBeginning), (int64_t(1) << 33) + 1);
  EXPECT_EQ(MessageOf<ERangeError>([&] { S64.Seek(int32_t(0), soFromBeginning); }),
            "Range check error");
  // The 32-bit Seek is usable again after the error.
  EXPECT_EQ(MessageOf<ERangeError>([&] { S64.Seek(int32_t(0), soFromBeginning); }),
            "Range check error");
}

TEST(Stream, WriteBufferWritesAllOrFails) {
  TTestStream S;
  S.WriteBuffer("abc", 0);
  EXPECT_EQ(S.Writes, 0);
  S.WriteBuffer("abc", 3);
  EXPECT_EQ(S.Data, "abc");
  S.WriteLimit = 2;
  EXPECT_EQ(MessageOf<EWriteError>([&] { S.WriteBuffer("xyz", 3); }), "Stream write error");
}

TEST(FileStream, SizeKeepsThePositionAndReadAtTheEndGivesZero) {
  TTestDir Dir;
  TFileStream F(Dir.Path("s.bin"), static_cast<uint16_t>(fmCreate));
  F.WriteBuffer("hello world", 11);
  EXPECT_EQ(F.Seek(int64_t(5), soFromBeginning), 5);
  EXPECT_EQ(F.Size(), 11);
  EXPECT_EQ(F.Position(), 5);
  char Buf[16];
  EXPECT_EQ(F.Read(Buf, 16), 6);
  EXPECT_EQ(std::string(Buf, 6), " world");
  EXPECT_EQ(F.Read(Buf, 16), 0);
  EXPECT_EQ(F.Seek(int32_t(-5), soFromEnd), 6);
}

TEST(FileStream, CreateEmptiesAnExistingFile) {
  TTestDir Dir;
  const std::string Path = Dir.Write("e.txt", "previous content");
  {
    TFileStream F(Path, static_cast<uint16_t>(fmCreate));
    EXPECT_EQ(F.Size(), 0);
    F.WriteBuffer("new", 3);
  }
  EXPECT_EQ(TTestDir::Read(Path), "new");
}

TEST(FileStream, OpenForReadingDeniesNothingToReaders) {
  TTestDir Dir;
  const std::string Path = Dir.Write("r.txt", "abc");
  TFileStream A(Path, fmOpenRead | fmShareDenyWrite);
  TFileStream B(Path, fmOpenRead | fmShareDenyWrite);
  char Buf[4];
  EXPECT_EQ(A.Read(Buf, 4), 3);
  EXPECT_EQ(B.Read(Buf, 4), 3);
  EXPECT_EQ(A.Write("x", 1), 0);  // opened for reading only
}

TEST(FileStream, SetSizeTruncatesAndExtends) {
  TTestDir Dir;
  const std::string Path = Dir.Write("t.bin", "0123456789");
  {
    TFileStream F(Path, fmOpenReadWrite | fmShareExclusive);
    F.SetSize(int32_t(4));
    EXPECT_EQ(F.Size(), 4);
    F.SetSize(int64_t(6));
    EXPECT_EQ(F.Size(), 6);
  }
  EXPECT_EQ(TTestDir::Read(Path), std::string("0123\0\0", 6));
}

// A size the file cannot be given raises and cuts nothing at the position.
TEST(FileStream, SetSizeToANegativeSizeRaisesAndKeepsTheFile) {
  TTestDir Dir;
  const std::string Path = Dir.Write("n.bin", "0123456789");
  {
    TFileStream F(Path, fmOpenReadWrite | fmShareExclusive);
    ASSERT_EQ(F.Seek(int64_t(3), soFromBeginning), 3);
    EXPECT_THROW(F.SetSize(int32_t(-1)), EOSError);
    EXPECT_THROW(F.SetSize(int64_t(-5)), EOSError);
    EXPECT_EQ(F.Size(), 10);
  }
  EXPECT_EQ(TTestDir::Read(Path), "0123456789");
}

TEST(FileStream, OpenAndCreateErrorsNameTheFile) {
  TTestDir Dir;
  const std::string Missing = Dir.Path("missing.ini");
  const std::string NoFolder = Dir.Path("none/new.ini");
  std::string Msg = MessageOf<EFOpenError>([&] { TFileStream F(Missing, 0x0020); });
  EXPECT_EQ(Msg.rfind("Cannot open file \"" + Missing + "\". ", 0), 0u) << Msg;
  EXPECT_GT(Msg.size(), Missing.size() + 21) << "the system's reason follows";
  Msg = MessageOf<EFCreateError>([&] { TFileStream F(NoFolder, 0xFFFF); });
  EXPECT_EQ(Msg.rfind("Cannot create file \"" + NoFolder + "\". ", 0), 0u) << Msg;
}

TEST(FileStream, ErrorsAreStreamErrors) {
  TTestDir Dir;
  EXPECT_THROW(TFileStream(Dir.Path("missing"), 0x0020), EStreamError);
  EXPECT_THROW(TFileStream(Dir.Path("x/y"), 0xFFFF), EStreamError);
  TTestStream S;
  S.WriteLimit = 0;
  EXPECT_THROW(S.WriteBuffer("a", 1), EFilerError);
}

TEST(HandleStream, WorksOnAHandleItDoesNotOwn) {
  TTestDir Dir;
  const std::string Path = Dir.Write("h.txt", "handle");
  const int32_t H = FileOpen(Path, fmOpenRead | fmShareDenyNone);
  ASSERT_GE(H, 0);
  {
    THandleStream S(H);
    EXPECT_EQ(S.Handle(), H);
    EXPECT_EQ(S.Size(), 6);
  }
  char Buf[8];
  EXPECT_EQ(FileRead(H, Buf, 8), 6) << "still open after the stream went";
  FileClose(H);
}

// The system refuses to read through a handle opened for writing only: the
// stream reports 0 bytes, not the platform's -1.
TEST(HandleStream, ReadThroughAFailingHandleGivesZero) {
  TTestDir Dir;
  const std::string Path = Dir.Write("w.txt", "content");
  const int32_t H = FileOpen(Path, fmOpenWrite | fmShareDenyNone);
  ASSERT_GE(H, 0);
  char Buf[8];
  ASSERT_EQ(FileRead(H, Buf, 8), -1);
  THandleStream S(H);
  EXPECT_EQ(S.Read(Buf, 8), 0);
  FileClose(H);
}

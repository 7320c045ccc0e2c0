#include "VXQuickfix.h"

#include <gtest/gtest.h>

namespace {

TEST(Quickfix, JoinName) {
  struct {
    const char* Dir;
    const char* Name;
    const char* Joined;
  } Cases[] = {
      {"Z:\\src", "Unit1.pas", "Z:\\src\\Unit1.pas"},
      {"Z:\\src\\", "Unit1.pas", "Z:\\src\\Unit1.pas"},
      {"Z:\\src", "sub/Unit1.pas", "Z:\\src\\sub/Unit1.pas"},
      {"Z:\\src", "..\\Unit1.pas", "Z:\\src\\..\\Unit1.pas"},
      {"Z:\\src", "C:\\x\\Unit1.pas", "C:\\x\\Unit1.pas"},
      {"Z:\\src", "c:/x/Unit1.pas", "c:/x/Unit1.pas"},
      {"Z:\\src", "C:Unit1.pas", "C:Unit1.pas"},
      {"Z:\\src", "\\x\\Unit1.pas", "\\x\\Unit1.pas"},
      {"Z:\\src", "/home/x/Unit1.pas", "/home/x/Unit1.pas"},
      {"Z:\\src", "\\\\server\\share\\a.pas", "\\\\server\\share\\a.pas"},
  };
  for (const auto& C : Cases) EXPECT_EQ(JoinName(C.Dir, C.Name), C.Joined) << C.Name;
}

struct TNameCase {
  const char* Name;
  bool Network;
  bool Device;
};

TEST(Quickfix, NetworkAndDeviceNames) {
  const TNameCase Cases[] = {
      {"\\\\server\\share\\x.pas", true, false},
      {"//server/share/x.pas", true, false},
      {"\\/server/x.pas", true, false},
      {"\\\\?\\UNC\\server\\share\\x.pas", true, true},
      {"\\\\.\\COM1", true, true},
      {"\\\\?\\C:\\src\\Unit1.pas", true, true},
      {"\\x\\Unit1.pas", false, false},
      {"/home/x/Unit1.pas", false, false},
      {"C:\\src\\Unit1.pas", false, false},
      {"C:Unit1.pas", false, false},
      {"Unit1.pas", false, false},
      {"", false, false},
      // Devices, in any folder, with or without an extension.
      {"CON", false, true},
      {"con.pas", false, true},
      {"C:\\src\\nul.txt", false, true},
      {"src/Aux", false, true},
      {"prn.", false, true},
      {"nul .txt", false, true},
      {"C:nul", false, true},
      {"com1", false, true},
      {"COM0.log", false, true},
      {"LPT9", false, true},
      {"com\xB9.pas", false, true},
      {"CONIN$", false, true},
      {"conout$.txt", false, true},
      // Names that only look like one.
      {"console.pas", false, false},
      {"com10", false, false},
      {"com.pas", false, false},
      {"comx.pas", false, false},
      {"lpt", false, false},
      {"nul\\Unit1.pas", false, false},
      {"connect.pas", false, false},
  };
  for (const TNameCase& C : Cases) {
    EXPECT_EQ(IsNetworkName(C.Name), C.Network) << C.Name;
    EXPECT_EQ(IsDeviceName(C.Name), C.Device) << C.Name;
  }
}

TVXToolLocation At(size_t Index, TVXLocationKind Kind) {
  TVXToolLocation L;
  L.FileName = "Unit1.pas";
  L.Line = static_cast<int32_t>(10 + Index);
  L.Kind = Kind;
  L.Index = Index;
  return L;
}

// Warnings and hints before the first error, as compilers list them.
std::vector<TVXToolLocation> Sample() {
  return {At(0, lkWarning), At(1, lkHint), At(2, lkError), At(3, lkWarning), At(4, lkFatal),
          At(5, lkInfo)};
}

// Hands the locations to a choice as the listing's reading does: those that
// --errors-only keeps, and after a resumed --next only those behind Last.
// Stops once the choice is made, as the reading of a file does.
const TVXToolLocation* Choose(TVXLocationChoice& Choice, const std::vector<TVXToolLocation>& Found,
                              int64_t Last = -1) {
  for (const TVXToolLocation& L : Found) {
    if (static_cast<int64_t>(L.Index) <= Last || !Choice.Keeps(L)) continue;
    Choice.Take(L, "Z:\\src\\" + L.FileName);
    if (Choice.Done()) break;
  }
  return Choice.Chosen();
}

struct TChoiceCase {
  const char* What;
  int32_t Nth;
  bool ErrorsOnly;
  bool Next;
  int64_t Last;
  int64_t Index;    // of the chosen location, -1: none
  const char* Why = "";  // when none
};

void PrintTo(const TChoiceCase& C, std::ostream* Os) { *Os << C.What; }

class Choices : public testing::TestWithParam<TChoiceCase> {};

TEST_P(Choices, PickTheLocation) {
  const TChoiceCase& C = GetParam();
  TVXListingOptions O;
  O.Nth = C.Nth;
  O.ErrorsOnly = C.ErrorsOnly;
  O.Next = C.Next;
  TVXLocationChoice Choice(O, C.Last >= 0);
  const TVXToolLocation* L = Choose(Choice, Sample(), C.Last);
  if (C.Index < 0) {
    EXPECT_EQ(L, nullptr);
    EXPECT_EQ(Choice.Why(), C.Why);
  } else {
    ASSERT_NE(L, nullptr) << Choice.Why();
    EXPECT_EQ(static_cast<int64_t>(L->Index), C.Index);
    EXPECT_EQ(L->FileName, "Z:\\src\\Unit1.pas");
    EXPECT_EQ(L->Line, 10 + C.Index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Choices,
    testing::Values(
        TChoiceCase{"the first error, not the warnings before it", 0, false, false, -1, 2},
        TChoiceCase{"--nth counts every location", 2, false, false, -1, 1},
        TChoiceCase{"--nth the last", 6, false, false, -1, 5},
        TChoiceCase{"--nth past the end", 7, false, false, -1, -1,
                    "--nth 7: only 6 locations found, no 7th"},
        TChoiceCase{"--errors-only", 0, true, false, -1, 2},
        TChoiceCase{"--errors-only --nth counts errors", 2, true, false, -1, 4},
        TChoiceCase{"--errors-only --nth past the end", 3, true, false, -1, -1,
                    "--nth 3: only 2 errors found, no 3rd"},
        TChoiceCase{"--next with nothing opened yet: the first choice", 0, false, true, -1, 2},
        TChoiceCase{"--next after the first error", 0, false, true, 2, 3},
        TChoiceCase{"--next after a warning", 0, false, true, 0, 1},
        TChoiceCase{"--next at the end", 0, false, true, 5, -1,
                    "--next: no location after the one opened last"},
        TChoiceCase{"--next --errors-only skips the rest", 0, true, true, 2, 4},
        TChoiceCase{"--next --errors-only after a warning", 0, true, true, 3, 4},
        TChoiceCase{"--next --errors-only at the end", 0, true, true, 4, -1,
                    "--next: no error after the one opened last"}));

// The choice is final as soon as nothing later can change it; until then
// the first location is kept in case no error follows.
TEST(Quickfix, ChoiceIsFinalAtTheFirstError) {
  TVXLocationChoice Choice(TVXListingOptions(), false);
  EXPECT_EQ(Choice.Take(At(0, lkWarning), "a"), TVXLocationChoice::tkCandidate);
  EXPECT_EQ(Choice.Take(At(1, lkHint), "b"), TVXLocationChoice::tkPassed);
  EXPECT_FALSE(Choice.Done());
  EXPECT_EQ(Choice.Chosen()->FileName, "a");
  EXPECT_EQ(Choice.Take(At(2, lkError), "c"), TVXLocationChoice::tkChosen);
  EXPECT_TRUE(Choice.Done());
  // Later locations are counted (for --list) and change nothing.
  EXPECT_EQ(Choice.Take(At(3, lkFatal), "d"), TVXLocationChoice::tkPassed);
  EXPECT_EQ(Choice.Count(), 4u);
  EXPECT_EQ(Choice.Chosen()->FileName, "c");
  EXPECT_EQ(Choice.Chosen()->Index, 2u);

  TVXListingOptions Nth;
  Nth.Nth = 2;
  TVXLocationChoice Second(Nth, false);
  EXPECT_EQ(Second.Take(At(0, lkError), "a"), TVXLocationChoice::tkPassed);
  EXPECT_EQ(Second.Take(At(1, lkHint), "b"), TVXLocationChoice::tkChosen);
  EXPECT_TRUE(Second.Done());
}

TEST(Quickfix, WithoutErrorsTheFirstLocation) {
  TVXLocationChoice Choice(TVXListingOptions(), false);
  const TVXToolLocation* L = Choose(Choice, {At(0, lkHint), At(1, lkWarning)});
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Index, 0u);
}

TEST(Quickfix, NothingFound) {
  TVXListingOptions O;
  TVXLocationChoice None(O, false);
  EXPECT_EQ(Choose(None, {}), nullptr);
  EXPECT_EQ(None.Why(), "no location found");
  O.ErrorsOnly = true;
  TVXLocationChoice NoError(O, false);
  EXPECT_EQ(Choose(NoError, {At(0, lkHint), At(1, lkNote)}), nullptr);
  EXPECT_EQ(NoError.Why(), "no error found");
  O.ErrorsOnly = false;
  O.Nth = 1;
  TVXLocationChoice NoFirst(O, false);
  EXPECT_EQ(Choose(NoFirst, {}), nullptr);
  EXPECT_EQ(NoFirst.Why(), "no location found");
}

TEST(Quickfix, Ordinals) {
  TVXListingOptions O;
  for (auto C : std::vector<std::pair<int32_t, const char*>>{
           {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
           {21, "21st"}, {102, "102nd"}, {111, "111th"}}) {
    O.Nth = C.first;
    TVXLocationChoice Choice(O, false);
    Choose(Choice, {At(0, lkError)});
    EXPECT_EQ(Choice.Why(),
              "--nth " + std::to_string(C.first) + ": only 1 location found, no " + C.second);
  }
}

// A list line as PutListHead and PutListTail write it, each part in the
// room it asks for.
std::string ListLine(size_t N, const std::string& FullName, const TVXToolLocation& Loc,
                     const std::string& Text) {
  std::string Head(ListHeadMax(FullName.size()), '#'), Tail(ListTailMax(Text.size()), '#');
  size_t HeadSize = static_cast<size_t>(PutListHead(&Head[0], N, FullName) - Head.data());
  size_t TailSize = static_cast<size_t>(PutListTail(&Tail[0], Loc, Text) - Tail.data());
  EXPECT_LE(HeadSize, Head.size());
  EXPECT_LE(TailSize, Tail.size());
  return Head.substr(0, HeadSize) + Tail.substr(0, TailSize);
}

TEST(Quickfix, ListLine) {
  TVXToolLocation L = At(0, lkError);
  L.Column = 5;
  L.Text = "E2003 Undeclared identifier: 'Foo'";
  EXPECT_EQ(ListLine(3, "Z:\\src\\Unit1.pas", L, L.Text),
            "3: Z:\\src\\Unit1.pas:10:5 error E2003 Undeclared identifier: 'Foo'\r\n");
  // The text shown in place of the location's (one in another code page).
  EXPECT_EQ(ListLine(3, "a", L, "shown"), "3: a:10:5 error shown\r\n");
  // The longest numbers and kind in the room asked for.
  L.Kind = lkWarning;
  L.Text = "";
  L.Line = 2147483647;
  L.Column = 32767;
  EXPECT_EQ(ListLine(SIZE_MAX, "a", L, L.Text),
            std::to_string(SIZE_MAX) + ": a:2147483647:32767 warning \r\n");
  L.Kind = lkInfo;
  EXPECT_EQ(ListLine(1234567, "", L, ""), "1234567: :2147483647:32767 info \r\n");
}

TEST(Quickfix, NameCacheIsBounded) {
  TVXNameCache Cache(3);
  Cache.Add("a", "Z:\\a");
  Cache.Add("b", "");  // a name that is not there is kept too
  Cache.Add("c", "Z:\\c");
  ASSERT_NE(Cache.Find("a"), nullptr);  // now the most recently used
  EXPECT_EQ(*Cache.Find("a"), "Z:\\a");
  EXPECT_EQ(*Cache.Find("b"), "");
  Cache.Add("d", "Z:\\d");  // drops c, used least recently
  EXPECT_EQ(Cache.Find("c"), nullptr);
  EXPECT_NE(Cache.Find("a"), nullptr);
  EXPECT_NE(Cache.Find("d"), nullptr);
  EXPECT_EQ(Cache.Size(), 3u);
  // However many distinct names a listing gives.
  for (int I = 0; I < 100000; ++I) Cache.Add("name" + std::to_string(I), "x");
  EXPECT_EQ(Cache.Size(), 3u);
  EXPECT_NE(Cache.Find("name99999"), nullptr);
  // Names longer than the bound are not kept at all.
  std::string Long(TVXNameCache::MaxNameSize + 1, 'x');
  Cache.Add(Long, "y");
  EXPECT_EQ(Cache.Find(Long), nullptr);
  std::string Longest(TVXNameCache::MaxNameSize, 'x');
  Cache.Add(Longest, "y");
  EXPECT_NE(Cache.Find(Longest), nullptr);
}

// Among many names, of every length to a few words and alike but for a
// byte: each kept one found under its own full name, the ones used least
// recently dropped first.
TEST(Quickfix, NameCacheFindsEachNameAmongMany) {
  TVXNameCache Cache(256);
  auto Name = [](int I) { return std::string(static_cast<size_t>(I % 23), 'a') + std::to_string(I); };
  for (int I = 0; I < 1000; ++I) {
    Cache.Add(Name(I), "full " + std::to_string(I));
    // The first 64 are used all along, so they stay.
    if (I >= 64) {
      ASSERT_NE(Cache.Find(Name(I % 64)), nullptr) << I;
    }
  }
  EXPECT_EQ(Cache.Size(), 256u);
  for (int I = 0; I < 1000; ++I) {
    const std::string* Full = Cache.Find(Name(I));
    bool Kept = I < 64 || I >= 1000 - 192;
    ASSERT_EQ(Full != nullptr, Kept) << I;
    if (Full) {
      EXPECT_EQ(*Full, "full " + std::to_string(I));
    }
  }
  EXPECT_EQ(Cache.Find(""), nullptr);
  Cache.Add("", "empty");
  EXPECT_EQ(*Cache.Find(""), "empty");
}

TVXNextState State() {
  TVXNextState S;
  S.Listing = "Z:\\build\\Build Output 100%.txt";
  S.Size = 5000000000ull;
  S.WriteTime = 133400000001234567ull;
  S.Offset = 4999999999ull;
  S.Reader = "4999999999 7";
  return S;
}

TEST(Quickfix, NextStateReadsBackWhatItWrote) {
  TVXNextState S = State(), Back;
  // The reader's state is kept byte for byte, line breaks and all.
  for (const char* Reader : {"4999999999 7", "", "a\nb\r\n%41%\x01\x7f\xff end"}) {
    S.Reader = Reader;
    std::string Text = FormatNextState(S);
    ASSERT_TRUE(ParseNextState(Text, Back)) << Text;
    EXPECT_EQ(Back.Listing, S.Listing);
    EXPECT_EQ(Back.Size, S.Size);
    EXPECT_EQ(Back.WriteTime, S.WriteTime);
    EXPECT_EQ(Back.Offset, S.Offset);
    EXPECT_EQ(Back.Reader, S.Reader);
  }
}

TEST(Quickfix, NextStateTakesEveryNumberThatFits64Bits) {
  const std::string Good = FormatNextState(State());
  TVXNextState Back;
  std::string S = Good;
  S.replace(S.find("size=5000000000"), 15, "size=18446744073709551615");
  ASSERT_TRUE(ParseNextState(S, Back));
  EXPECT_EQ(Back.Size, 18446744073709551615ull);
  S = Good;
  S.replace(S.find("offset=4999999999"), 17, "offset=00000000000000000012");
  ASSERT_TRUE(ParseNextState(S, Back));
  EXPECT_EQ(Back.Offset, 12u);
}

TEST(Quickfix, NextStateRefusesWhatItDidNotWrite) {
  const std::string Good = FormatNextState(State());
  auto With = [&](const char* Old, const char* New) {
    std::string S = Good;
    return S.replace(S.find(Old), std::string(Old).size(), New);
  };
  TVXNextState Back;
  for (const std::string& Bad :
       {std::string(), std::string("offset=3\n"), Good.substr(0, Good.size() - 1),
        Good.substr(Good.find('\n') + 1), With("offset=4999999999", "offset=x"),
        With("offset=4999999999", "offset=-1"), With("offset=4999999999", "offset="),
        // 20 digits that do not fit 64 bits, and 21 digits.
        With("size=5000000000", "size=18446744073709551616"),
        With("size=5000000000", "size=99999999999999999999"),
        With("size=5000000000", "size=000000000000000000001"), With("time=", "when="),
        With("reader=", "state="), With("reader=4999999999 7", "reader=4999999999 7%4"),
        With("reader=4999999999 7", "reader=%g04999999999 7"),
        Good + std::string(VXNextStateMaxSize, 'x')})
    EXPECT_FALSE(ParseNextState(Bad, Back)) << Bad;
}

TEST(Quickfix, SameListing) {
  TVXNextState A = State(), B = State();
  B.Listing = "z:\\BUILD\\build output 100%.TXT";
  B.Offset = 1;  // the place is what is kept, not what identifies
  B.Reader = "1 0";
  EXPECT_TRUE(SameListing(A, B));
  B = State();
  B.Size += 1;
  EXPECT_FALSE(SameListing(A, B));
  B = State();
  B.WriteTime += 1;
  EXPECT_FALSE(SameListing(A, B));
  B = State();
  B.Listing += "2";
  EXPECT_FALSE(SameListing(A, B));
  // A kept place past the listing's end is not one in it.
  A.Offset = A.Size;
  EXPECT_TRUE(SameListing(A, State()));
  A.Offset = A.Size + 1;
  EXPECT_FALSE(SameListing(A, State()));
}

TEST(Quickfix, NextStateFileName) {
  std::string Name = NextStateFileName("Z:\\build\\out.txt");
  EXPECT_EQ(Name.size(), std::string("vxedit-next-12345678.txt").size());
  EXPECT_EQ(Name.compare(0, 12, "vxedit-next-"), 0);
  EXPECT_EQ(NextStateFileName("z:\\BUILD\\OUT.TXT"), Name);
  EXPECT_NE(NextStateFileName("Z:\\build\\out2.txt"), Name);
  std::string Lock = NextStateLockName("C:\\Temp\\" + Name);
  EXPECT_EQ(Lock.find('\\'), std::string::npos);  // a name the system takes for an object
  EXPECT_EQ(NextStateLockName("c:\\temp\\" + Name), Lock);
  EXPECT_NE(NextStateLockName("C:\\Temp2\\" + Name), Lock);
}

}  // namespace

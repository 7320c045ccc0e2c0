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

TVXToolLocation At(size_t Index, TVXLocationKind Kind) {
  TVXToolLocation L;
  L.FileName = "Z:\\src\\Unit1.pas";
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
  std::vector<TVXToolLocation> Found = Sample();
  if (C.ErrorsOnly) Found = KeepErrors(Found);
  std::string Why;
  const TVXToolLocation* L = ChooseLocation(Found, O, C.Last, Why);
  if (C.Index < 0) {
    EXPECT_EQ(L, nullptr);
    EXPECT_EQ(Why, C.Why);
  } else {
    ASSERT_NE(L, nullptr) << Why;
    EXPECT_EQ(static_cast<int64_t>(L->Index), C.Index);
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

TEST(Quickfix, WithoutErrorsTheFirstLocation) {
  std::vector<TVXToolLocation> Found = {At(0, lkHint), At(1, lkWarning)};
  std::string Why;
  EXPECT_EQ(ChooseLocation(Found, TVXListingOptions(), -1, Why), &Found[0]);
}

TEST(Quickfix, NothingFound) {
  std::string Why;
  TVXListingOptions O;
  EXPECT_EQ(ChooseLocation({}, O, -1, Why), nullptr);
  EXPECT_EQ(Why, "no location found");
  O.ErrorsOnly = true;
  EXPECT_EQ(ChooseLocation(KeepErrors({At(0, lkHint), At(1, lkNote)}), O, -1, Why), nullptr);
  EXPECT_EQ(Why, "no error found");
  O.ErrorsOnly = false;
  O.Nth = 1;
  EXPECT_EQ(ChooseLocation({}, O, -1, Why), nullptr);
  EXPECT_EQ(Why, "no location found");
}

TEST(Quickfix, Ordinals) {
  std::string Why;
  TVXListingOptions O;
  std::vector<TVXToolLocation> One = {At(0, lkError)};
  for (auto C : std::vector<std::pair<int32_t, const char*>>{
           {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
           {21, "21st"}, {102, "102nd"}, {111, "111th"}}) {
    O.Nth = C.first;
    ChooseLocation(One, O, -1, Why);
    EXPECT_EQ(Why, "--nth " + std::to_string(C.first) + ": only 1 location found, no " + C.second);
  }
}

TEST(Quickfix, ListLine) {
  TVXToolLocation L = At(0, lkError);
  L.Column = 5;
  L.Text = "E2003 Undeclared identifier: 'Foo'";
  EXPECT_EQ(ListLine(3, L), "3: Z:\\src\\Unit1.pas:10:5 error E2003 Undeclared identifier: 'Foo'");
  L.Kind = lkInfo;
  L.Text = "";
  EXPECT_EQ(ListLine(1, L), "1: Z:\\src\\Unit1.pas:10:5 info ");
}

TVXNextState State() {
  TVXNextState S;
  S.Listing = "Z:\\build\\Build Output.txt";
  S.Size = 5000000000ull;
  S.WriteTime = 133400000001234567ull;
  S.Index = 7;
  return S;
}

TEST(Quickfix, NextStateReadsBackWhatItWrote) {
  TVXNextState S = State(), Back;
  ASSERT_TRUE(ParseNextState(FormatNextState(S), Back));
  EXPECT_EQ(Back.Listing, S.Listing);
  EXPECT_EQ(Back.Size, S.Size);
  EXPECT_EQ(Back.WriteTime, S.WriteTime);
  EXPECT_EQ(Back.Index, S.Index);
}

TEST(Quickfix, NextStateRefusesWhatItDidNotWrite) {
  const std::string Good = FormatNextState(State());
  auto With = [&](const char* Old, const char* New) {
    std::string S = Good;
    return S.replace(S.find(Old), std::string(Old).size(), New);
  };
  TVXNextState Back;
  for (const std::string& Bad :
       {std::string(), std::string("index=3\n"), Good.substr(0, Good.size() - 1),
        Good.substr(Good.find('\n') + 1), With("index=7", "index=x"), With("index=7", "index=-1"),
        With("index=7", "index="), With("size=", "size=99999999999999999999999"),
        With("time=", "when=")})
    EXPECT_FALSE(ParseNextState(Bad, Back)) << Bad;
}

TEST(Quickfix, SameListing) {
  TVXNextState A = State(), B = State();
  B.Listing = "z:\\BUILD\\build output.TXT";
  B.Index = 1;  // the index is what is kept, not what identifies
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
}

TEST(Quickfix, NextStateFileName) {
  std::string Name = NextStateFileName("Z:\\build\\out.txt");
  EXPECT_EQ(Name.size(), std::string("vxedit-next-12345678.txt").size());
  EXPECT_EQ(Name.compare(0, 12, "vxedit-next-"), 0);
  EXPECT_EQ(NextStateFileName("z:\\BUILD\\OUT.TXT"), Name);
  EXPECT_NE(NextStateFileName("Z:\\build\\out2.txt"), Name);
}

}  // namespace

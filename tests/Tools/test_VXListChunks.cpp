#include "VXListChunks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "VXQuickfix.h"

namespace {

// The list shows a UTF-8 text in capitals here: a conversion that shows
// where it was made.
bool Capitals(const std::string& Utf8, std::string& Shown) {
  Shown = Utf8;
  for (char& C : Shown)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return true;
}

// A text as the comparisons show it: a long one by its size and a hash.
std::string Short(const std::string& Text) {
  if (Text.size() <= 80) return Text;
  return Text.substr(0, 20) + "...(" + std::to_string(Text.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>()(Text)) + ")";
}

std::string Tail(const TVXToolLocation& L, std::string_view Shown) {
  std::string Out(ListTailMax(Shown.size()), '\0');
  Out.resize(static_cast<size_t>(PutListTail(&Out[0], L, Shown) - Out.data()));
  return Out;
}

// What one reader of the whole listing gives: its notes and locations in
// order, each as a line of text.
std::vector<std::string> Whole(const std::string& Listing) {
  std::vector<std::string> Out;
  const TVXToolOutputReader* R = nullptr;
  TVXToolOutputReader Reader(
      [&](const TVXToolLocation& L) {
        std::string Shown = L.Text;
        if (R->Utf8()) Capitals(L.Text, Shown);
        Out.push_back(L.FileName + "|" + std::to_string(L.Line) + "|" +
                      std::to_string(L.Column) + "|" + KindName(L.Kind) + "|" + L.Format + "|" +
                      Short(L.Text) + "|" + Short(Tail(L, Shown)));
      },
      [&](uint64_t Line, const std::string& Text) {
        Out.push_back("note " + std::to_string(Line) + ": " + Text);
      });
  R = &Reader;
  Reader.Feed(Listing.data(), Listing.size());
  Reader.Finish();
  return Out;
}

// What each chunk is read from on its own, before it is joined.
enum TGuess {
  gNone,    // not read on its own
  gJoined,  // from the context the chunks joined before it leave
  gStart,   // from the context of a listing's start
  gOther,   // from the context that another listing left
};

struct TJoined {
  std::vector<std::string> Out;
  size_t ReadAgain = 0;
};

// The listing cut at Cuts (offsets in order), the chunks read on their own
// as Guesses say (in turn) and joined in order, as Whole shows them.
TJoined Joined(const std::string& Listing, const std::vector<size_t>& Cuts,
               const std::vector<TGuess>& Guesses) {
  TJoined J;
  TVXListJoin Join(Capitals);
  TVXListReader Own(Capitals);
  std::string Start = Own.Context(), Other;
  {
    TVXListReader O;
    TVXListChunk C;
    C.Bytes = "make[1]: Entering directory '/elsewhere'\nIn file included from a.h:2,\n";
    O.Go(C);
    Other = O.Context();
  }
  uint64_t LineBase = 0;
  auto Flatten = [&](const TVXListChunk& C) {
    for (const TVXListRecord& R : C.Records) {
      std::string Text(C.Arena, R.TextAt, R.TextSize);
      if (R.Note) {
        J.Out.push_back("note " + std::to_string(LineBase + static_cast<uint64_t>(R.Line)) + ": " + Text);
        continue;
      }
      J.Out.push_back(C.Names[R.Name] + "|" + std::to_string(R.Line) + "|" +
                      std::to_string(R.Column) + "|" + KindName(R.Kind) + "|" + R.Format + "|" +
                      Short(Text) + "|" + Short(C.Arena.substr(R.TailAt, R.TailSize)));
    }
    LineBase += C.Lines;
  };
  TVXListChunk C;
  std::string WarmUp;
  size_t From = 0;
  for (size_t I = 0; I <= Cuts.size(); ++I) {
    size_t To = I < Cuts.size() ? Cuts[I] : Listing.size();
    C.Clear();
    C.Bytes = Listing.substr(From, To - From);
    C.StartsLine = From == 0 || Listing[From - 1] == '\n';
    C.EndsLine = !C.Bytes.empty() && C.Bytes.back() == '\n';
    C.WarmUp = C.StartsLine ? WarmUp : "";
    if (C.EndsLine) LastLines(C, 4096, WarmUp);
    TGuess G = Guesses.empty() ? gNone : Guesses[I % Guesses.size()];
    if (G != gNone && C.StartsLine && C.EndsLine)
      Own.Speculate(C, G == gJoined ? Join.Context() : G == gStart ? Start : Other);
    Join.Take(C);
    Flatten(C);
    From = To;
  }
  Join.Finish(C);
  Flatten(C);
  J.ReadAgain = Join.ReadAgain();
  return J;
}

std::string Fixture(const std::string& Name) {
  std::ifstream In(std::string(VX_TOOL_OUTPUT) + Name, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  EXPECT_FALSE(S.str().empty()) << Name;
  return S.str();
}

// Every line break, or every one of them after Every lines.
std::vector<size_t> LineCuts(const std::string& Listing, size_t Every = 1) {
  std::vector<size_t> Cuts;
  size_t Lines = 0;
  for (size_t I = 0; I < Listing.size(); ++I)
    if (Listing[I] == '\n' && ++Lines % Every == 0 && I + 1 < Listing.size()) Cuts.push_back(I + 1);
  return Cuts;
}

std::vector<size_t> RandomCuts(const std::string& Listing, std::mt19937& Random) {
  std::vector<size_t> Cuts;
  std::uniform_int_distribution<size_t> Step(1, 64);
  for (size_t At = Step(Random); At < Listing.size(); At += Step(Random)) Cuts.push_back(At);
  return Cuts;
}

const char* const Fixtures[] = {
    "ag-vimgrep.txt",    "boost-test.txt",     "cargo-color.txt",     "cargo-short.txt",
    "clang-color.txt",   "cppcheck.txt",       "eslint-color.txt",    "flake8.txt",
    "fpc-utf16be.txt",   "fpc-utf8bom.txt",    "fpc.txt",             "gcc-color.txt",
    "gcc-utf16le.txt",   "git-grep-column.txt", "go-panic.txt",       "go-test.txt",
    "grep-color.txt",    "gtest.txt",          "java.txt",            "javac.txt",
    "ld.txt",            "make-directories.txt", "make-stop.txt",     "mypy.txt",
    "node.txt",          "pylint.txt",         "pytest-color.txt",    "python-syntax.txt",
    "python-traceback.txt", "rg-vimgrep.txt",  "shellcheck.txt",      "tsc-pretty.txt"};

class ListChunks : public testing::TestWithParam<const char*> {};

// However a real tool's output is cut and guessed at, the joined chunks give
// what one reader of it gives.
TEST_P(ListChunks, JoinAsOneReaderReads) {
  std::string Listing = Fixture(GetParam());
  std::vector<std::string> Expected = Whole(Listing);
  ASSERT_FALSE(Expected.empty());
  std::mt19937 Random(7);
  const std::vector<std::vector<TGuess>> Plans = {
      {gNone}, {gJoined}, {gStart}, {gOther}, {gJoined, gStart, gOther, gNone}};
  for (const auto& Plan : Plans) {
    for (size_t Every : {1, 2, 3}) {
      SCOPED_TRACE("every " + std::to_string(Every) + " lines, plan " +
                   std::to_string(Plan[0]));
      EXPECT_EQ(Joined(Listing, LineCuts(Listing, Every), Plan).Out, Expected);
    }
    for (int Round = 0; Round < 4; ++Round) {
      SCOPED_TRACE("random cuts, plan " + std::to_string(Plan[0]));
      EXPECT_EQ(Joined(Listing, RandomCuts(Listing, Random), Plan).Out, Expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ListChunks, testing::ValuesIn(Fixtures));

// A context that the lines before a chunk leave is guessed right from its
// warm-up, and then the chunk is not read again.
TEST(ListChunks, AGoodGuessIsTaken) {
  std::string Listing;
  for (int I = 1; I <= 300; ++I)
    Listing += "main.c:" + std::to_string(I) + ":5: error: 'x' undeclared\r\n" +
               (I % 3 ? "" : "Unit1.pas(" + std::to_string(I) + ") Warning: W1036 x\r\n");
  TJoined J = Joined(Listing, LineCuts(Listing, 10), {gJoined});
  EXPECT_EQ(J.Out, Whole(Listing));
  EXPECT_EQ(J.ReadAgain, 0u);
  // From the start of a listing too: these lines leave nothing behind but
  // themselves.
  EXPECT_EQ(Joined(Listing, LineCuts(Listing, 10), {gStart}).ReadAgain, 0u);
}

// A chunk that begins inside a multi-line diagnostic, or below a directory
// that make entered long before, is read again from the true context.
TEST(ListChunks, AWrongGuessIsReadAgain) {
  std::string Listing = Fixture("python-traceback.txt") + Fixture("make-directories.txt") +
                        Fixture("cargo-short.txt") + Fixture("make-directories.txt");
  for (size_t Every : {1, 2, 5}) {
    TJoined J = Joined(Listing, LineCuts(Listing, Every), {gStart});
    EXPECT_EQ(J.Out, Whole(Listing));
    EXPECT_GT(J.ReadAgain, 0u);
  }
}

// Lines of any length across chunks, notes numbered by the line of the
// whole listing, a UTF-16 listing cut at bytes that look like line breaks.
TEST(ListChunks, LongLinesNotesAndUtf16) {
  std::string Long(TVXToolOutputReader::LineMax + 100, 'x');
  std::string Listing = "a.c:1:1: error: one\n" + Long + "\nb.c:99999999999:1: error: far\n" +
                        "c.c:2:1: error: " + Long + "\nd.c:3:1: warning: last";
  std::vector<std::string> Expected = Whole(Listing);
  ASSERT_EQ(Expected.size(), 6u);  // 4 locations, 2 notes
  std::mt19937 Random(11);
  for (int Round = 0; Round < 8; ++Round) {
    std::vector<size_t> Cuts;
    std::uniform_int_distribution<size_t> Step(1, 40000);
    for (size_t At = Step(Random); At < Listing.size(); At += Step(Random)) Cuts.push_back(At);
    EXPECT_EQ(Joined(Listing, Cuts, {gJoined, gStart}).Out, Expected);
  }
  std::string Utf16 = Fixture("gcc-utf16le.txt");
  std::vector<size_t> Cuts = LineCuts(Utf16);
  ASSERT_GT(Cuts.size(), 3u);
  TJoined J = Joined(Utf16, Cuts, {gJoined});
  EXPECT_EQ(J.Out, Whole(Utf16));
}

// The warm-up of the chunk after one: its last whole lines within a size.
TEST(ListChunks, LastLines) {
  struct {
    const char* Bytes;
    bool StartsLine;
    size_t Max;
    const char* Lines;
  } const Cases[] = {
      {"a\nb\nc\n", true, 100, "a\nb\nc\n"}, {"a\nb\nc\n", true, 4, "b\nc\n"},
      {"a\nb\nc\n", true, 3, "c\n"},          {"a\nb\nc\n", true, 1, ""},
      {"xa\nb\n", false, 100, "b\n"},          {"xab\n", false, 100, ""},
      {"long line\n", true, 4, ""},
  };
  for (const auto& Case : Cases) {
    TVXListChunk C;
    C.Bytes = Case.Bytes;
    C.StartsLine = Case.StartsLine;
    std::string Lines = "left over";
    LastLines(C, Case.Max, Lines);
    EXPECT_EQ(Lines, Case.Lines) << Case.Bytes << " in " << Case.Max;
  }
}

}  // namespace

// Tool output of any bytes, read by vxedit -q's reader: each location it hands
// out is numbered in order with a line and column from 1, and the offset and
// state it gives at a location resume it; fed in blocks of other sizes
// (the input's first four bytes, each a block of 1 to 256 bytes in turn) it
// finds the same locations and notes; and a second reader given a saved state
// and the output after its offset finds the same locations as the first did
// after that one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "VXToolOutput.h"

namespace {

// A location as one string, compared as it stands and shown only when a check
// fails.
std::string Describe(const TVXToolLocation& L) {
  std::string D = std::to_string(L.Index);
  D += ' ';
  D += L.FileName;
  D += ':';
  D += std::to_string(L.Line);
  D += ':';
  D += std::to_string(L.Column);
  D += ' ';
  D += KindName(L.Kind);
  D += ' ';
  D += L.Text;
  D += " [";
  D += L.Format;
  D += ']';
  return D;
}

struct TRun {
  std::vector<std::string> Found, Notes;
  bool Utf8 = false;
};

// After: the location a run resumed after, SIZE_MAX for a run in blocks.
void Expect(const TRun& Got, const TRun& Whole, const std::vector<std::string>& WholeFound,
            size_t After) {
  const auto How = [&] {
    return After == SIZE_MAX ? std::string("in blocks")
                             : "resumed after " + FuzzShow(Whole.Found[After]);
  };
  FuzzCheck(Got.Found == WholeFound, [&] {
    std::string D = How() + ": other locations than read whole";
    for (size_t I = 0; I < std::max(Got.Found.size(), WholeFound.size()); ++I)
      D += "\n  " + (I < Got.Found.size() ? FuzzShow(Got.Found[I]) : "-") + "  |  " +
           (I < WholeFound.size() ? FuzzShow(WholeFound[I]) : "-");
    return D;
  });
  FuzzCheck(Got.Utf8 == Whole.Utf8, [&] { return How() + ": another encoding than read whole"; });
}

// The locations whose state a run saves and resumes from: the first four, then
// those numbered by a power of two (each resumption reads the rest again).
bool Resumed(size_t Index) { return Index < 4 || (Index & (Index - 1)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const size_t Head = std::min<size_t>(Size, 4);
  const std::string Text(reinterpret_cast<const char*>(Data) + Head, Size - Head);
  const size_t StateBound = (TVXToolOutputReader::DirsMax + TVXToolOutputReader::UnitsMax + 8) *
                            3 * TVXToolOutputReader::HeldMax;

  TRun Whole;
  struct TSaved {
    size_t Index;
    uint64_t End;
    std::string State;
  };
  std::vector<TSaved> States;
  uint64_t LastEnd = 0;
  TVXToolOutputReader R(
      [&](const TVXToolLocation& L) {
        const std::string D = Describe(L);
        const auto At = [&](const char* What) { return FuzzShow(D) + ": " + What; };
        FuzzCheck(L.Index == Whole.Found.size(), [&] { return At("numbered in order"); });
        FuzzCheck(L.Line >= 1 && L.Column >= 1, [&] { return At("a line and a column from 1"); });
        const uint64_t End = R.LineEnd();
        FuzzCheck(End >= LastEnd && End <= Text.size(), [&] {
          return FuzzShow(D) + ": offset " + std::to_string(End) + " after " + std::to_string(LastEnd) +
                 " of " + std::to_string(Text.size());
        });
        LastEnd = End;
        if (Resumed(L.Index)) {
          std::string State = R.SaveState();
          FuzzCheck(State.size() < StateBound, [&] { return At("a state within its bound"); });
          for (char C : State)
            FuzzCheck(C >= 0x20 && C < 0x7F, [&] { return At("a state of printable ASCII"); });
          States.push_back({L.Index, End, std::move(State)});
        }
        Whole.Found.push_back(D);
      },
      [&](uint64_t Line, const std::string& Note) {
        Whole.Notes.push_back(std::to_string(Line) + " " + Note);
      });
  R.Feed(Text.data(), Text.size());
  R.Finish();
  Whole.Utf8 = R.Utf8();

  if (Head > 0) {
    TRun Split;
    TVXToolOutputReader B([&](const TVXToolLocation& L) { Split.Found.push_back(Describe(L)); },
                          [&](uint64_t Line, const std::string& Note) {
                            Split.Notes.push_back(std::to_string(Line) + " " + Note);
                          });
    std::string Block;
    for (size_t P = 0, I = 0; P < Text.size(); ++I) {
      const size_t N = std::min<size_t>(1 + Data[I % Head], Text.size() - P);
      // A block of its own, overwritten once fed: the reader keeps nothing where
      // the caller had it.
      Block.assign(Text, P, N);
      B.Feed(Block.data(), Block.size());
      Block.assign(N, '#');
      P += N;
    }
    B.Finish();
    Split.Utf8 = B.Utf8();
    Expect(Split, Whole, Whole.Found, SIZE_MAX);
    FuzzCheck(Split.Notes == Whole.Notes, "in blocks: other notes than read whole");
  }

  for (const TSaved& At : States) {
    TRun Rest;
    TVXToolOutputReader B([&](const TVXToolLocation& L) { Rest.Found.push_back(Describe(L)); });
    FuzzCheck(B.LoadState(At.State),
              [&] { return "the state at " + FuzzShow(Whole.Found[At.Index]) + " loads"; });
    B.Feed(Text.data() + At.End, Text.size() - At.End);
    B.Finish();
    Rest.Utf8 = B.Utf8();
    Expect(Rest, Whole,
           std::vector<std::string>(Whole.Found.begin() + static_cast<std::ptrdiff_t>(At.Index) + 1,
                                    Whole.Found.end()),
           At.Index);
  }
  return 0;
}

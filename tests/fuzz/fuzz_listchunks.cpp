// Tool output of any bytes, cut into chunks and joined as vxedit -q --list
// does: chunks of 1 to 256 bytes (the input's first four bytes, in turn),
// every other cut moved on to the next line break, each chunk that starts
// and ends a line read on its own from the context the chunks joined before
// it left, from the one they left a chunk earlier, from the start of a
// listing, or not at all (in turn, shifted by the same byte) must give the
// notes, locations and list lines of one reader of the whole output.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "VXListChunks.h"
#include "VXQuickfix.h"

namespace {

std::string Tail(const TVXToolLocation& L) {
  std::string Out(ListTailMax(L.Text.size()), '\0');
  Out.resize(static_cast<size_t>(PutListTail(&Out[0], L, L.Text) - Out.data()));
  return Out;
}

std::vector<std::string> Whole(const std::string& Text) {
  std::vector<std::string> Out;
  TVXToolOutputReader R(
      [&](const TVXToolLocation& L) {
        Out.push_back(L.FileName + "|" + std::to_string(L.Line) + "|" + std::to_string(L.Column) +
                      "|" + KindName(L.Kind) + "|" + L.Format + "|" + L.Text + "|" + Tail(L));
      },
      [&](uint64_t Line, const std::string& Note) {
        Out.push_back("note " + std::to_string(Line) + " " + Note);
      });
  R.Feed(Text.data(), Text.size());
  R.Finish();
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const size_t Head = std::min<size_t>(Size, 4);
  const std::string Text(reinterpret_cast<const char*>(Data) + Head, Size - Head);
  if (Head == 0) return 0;
  const std::vector<std::string> Expected = Whole(Text);

  std::vector<std::string> Got;
  uint64_t LineBase = 0;
  const auto Flatten = [&](const TVXListChunk& C) {
    for (const TVXListRecord& R : C.Records) {
      const std::string Words(C.Arena, R.TextAt, R.TextSize);
      if (R.Note) {
        Got.push_back("note " + std::to_string(LineBase + static_cast<uint64_t>(R.Line)) + " " +
                      Words);
        continue;
      }
      Got.push_back(C.Names[R.Name] + "|" + std::to_string(R.Line) + "|" +
                    std::to_string(R.Column) + "|" + KindName(R.Kind) + "|" + R.Format + "|" +
                    Words + "|" + C.Arena.substr(R.TailAt, R.TailSize));
    }
    LineBase += C.Lines;
  };

  TVXListJoin Join;
  TVXListReader Own;
  const std::string Start = Own.Context();
  std::string Before = Start, WarmUp;  // Before: the joined context a chunk earlier
  TVXListChunk C;
  for (size_t P = 0, I = 0; P < Text.size(); ++I) {
    const uint8_t Byte = Data[I % Head];
    size_t End = std::min(Text.size(), P + 1 + Byte);
    if ((I + Byte) % 2 == 0) {
      const size_t Break = Text.find('\n', End - 1);
      End = Break == std::string::npos ? Text.size() : Break + 1;
    }
    C.Clear();
    C.Bytes.assign(Text, P, End - P);
    C.StartsLine = P == 0 || Text[P - 1] == '\n';
    C.EndsLine = Text[End - 1] == '\n';
    C.WarmUp = C.StartsLine ? WarmUp : "";
    if (C.EndsLine) LastLines(C, 1 + Byte * 8, WarmUp);
    const size_t Guess = (I / 2 + Byte) % 4;
    const std::string Now = Join.Context();
    if (Guess != 0 && C.StartsLine && C.EndsLine)
      Own.Speculate(C, Guess == 1 ? Now : Guess == 2 ? Before : Start);
    Join.Take(C);
    Flatten(C);
    Before = Now;
    P = End;
  }
  Join.Finish(C);
  Flatten(C);

  FuzzCheck(Got == Expected, [&] {
    std::string D = "joined chunks give other notes and locations than one reader";
    for (size_t I = 0; I < std::max(Got.size(), Expected.size()); ++I)
      D += "\n  " + (I < Got.size() ? FuzzShow(Got[I]) : "-") + "  |  " +
           (I < Expected.size() ? FuzzShow(Expected[I]) : "-");
    return D;
  });
  return 0;
}

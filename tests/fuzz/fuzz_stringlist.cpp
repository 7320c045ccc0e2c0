// String lists: any text split into lines and joined again, against the line
// rules; the joined text splits back into the same lines; lines given one by
// one (the input's pieces between bytes 0xFF, line breaks and all) join
// into exactly those lines each followed by CR LF; and a list saved to a
// real file loads back the same.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TextOracle.h"
#include "VXDelphiClasses.h"

namespace {

void CheckLines(const TStrings& List, const std::vector<std::string>& Expected,
                const std::string& What) {
  FuzzCheckEqual(List.GetCount(), static_cast<int64_t>(Expected.size()), What + ": number of lines");
  for (size_t I = 0; I < Expected.size(); ++I)
    FuzzCheckEqual(List.Get(static_cast<int32_t>(I)), Expected[I],
                   What + ": line " + std::to_string(I));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const std::vector<std::string> Lines = OracleLines(Text);

  TStringList List;
  List.Add("a line from before");
  List.SetTextStr(Text);
  CheckLines(List, Lines, "text split");
  const std::string Joined = List.GetTextStr();
  FuzzCheckEqual(Joined, OracleJoin(Lines), "lines joined");
  const std::unique_ptr<char[]> Copy = List.GetText();
  FuzzCheck(std::strlen(Copy.get()) == Joined.size() &&
                std::memcmp(Copy.get(), Joined.data(), Joined.size()) == 0,
            "GetText is GetTextStr, zero-terminated");

  TStringList Again;
  Again.SetTextStr(Joined);
  CheckLines(Again, Lines, "joined text split again");

  TStringList Pieces;
  std::vector<std::string> Added;
  size_t From = 0;
  for (;;) {
    const size_t To = Text.find('\xFF', From);
    Added.push_back(Text.substr(From, To == std::string::npos ? std::string::npos : To - From));
    Pieces.Add(Added.back());
    if (To == std::string::npos) break;
    From = To + 1;
  }
  CheckLines(Pieces, Added, "lines added");
  FuzzCheckEqual(Pieces.GetTextStr(), OracleJoin(Added), "added lines joined");

  const std::string File = FuzzDir() + "lines.txt";
  List.SaveToFile(File);
  FuzzCheckEqual(FuzzReadFile(File), Joined, "the saved file");
  TStringList Loaded;
  Loaded.LoadFromFile(File);
  CheckLines(Loaded, Lines, "the saved file loaded");
  return 0;
}

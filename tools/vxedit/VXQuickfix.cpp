#include "VXQuickfix.h"

#include <cstdio>

namespace {

bool IsSlash(char C) { return C == '\\' || C == '/'; }

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", "21st".
std::string Ordinal(int64_t N) {
  const char* Suffix = "th";
  if (N % 100 < 11 || N % 100 > 13) {
    if (N % 10 == 1) Suffix = "st";
    else if (N % 10 == 2) Suffix = "nd";
    else if (N % 10 == 3) Suffix = "rd";
  }
  return std::to_string(N) + Suffix;
}

std::string Count(size_t N, const char* What) {
  return std::to_string(N) + " " + What + (N == 1 ? "" : "s");
}

// "KEY=VALUE" lines of the state file.
bool TakeValue(const std::string& Text, const char* Key, std::string& Value) {
  std::string Prefix = std::string(Key) + "=";
  size_t Begin = Text.compare(0, Prefix.size(), Prefix) == 0 ? 0 : Text.find("\n" + Prefix);
  if (Begin == std::string::npos) return false;
  if (Begin) ++Begin;
  Begin += Prefix.size();
  size_t End = Text.find('\n', Begin);
  if (End == std::string::npos) return false;
  Value = Text.substr(Begin, End - Begin);
  return true;
}

bool TakeNumber(const std::string& Text, const char* Key, uint64_t& Number) {
  std::string Value;
  if (!TakeValue(Text, Key, Value) || Value.empty() || Value.size() > 20) return false;
  uint64_t N = 0;
  for (char C : Value) {
    if (C < '0' || C > '9') return false;
    uint64_t Next = N * 10 + static_cast<uint64_t>(C - '0');
    if (Next / 10 != N) return false;
    N = Next;
  }
  Number = N;
  return true;
}

const char StateHeader[] = "vxedit --next\n";

}  // namespace

std::string JoinName(const std::string& Dir, const std::string& Name) {
  bool Drive = Name.size() >= 2 && Name[1] == ':';
  if (Name.empty() || IsSlash(Name[0]) || Drive) return Name;
  if (Dir.empty() || IsSlash(Dir.back())) return Dir + Name;
  return Dir + "\\" + Name;
}

std::vector<TVXToolLocation> KeepErrors(const std::vector<TVXToolLocation>& Found) {
  std::vector<TVXToolLocation> Errors;
  for (const TVXToolLocation& L : Found)
    if (IsErrorKind(L.Kind)) Errors.push_back(L);
  return Errors;
}

const TVXToolLocation* ChooseLocation(const std::vector<TVXToolLocation>& Found,
                                      const TVXListingOptions& Options, int64_t Last,
                                      std::string& Why) {
  const char* What = Options.ErrorsOnly ? "error" : "location";
  if (Found.empty()) {
    Why = std::string("no ") + What + " found";
    return nullptr;
  }
  if (Options.Nth > 0) {
    if (static_cast<size_t>(Options.Nth) <= Found.size()) return &Found[Options.Nth - 1];
    Why = "--nth " + std::to_string(Options.Nth) + ": only " + Count(Found.size(), What) +
          " found, no " + Ordinal(Options.Nth);
    return nullptr;
  }
  if (Options.Next && Last >= 0) {
    for (const TVXToolLocation& L : Found)
      if (static_cast<int64_t>(L.Index) > Last) return &L;
    Why = std::string("--next: no ") + What + " after the one opened last";
    return nullptr;
  }
  for (const TVXToolLocation& L : Found)
    if (IsErrorKind(L.Kind)) return &L;
  return &Found[0];
}

std::string ListLine(size_t N, const TVXToolLocation& Loc) {
  return std::to_string(N) + ": " + Loc.FileName + ":" + std::to_string(Loc.Line) + ":" +
         std::to_string(Loc.Column) + " " + KindName(Loc.Kind) + " " + Loc.Text;
}

std::string FormatNextState(const TVXNextState& State) {
  return std::string(StateHeader) + "listing=" + State.Listing + "\nsize=" +
         std::to_string(State.Size) + "\ntime=" + std::to_string(State.WriteTime) +
         "\nindex=" + std::to_string(State.Index) + "\n";
}

bool ParseNextState(const std::string& Text, TVXNextState& State) {
  TVXNextState S;
  uint64_t Index = 0;
  if (Text.compare(0, sizeof StateHeader - 1, StateHeader) != 0 ||
      !TakeValue(Text, "listing", S.Listing) || !TakeNumber(Text, "size", S.Size) ||
      !TakeNumber(Text, "time", S.WriteTime) || !TakeNumber(Text, "index", Index) ||
      Index > SIZE_MAX)
    return false;
  S.Index = static_cast<size_t>(Index);
  State = S;
  return true;
}

bool SameListing(const TVXNextState& Kept, const TVXNextState& Now) {
  if (Kept.Size != Now.Size || Kept.WriteTime != Now.WriteTime ||
      Kept.Listing.size() != Now.Listing.size())
    return false;
  for (size_t I = 0; I < Kept.Listing.size(); ++I)
    if (Upper(Kept.Listing[I]) != Upper(Now.Listing[I])) return false;
  return true;
}

std::string NextStateFileName(const std::string& Listing) {
  // FNV-1a of the name as Windows compares names.
  uint32_t Hash = 2166136261u;
  for (char C : Listing) {
    Hash ^= static_cast<unsigned char>(Upper(C));
    Hash *= 16777619u;
  }
  char Name[32];
  std::snprintf(Name, sizeof Name, "vxedit-next-%08x.txt", static_cast<unsigned>(Hash));
  return Name;
}

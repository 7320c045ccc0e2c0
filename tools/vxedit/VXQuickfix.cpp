#include "VXQuickfix.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

bool IsSlash(char C) { return C == '\\' || C == '/'; }

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool SameText(const std::string& A, const char* B) {
  size_t I = 0;
  for (; I < A.size() && B[I]; ++I)
    if (Upper(A[I]) != B[I]) return false;
  return I == A.size() && !B[I];
}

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

std::string Counted(size_t N, const char* What) {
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

// A decimal number of at most 20 digits that fits 64 bits.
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

// The reader's state on one line: control characters and '%' as %XX.
std::string Escape(const std::string& Text) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (char C : Text) {
    unsigned char B = static_cast<unsigned char>(C);
    if (B >= 0x20 && B != 0x7F && B != '%') {
      Out += C;
      continue;
    }
    Out += '%';
    Out += Hex[B >> 4];
    Out += Hex[B & 15];
  }
  return Out;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& Text, std::string& Out) {
  Out.clear();
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '%') {
      Out += Text[I];
      continue;
    }
    int High = I + 2 < Text.size() ? HexDigit(Text[I + 1]) : -1;
    int Low = High >= 0 ? HexDigit(Text[I + 2]) : -1;
    if (Low < 0) return false;
    Out += static_cast<char>(High * 16 + Low);
    I += 2;
  }
  return true;
}

// FNV-1a of a name as Windows compares names.
uint32_t NameHash(const std::string& Name) {
  uint32_t Hash = 2166136261u;
  for (char C : Name) {
    Hash ^= static_cast<unsigned char>(Upper(C));
    Hash *= 16777619u;
  }
  return Hash;
}

// The name cache's hash: four bytes at a step, then each byte left.
uint32_t CacheHash(const std::string& Name) {
  const char* P = Name.data();
  size_t N = Name.size();
  uint32_t Hash = 0x9E3779B9u ^ static_cast<uint32_t>(N);
  auto Mix = [&Hash](uint32_t Word) {
    Hash = (Hash ^ Word) * 0x85EBCA6Bu;
    Hash ^= Hash >> 15;
  };
  for (; N >= 4; P += 4, N -= 4) {
    uint32_t Word;
    std::memcpy(&Word, P, 4);
    Mix(Word);
  }
  uint32_t Last = 0;
  for (; N > 0; ++P, --N) Last = (Last << 8) | static_cast<unsigned char>(*P);
  Mix(Last);
  Hash *= 0xC2B2AE35u;
  return Hash ^ (Hash >> 16);
}

const char StateHeader[] = "vxedit --next\n";

// The kinds' names with their lengths, for a list line each.
struct TKindNames {
  std::string_view Name[lkInfo + 1];
  TKindNames() {
    for (int K = 0; K <= lkInfo; ++K) Name[K] = KindName(static_cast<TVXLocationKind>(K));
  }
};

}  // namespace

std::string JoinName(const std::string& Dir, const std::string& Name) {
  bool Drive = Name.size() >= 2 && Name[1] == ':';
  if (Name.empty() || IsSlash(Name[0]) || Drive) return Name;
  if (Dir.empty() || IsSlash(Dir.back())) return Dir + Name;
  return Dir + "\\" + Name;
}

bool IsNetworkName(const std::string& Name) {
  return Name.size() >= 2 && IsSlash(Name[0]) && IsSlash(Name[1]);
}

bool IsDeviceName(const std::string& Name) {
  if (IsNetworkName(Name) && Name.size() >= 4 && (Name[2] == '.' || Name[2] == '?') &&
      IsSlash(Name[3]))
    return true;
  // The last part, without a drive, up to its extension or a stream's colon,
  // without trailing blanks.
  size_t Begin = Name.find_last_of("\\/");
  Begin = Begin == std::string::npos ? (Name.size() >= 2 && Name[1] == ':' ? 2 : 0) : Begin + 1;
  size_t End = Name.find_first_of(".:", Begin);
  if (End == std::string::npos) End = Name.size();
  while (End > Begin && Name[End - 1] == ' ') --End;
  std::string Base = Name.substr(Begin, End - Begin);
  for (const char* Device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (SameText(Base, Device)) return true;
  if (Base.size() != 4 || !(SameText(Base.substr(0, 3), "COM") || SameText(Base.substr(0, 3), "LPT")))
    return false;
  // COM0 to COM9, and COM with a superscript 1, 2 or 3 (in the ANSI code page).
  unsigned char Digit = static_cast<unsigned char>(Base[3]);
  return (Digit >= '0' && Digit <= '9') || Digit == 0xB9 || Digit == 0xB2 || Digit == 0xB3;
}

TVXLocationChoice::TVXLocationChoice(const TVXListingOptions& Options, bool Resumed)
    : Options_(Options), Resumed_(Resumed) {}

bool TVXLocationChoice::Keeps(const TVXToolLocation& Loc) const {
  return !Options_.ErrorsOnly || IsErrorKind(Loc.Kind);
}

TVXLocationChoice::TTaken TVXLocationChoice::Take(const TVXToolLocation& Loc,
                                                  const std::string& FullName) {
  ++Count_;
  if (Done_) return tkPassed;
  bool Final = false;
  if (Options_.Nth > 0) {
    if (Count_ != static_cast<size_t>(Options_.Nth)) return tkPassed;
    Final = true;
  } else if ((Options_.Next && Resumed_) || IsErrorKind(Loc.Kind)) {
    Final = true;
  } else if (Has_) {
    return tkPassed;  // not the first location, and not an error
  }
  Chosen_ = Loc;
  Chosen_.FileName = FullName;
  Has_ = true;
  Done_ = Final;
  return Final ? tkChosen : tkCandidate;
}

std::string TVXLocationChoice::Why() const {
  const char* What = Options_.ErrorsOnly ? "error" : "location";
  if (Has_) return "";
  if (Resumed_) return std::string("--next: no ") + What + " after the one opened last";
  if (Count_ == 0) return std::string("no ") + What + " found";
  return "--nth " + std::to_string(Options_.Nth) + ": only " + Counted(Count_, What) + " found, no " +
         Ordinal(Options_.Nth);
}

namespace {

// Written in place, a call of the C library for each string: the list of a
// long listing is made of these. The numbers in the widths they have: a
// 64-bit division is a library call in a 32-bit program.
char* Put(char* To, std::string_view S) {
  std::memcpy(To, S.data(), S.size());
  return To + S.size();
}

template <typename T>
char* PutNumber(char* To, T Value) {
  return std::to_chars(To, To + 20, Value).ptr;
}

}  // namespace

char* PutListHead(char* To, size_t N, std::string_view FullName) {
  To = PutNumber(To, N);
  *To++ = ':';
  *To++ = ' ';
  return Put(To, FullName);
}

char* PutListTail(char* To, const TVXToolLocation& Loc, std::string_view Text) {
  static const TKindNames KindNames;
  *To++ = ':';
  To = PutNumber(To, static_cast<uint32_t>(Loc.Line));
  *To++ = ':';
  To = PutNumber(To, static_cast<uint32_t>(Loc.Column));
  *To++ = ' ';
  To = Put(To, KindNames.Name[Loc.Kind]);
  *To++ = ' ';
  To = Put(To, Text);
  *To++ = '\r';
  *To++ = '\n';
  return To;
}

TVXNameCache::TVXNameCache(size_t Capacity) : Capacity_(Capacity) {
  size_t Size = 1;
  while (Size < 2 * Capacity) Size *= 2;  // at most half full
  Buckets_.assign(Size, None);
  Entries_.reserve(Capacity);
}

size_t TVXNameCache::Locate(const std::string& Name, uint32_t Hash) const {
  for (size_t I = Buckets_[Hash & (Buckets_.size() - 1)]; I != None; I = Entries_[I].Next)
    if (Entries_[I].Hash == Hash && Entries_[I].Name == Name) return I;
  return None;
}

void TVXNameCache::Unlink(size_t I) {
  size_t* Link = &Buckets_[Entries_[I].Hash & (Buckets_.size() - 1)];
  while (*Link != I) Link = &Entries_[*Link].Next;
  *Link = Entries_[I].Next;
}

const std::string* TVXNameCache::Find(const std::string& Name) {
  size_t I = Locate(Name, CacheHash(Name));
  if (I == None) return nullptr;
  Entries_[I].Used = ++Clock_;
  return &Entries_[I].Full;
}

void TVXNameCache::Add(const std::string& Name, std::string Full) {
  uint32_t Hash = CacheHash(Name);
  if (Name.size() > MaxNameSize || Capacity_ == 0 || Locate(Name, Hash) != None) return;
  size_t I = Entries_.size();
  if (I < Capacity_) {
    Entries_.emplace_back();
  } else {
    // Full: the entry used least recently makes room (a name not found is
    // looked up on disk next, which takes far longer than this search).
    I = 0;
    for (size_t J = 1; J < Entries_.size(); ++J)
      if (Entries_[J].Used < Entries_[I].Used) I = J;
    Unlink(I);
  }
  TEntry& E = Entries_[I];
  E.Name = Name;
  E.Full = std::move(Full);
  E.Hash = Hash;
  E.Used = ++Clock_;
  size_t& Bucket = Buckets_[Hash & (Buckets_.size() - 1)];
  E.Next = Bucket;
  Bucket = I;
}

std::string FormatNextState(const TVXNextState& State) {
  return std::string(StateHeader) + "listing=" + State.Listing + "\nsize=" +
         std::to_string(State.Size) + "\ntime=" + std::to_string(State.WriteTime) +
         "\noffset=" + std::to_string(State.Offset) + "\nreader=" + Escape(State.Reader) + "\n";
}

bool ParseNextState(const std::string& Text, TVXNextState& State) {
  TVXNextState S;
  std::string Reader;
  if (Text.size() > VXNextStateMaxSize ||
      Text.compare(0, sizeof StateHeader - 1, StateHeader) != 0 ||
      !TakeValue(Text, "listing", S.Listing) || !TakeNumber(Text, "size", S.Size) ||
      !TakeNumber(Text, "time", S.WriteTime) || !TakeNumber(Text, "offset", S.Offset) ||
      !TakeValue(Text, "reader", Reader) || !Unescape(Reader, S.Reader))
    return false;
  State = S;
  return true;
}

bool SameListing(const TVXNextState& Kept, const TVXNextState& Now) {
  if (Kept.Size != Now.Size || Kept.WriteTime != Now.WriteTime || Kept.Offset > Now.Size ||
      Kept.Listing.size() != Now.Listing.size())
    return false;
  for (size_t I = 0; I < Kept.Listing.size(); ++I)
    if (Upper(Kept.Listing[I]) != Upper(Now.Listing[I])) return false;
  return true;
}

std::string NextStateFileName(const std::string& Listing) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "vxedit-next-%08x.txt", static_cast<unsigned>(NameHash(Listing)));
  return Name;
}

std::string NextStateLockName(const std::string& StatePath) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "vxedit-next-lock-%08x",
                static_cast<unsigned>(NameHash(StatePath)));
  return Name;
}

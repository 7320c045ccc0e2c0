#include "VXIniFiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

// ---- THashIndex --------------------------------------------------------------

namespace {
// All 32 bits of a hash into every bit of the result (MurmurHash3's finaliser).
uint32_t Mixed(uint32_t H) {
  H ^= H >> 16;
  H *= 0x85ebca6bu;
  H ^= H >> 13;
  H *= 0xc2b2ae35u;
  H ^= H >> 16;
  return H;
}

uint64_t Load64(const unsigned char* P) {
  uint64_t W;
  std::memcpy(&W, P, 8);
  return W;
}

uint32_t Load32(const unsigned char* P) {
  uint32_t W;
  std::memcpy(&W, P, 4);
  return W;
}

constexpr uint64_t Odd = 0x9e3779b97f4a7c15ull;

// One word into the hash: a multiplication by an odd number and the fold of
// the high half into the low one, each a bijection.
uint64_t Step(uint64_t H, uint64_t W) {
  H = (H ^ W) * Odd;
  return H ^ (H >> 32);
}

// The hash of the line indexes, over the bytes as they are: the length and
// the seed, then eight bytes at a time; a tail shorter than a word is read as
// the last eight bytes of the key (or, in a key shorter than eight, as two
// overlapping halves), so that every word is one load, and a key of 8 to 16
// bytes takes no loop. The result is the high half of the last product, whose
// bits each depend on every bit before.
inline uint32_t KeyHash(std::string_view Key, uint64_t Seed) {
  const unsigned char* P = reinterpret_cast<const unsigned char*>(Key.data());
  const size_t N = Key.size();
  uint64_t W;
  uint64_t H = (static_cast<uint64_t>(N) ^ Seed) * Odd;
  if (N >= 8 && N <= 16) {
    H = Step(H, Load64(P));
    W = Load64(P + N - 8);
  } else if (N > 16) {
    for (size_t I = 0; I + 8 < N; I += 8) H = Step(H, Load64(P + I));
    W = Load64(P + N - 8);
  } else if (N >= 4) {
    W = Load32(P) | static_cast<uint64_t>(Load32(P + N - 4)) << 32;
  } else {
    W = N > 0 ? P[0] | P[N / 2] << 8 | P[N - 1] << 16 : 0;
  }
  return static_cast<uint32_t>(((H ^ W) * Odd) >> 32);
}

// For case-insensitive keys: each byte through Map first, eight at a time.
uint32_t KeyHash(std::string_view Key, const unsigned char* Map, uint64_t Seed) {
  const unsigned char* P = reinterpret_cast<const unsigned char*>(Key.data());
  size_t N = Key.size();
  uint64_t H = (static_cast<uint64_t>(N) ^ Seed) * Odd;
  do {
    const size_t Take = N < 8 ? N : 8;
    uint64_t W = 0;
    for (size_t I = 0; I < Take; ++I) W |= static_cast<uint64_t>(Map[P[I]]) << (8 * I);
    P += Take;
    N -= Take;
    if (N == 0) return static_cast<uint32_t>(((H ^ W) * Odd) >> 32);
    H = Step(H, W);
  } while (true);
}

// The seed of this process: keys that share a hash in one process share it in
// no other, so that none can be made to crowd an index on purpose.
uint64_t IndexSeed() {
  static const uint64_t Seed = [] {
    uint64_t S = static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    S = Step(S, reinterpret_cast<uintptr_t>(&S));  // where the stack lies
    try {
      std::random_device Random;
      S = Step(S, static_cast<uint64_t>(Random()) << 32 | Random());
    } catch (...) {
      // No source of randomness: the time and the stack's place remain.
    }
    return Step(S, Odd);
  }();
  return Seed;
}

// A key of up to 32 bytes compares in a few word loads.
inline bool SameBytes(const char* A, const char* B, size_t N) {
  const unsigned char* X = reinterpret_cast<const unsigned char*>(A);
  const unsigned char* Y = reinterpret_cast<const unsigned char*>(B);
  if (N >= 8 && N <= 16) return Load64(X) == Load64(Y) && Load64(X + N - 8) == Load64(Y + N - 8);
  if (N >= 4 && N < 8) return Load32(X) == Load32(Y) && Load32(X + N - 4) == Load32(Y + N - 4);
  if (N > 16 && N <= 32)
    return ((Load64(X) ^ Load64(Y)) | (Load64(X + 8) ^ Load64(Y + 8)) |
            (Load64(X + N - 16) ^ Load64(Y + N - 16)) | (Load64(X + N - 8) ^ Load64(Y + N - 8))) == 0;
  return std::memcmp(X, Y, N) == 0;
}

// Whether one of the N bytes at A is "=": a word at a time in a short text
// (a word's byte that is 0 after the XOR sets its top bit in the result).
inline bool HasEquals(const char* A, size_t N) {
  constexpr uint64_t Ones = 0x0101010101010101ull;
  // The top bit of each byte of W that was "=" (and perhaps of bytes above it).
  const auto Marks = [](uint64_t W) {
    W ^= Ones * '=';
    return (W - Ones) & ~W & (Ones << 7);
  };
  const unsigned char* P = reinterpret_cast<const unsigned char*>(A);
  if (N >= 8 && N <= 16) return (Marks(Load64(P)) | Marks(Load64(P + N - 8))) != 0;
  if (N >= 4 && N < 8)
    return Marks(Load32(P) | static_cast<uint64_t>(Load32(P + N - 4)) << 32) != 0;
  return std::memchr(P, '=', N) != nullptr;
}

// The same bytes once upper-cased: the case-insensitive comparison.
bool SameUpper(const char* A, const char* B, size_t N) {
  const unsigned char* Upper = AnsiUpperTable();
  for (size_t I = 0; I < N; ++I)
    if (Upper[static_cast<unsigned char>(A[I])] != Upper[static_cast<unsigned char>(B[I])])
      return false;
  return true;
}
}  // namespace

// Linear probing without tombstones: the slots behind the freed one that
// would no longer be reached from their home slot move up into it.
void THashIndex::Remove(size_t Slot) {
  size_t Free = Slot;
  for (size_t J = (Free + 1) & Mask_; Slots_[J].Number >= 0; J = (J + 1) & Mask_) {
    ++Visits_;
    const size_t H = Home(Slots_[J].Hash);
    // J stays when its home lies cyclically in (Free, J].
    const bool Stays = Free <= J ? (Free < H && H <= J) : (Free < H || H <= J);
    if (Stays) continue;
    Slots_[Free] = Slots_[J];
    Free = J;
  }
  Slots_[Free].Number = -1;
  --Count_;
}

void THashIndex::Reserve(size_t Count) {
  size_t Size = Smallest;
  while (Size < Count * 2) Size *= 2;
  if (Size > Slots_.size()) Resize(Size);
}

void THashIndex::Clear() {
  std::vector<TSlot>().swap(Slots_);
  Mask_ = 0;
  Shift_ = 32;
  Count_ = 0;
}

size_t THashIndex::Displaced() const {
  size_t N = 0;
  for (size_t I = 0; I < Slots_.size(); ++I)
    N += Slots_[I].Number >= 0 && Home(Slots_[I].Hash) != I;
  Visits_ += Slots_.size();
  return N;
}

void THashIndex::Resize(size_t Size) {
  Assert(Size <= (size_t(1) << 31), "THashIndex full");
  std::vector<TSlot> Old(Size, TSlot{0, -1});
  Old.swap(Slots_);
  Mask_ = static_cast<uint32_t>(Size - 1);
  Shift_ = 32;
  for (size_t S = Size; S > 1; S /= 2) --Shift_;
  Visits_ += Old.size();
  for (const TSlot& S : Old) {
    if (S.Number < 0) continue;
    size_t I = Home(S.Hash);
    for (; Slots_[I].Number >= 0; I = (I + 1) & Mask_) ++Visits_;
    Slots_[I] = S;
  }
}

// ---- TLineIndex --------------------------------------------------------------

TLineIndex::TExtra& TLineIndex::Extra() {
  if (!Extra_) Extra_.reset(new TExtra);
  return *Extra_;
}

// Tree[I] (I from 1) counts the gone marks among I - lowbit(I) .. I - 1.
int32_t TLineIndex::GoneBelow(int32_t Mark) const {
  const std::vector<int32_t>& Tree = Extra_->Tree;
  int32_t Gone = 0;
  uint64_t Steps = 0;
  for (size_t I = static_cast<size_t>(Mark); I > 0; I &= I - 1, ++Steps) Gone += Tree[I];
  Table_.Count(Steps);
  return Gone;
}

// Down the tree: the lowest mark with Line live marks below it, which is live.
int32_t TLineIndex::LiveMark(int32_t Line) const {
  const std::vector<int32_t>& Tree = Extra_->Tree;
  const size_t Size = static_cast<size_t>(Marks_);
  size_t Step = 1;
  while (Step * 2 <= Size) Step *= 2;
  size_t Mark = 0;
  int32_t Rest = Line + 1;  // live marks to pass, this one's included
  for (; Step > 0; Step /= 2) {
    Table_.Count(1);
    const size_t Next = Mark + Step;
    if (Next > Size) continue;
    const int32_t Live = static_cast<int32_t>(Step) - Tree[Next];
    if (Live < Rest) {
      Mark = Next;
      Rest -= Live;
    }
  }
  return static_cast<int32_t>(Mark);
}

// As many lookups as there are marks pay for compacting.
void TLineIndex::Spend() {
  if (--Extra_->Budget <= 0) Compact();
}

void TLineIndex::Extend() {
  std::vector<int32_t>& Tree = Extra_->Tree;
  if (!Tree.empty()) {
    // The new node covers marks From .. Marks_, the new one live.
    const size_t I = static_cast<size_t>(Marks_) + 1;
    const int32_t From = static_cast<int32_t>(I - (I & (~I + 1)));
    const int32_t Gone = GoneBelow(Marks_) - GoneBelow(From);
    Tree.push_back(Gone);
  }
  if (!Extra_->Links.empty()) Extra_->Links.push_back({-1, -1});
}

void TLineIndex::Insert(int32_t Line) {
  Compact();
  if (Extra_ && !Extra_->Links.empty()) {
    std::vector<TLinks>& Links = Extra_->Links;
    Links.insert(Links.begin() + Line, TLinks{-1, -1});
    for (TLinks& L : Links) {
      if (L.Lower >= Line) ++L.Lower;
      if (L.Higher >= Line) ++L.Higher;
    }
    Table_.Count(Links.size());
  }
  Table_.Renumber([&](int32_t Mark) { return Mark >= Line ? Mark + 1 : Mark; });
  ++Marks_;
}

void TLineIndex::Delete(int32_t Line) {
  const int32_t Mark = MarkOf(Line);
  Table_.Count(1);
  if (Mark == Marks_ - 1) {
    // The highest mark: no mark above it counts it.
    --Marks_;
    if (Extra_) {
      if (!Extra_->Tree.empty()) Extra_->Tree.pop_back();
      if (!Extra_->Links.empty()) Extra_->Links.pop_back();
    }
    return;
  }
  std::vector<int32_t>& Tree = Extra().Tree;
  if (Tree.empty()) {
    Tree.assign(static_cast<size_t>(Marks_) + 1, 0);
    Table_.Count(Tree.size());
  }
  uint64_t Steps = 0;
  for (size_t I = static_cast<size_t>(Mark) + 1; I < Tree.size(); I += I & (~I + 1), ++Steps)
    ++Tree[I];
  Table_.Count(Steps);
  ++Gone_;
  // Compacting is paid for by as many lookups as there are marks with no
  // deletion between them, or by as many deletions as lines are left.
  Extra_->Budget = Marks_;
  if (Gone_ >= Lines()) Compact();
}

void TLineIndex::Link(size_t Slot, int32_t Mark) {
  std::vector<TLinks>& Links = Extra().Links;
  if (Links.empty()) {
    Links.assign(static_cast<size_t>(Marks_), TLinks{-1, -1});
    Table_.Count(Links.size());
  }
  const int32_t Top = Table_.Number(Slot);
  if (Mark > Top) {
    Links[Mark].Lower = Top;
    Links[Top].Higher = Mark;
    Table_.SetNumber(Slot, Mark);
    return;
  }
  int32_t Above = Top;
  uint64_t Steps = 0;
  for (; Links[Above].Lower > Mark; Above = Links[Above].Lower) ++Steps;
  Table_.Count(Steps);
  const int32_t Below = Links[Above].Lower;
  Links[Mark] = {Below, Above};
  Links[Above].Lower = Mark;
  if (Below >= 0) Links[Below].Higher = Mark;
}

void TLineIndex::Unlink(size_t Slot, int32_t Mark) {
  Assert(!Table_.Free(Slot), "TLineIndex key not filed");
  if (!Extra_ || Extra_->Links.empty()) {
    Assert(Table_.Number(Slot) == Mark, "TLineIndex key not filed");
    Table_.Remove(Slot);
    return;
  }
  std::vector<TLinks>& Links = Extra_->Links;
  const TLinks L = Links[Mark];
  if (Table_.Number(Slot) == Mark) {
    if (L.Lower < 0) {
      Table_.Remove(Slot);
    } else {
      Table_.SetNumber(Slot, L.Lower);
      Links[L.Lower].Higher = -1;
    }
  } else {
    Assert(L.Higher >= 0, "TLineIndex key not filed");
    Links[L.Higher].Lower = L.Lower;
    if (L.Lower >= 0) Links[L.Lower].Higher = L.Higher;
  }
  Links[Mark] = {-1, -1};
}

void TLineIndex::Compact() {
  if (Gone_ == 0) return;
  // The tree turned back into one count per mark, then each mark's line.
  std::vector<int32_t> LineOfMark(Extra_->Tree);
  for (size_t I = LineOfMark.size() - 1; I > 0; --I) {
    const size_t Parent = I + (I & (~I + 1));
    if (Parent < LineOfMark.size()) LineOfMark[Parent] -= LineOfMark[I];
  }
  int32_t Line = 0;
  for (size_t M = 0; M + 1 < LineOfMark.size(); ++M)
    LineOfMark[M] = LineOfMark[M + 1] ? -1 : Line++;
  LineOfMark.pop_back();
  Table_.Count(2 * LineOfMark.size());
  Table_.Renumber([&](int32_t Mark) { return LineOfMark[Mark]; });
  std::vector<TLinks>& Links = Extra_->Links;
  if (!Links.empty()) {
    auto New = [&](int32_t Mark) { return Mark < 0 ? -1 : LineOfMark[Mark]; };
    std::vector<TLinks> ByLine(static_cast<size_t>(Line), TLinks{-1, -1});
    for (size_t M = 0; M < LineOfMark.size(); ++M)
      if (LineOfMark[M] >= 0) ByLine[LineOfMark[M]] = {New(Links[M].Lower), New(Links[M].Higher)};
    Links.swap(ByLine);
    Table_.Count(LineOfMark.size());
  }
  std::vector<int32_t>().swap(Extra_->Tree);
  Marks_ = Line;
  Gone_ = 0;
}

void TLineIndex::Clear() {
  Table_.Clear();
  Extra_.reset();
  Marks_ = 0;
  Gone_ = 0;
}

// ---- TStringHash -------------------------------------------------------------

TStringHash::TStringHash(uint32_t ChainCount) {
  Assert(ChainCount > 0, "TStringHash needs at least one chain");
  Index_.Reserve(ChainCount);
}

TStringHash::~TStringHash() = default;

// An equal key added before keeps its entry, but the index points past it.
void TStringHash::AddEntry(std::string Key, int32_t Number) {
  const uint32_t Hash = Mixed(HashKey(Key));
  Index_.Prepare();
  const size_t Slot =
      Index_.Find(Hash, [&](int32_t Position) { return Entries_[Position].KeyText == Key; });
  const auto Position = static_cast<int32_t>(Entries_.size());
  Entries_.push_back({std::move(Key), Number});
  if (Index_.Free(Slot))
    Index_.Fill(Slot, Hash, Position);
  else
    Index_.SetNumber(Slot, Position);
}

int32_t TStringHash::Lookup(const std::string& Key) const {
  const size_t Slot = Index_.Find(
      Mixed(HashKey(Key)), [&](int32_t Position) { return Entries_[Position].KeyText == Key; });
  return Index_.Free(Slot) ? -1 : Entries_[Index_.Number(Slot)].Number;
}

void TStringHash::RemoveAll() {
  Entries_.clear();
  Index_.Clear();
}

uint32_t TStringHash::HashKey(const std::string& Key) const {
  uint32_t H = 0;
  for (unsigned char C : Key) H = ((H << 2) | (H >> 30)) ^ C;
  return H;
}

// ---- THashedStringList -------------------------------------------------------

THashedStringList::THashedStringList() {
  for (TIndex& X : Indexes_) X.Seed = IndexSeed();
}

THashedStringList::~THashedStringList() = default;

// The lookups' own: the case-sensitive forms inline.
inline uint32_t THashedStringList::HashOf(std::string_view Key, uint64_t Seed) const {
  return (CaseSensitive() ? KeyHash(Key, Seed) : KeyHash(Key, AnsiUpperTable(), Seed)) &
         HashMask_;
}

uint32_t THashedStringList::IndexHash(std::string_view Key) const {
  return HashOf(Key, IndexSeed());
}

void THashedStringList::SetIndexHashMask(uint32_t Mask) {
  HashMask_ = Mask;
  for (TIndex& X : Indexes_) X.Valid = false;
}

inline bool THashedStringList::SameKey(std::string_view Stored, std::string_view Key) const {
  if (Stored.size() != Key.size()) return false;
  return CaseSensitive() ? SameBytes(Stored.data(), Key.data(), Key.size())
                         : SameUpper(Stored.data(), Key.data(), Key.size());
}

// A line's name is the text before its first "=": Key, which holds none, is
// the name when the line goes on with "=" after it.
inline bool THashedStringList::LineHasKey(int Which, int32_t I, std::string_view Key) const {
  const std::string& S = StringAt(I);
  if (Which == ByLine) return SameKey(S, Key);
  return S.size() > Key.size() && S[Key.size()] == '=' &&
         SameKey(std::string_view(S).substr(0, Key.size()), Key);
}

void THashedStringList::FileLine(TLineIndex& X, int Which, int32_t I) const {
  std::string_view Key;
  if (KeyOf(Which, StringAt(I), Key))
    X.File(I, HashOf(Which, Key), [&](int32_t Line) { return LineHasKey(Which, Line, Key); });
}

void THashedStringList::UnfileLine(TLineIndex& X, int Which, int32_t I) const {
  std::string_view Key;
  if (KeyOf(Which, StringAt(I), Key))
    X.Unfile(I, HashOf(Which, Key), [&](int32_t Line) { return LineHasKey(Which, Line, Key); });
}

void THashedStringList::Build(TIndex& X, int Which) const {
  X.Lines.Clear();
  const int32_t N = GetCount();
  X.Lines.Reserve(static_cast<size_t>(N));
  for (int32_t I = 0; I < N; ++I) {
    X.Lines.Append();
    FileLine(X.Lines, Which, I);
  }
}

// In a short list, as a section of a settings file, one key past its home
// slot is a step more in a good part of all lookups, for one seed in four or
// five: while that is so, other seeds (each made from the last) are tried,
// a few at most, and the best one kept.
TLineIndex& THashedStringList::Rebuild(int Which) const {
  constexpr int32_t ShortList = 16;  // lines
  constexpr int Seeds = 8;           // tried at most
  TIndex& X = Indexes_[Which];
  X.Valid = false;
  Build(X, Which);
  if (GetCount() <= ShortList) {
    size_t Displaced = X.Lines.Displaced();
    uint64_t Best = X.Seed;
    for (int Try = 1; Try < Seeds && Displaced > 0; ++Try) {
      X.Seed = Step(X.Seed, Odd);
      Build(X, Which);
      const size_t Now = X.Lines.Displaced();
      if (Now < Displaced) Displaced = Now, Best = X.Seed;
    }
    if (X.Seed != Best) {
      X.Seed = Best;
      Build(X, Which);
    }
  }
  X.CaseSensitive = CaseSensitive();
  X.Valid = true;
  return X.Lines;
}

[[gnu::always_inline]] inline int32_t THashedStringList::FindLine(std::string_view S) const {
  TLineIndex& X = Current(ByLine);  // first: a rebuild may take another seed
  return X.Find(HashOf(ByLine, S), [&](int32_t I) { return LineHasKey(ByLine, I, S); });
}

// A name with "=" in it is no line's name.
[[gnu::always_inline]] inline int32_t THashedStringList::FindName(std::string_view Name) const {
  TLineIndex& X = Current(ByName);  // first: a rebuild may take another seed
  const int32_t I =
      X.Find(HashOf(ByName, Name), [&](int32_t Line) { return LineHasKey(ByName, Line, Name); });
  return I >= 0 && HasEquals(Name.data(), Name.size()) ? -1 : I;
}

int32_t THashedStringList::IndexOf(const std::string& S) const { return FindLine(S); }

int32_t THashedStringList::IndexOfName(const std::string& Name) const { return FindName(Name); }

template <typename F>
void THashedStringList::Follow(F&& Change) {
  const bool Was = Following_;
  Following_ = true;
  try {
    Change();
  } catch (...) {
    Following_ = Was;
    throw;
  }
  Following_ = Was;
}

template <typename F>
void THashedStringList::FollowUpdated(F&& Change) {
  try {
    Follow(Change);
  } catch (...) {
    for (TIndex& X : Indexes_) X.Valid = false;
    throw;
  }
}

template <typename F>
void THashedStringList::Maintain(F&& Update) {
  for (int Which : {ByLine, ByName}) {
    TIndex& X = Indexes_[Which];
    if (!X.Valid) continue;
    X.Valid = false;
    if (X.CaseSensitive != CaseSensitive()) continue;  // rebuilt at its next lookup
    Update(X.Lines, Which);
    X.Valid = true;
  }
}

void THashedStringList::InsertItem(int32_t Index, const std::string& S, TObject* Obj) {
  const bool Appending = Index == GetCount();
  Follow([&] { TStringList::InsertItem(Index, S, Obj); });
  Maintain([&](TLineIndex& X, int Which) {
    if (Appending)
      X.Append();
    else
      X.Insert(Index);
    FileLine(X, Which, Index);
  });
}

// A line whose key stays as it was keeps its place in an index.
void THashedStringList::Put(int32_t Index, const std::string& S) {
  const std::string& Line = StringAt(Index);  // the list's own index test
  bool Moves[2] = {false, false};
  Maintain([&](TLineIndex& X, int Which) {
    std::string_view Old, New;
    const bool HadKey = KeyOf(Which, Line, Old), HasKey = KeyOf(Which, S, New);
    Moves[Which] = HadKey != HasKey || (HadKey && !SameKey(Old, New));
    if (Moves[Which]) UnfileLine(X, Which, Index);
  });
  FollowUpdated([&] { TStringList::Put(Index, S); });
  Maintain([&](TLineIndex& X, int Which) {
    if (Moves[Which]) FileLine(X, Which, Index);
  });
}

void THashedStringList::PutObject(int32_t Index, TObject* Obj) {
  Follow([&] { TStringList::PutObject(Index, Obj); });
}

void THashedStringList::Clear() {
  Follow([&] { TStringList::Clear(); });
  Maintain([](TLineIndex& X, int) { X.Clear(); });
}

void THashedStringList::Delete(int32_t Index) {
  StringAt(Index);  // the list's own index test
  Maintain([&](TLineIndex& X, int Which) {
    UnfileLine(X, Which, Index);
    X.Delete(Index);
  });
  FollowUpdated([&] { TStringList::Delete(Index); });
}

void THashedStringList::Exchange(int32_t Index1, int32_t Index2) {
  StringAt(Index1);  // the list's own index tests
  StringAt(Index2);
  if (Index1 == Index2) {
    Follow([&] { TStringList::Exchange(Index1, Index2); });
    return;
  }
  // The lines swap places: each key leaves its line and is filed at the other.
  Maintain([&](TLineIndex& X, int Which) {
    UnfileLine(X, Which, Index1);
    UnfileLine(X, Which, Index2);
  });
  FollowUpdated([&] { TStringList::Exchange(Index1, Index2); });
  Maintain([&](TLineIndex& X, int Which) {
    FileLine(X, Which, Index1);
    FileLine(X, Which, Index2);
  });
}

void THashedStringList::SetUpdateState(bool Updating) {
  Follow([&] { TStringList::SetUpdateState(Updating); });
}

void THashedStringList::Changed() {
  TStringList::Changed();
  if (Following_) return;
  for (TIndex& X : Indexes_) X.Valid = false;
}

// ---- TCustomIniFile ----------------------------------------------------------

int32_t TCustomIniFile::GetInteger(const std::string& Section, const std::string& Key,
                                   int32_t Default) const {
  std::string S = GetString(Section, Key, "");
  if (S.size() > 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) S.replace(0, 2, "$");
  return StrToIntDef(S, Default);
}

void TCustomIniFile::SetInteger(const std::string& Section, const std::string& Key,
                                int32_t Value) {
  SetString(Section, Key, IntToStr(Value));
}

bool TCustomIniFile::GetBool(const std::string& Section, const std::string& Key,
                             bool Default) const {
  return GetInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TCustomIniFile::SetBool(const std::string& Section, const std::string& Key, bool Value) {
  SetString(Section, Key, Value ? "1" : "0");
}

namespace {
// Converts S when it is not empty; text that does not convert keeps Default.
template <typename F>
double ConvertOr(const std::string& S, double Default, F Convert) {
  if (S.empty()) return Default;
  try {
    return Convert(S);
  } catch (const EConvertError&) {
    return Default;
  }
}
}  // namespace

TDateTime TCustomIniFile::GetDate(const std::string& Section, const std::string& Key,
                                  TDateTime Default) const {
  return ConvertOr(GetString(Section, Key, ""), Default, StrToDate);
}

TDateTime TCustomIniFile::GetDateTime(const std::string& Section, const std::string& Key,
                                      TDateTime Default) const {
  return ConvertOr(GetString(Section, Key, ""), Default, StrToDateTime);
}

double TCustomIniFile::GetFloat(const std::string& Section, const std::string& Key,
                                double Default) const {
  return ConvertOr(GetString(Section, Key, ""), Default, StrToFloat);
}

TDateTime TCustomIniFile::GetTime(const std::string& Section, const std::string& Key,
                                  TDateTime Default) const {
  return ConvertOr(GetString(Section, Key, ""), Default, StrToTime);
}

void TCustomIniFile::SetDate(const std::string& Section, const std::string& Key,
                             TDateTime Value) {
  SetString(Section, Key, DateToStr(Value));
}

void TCustomIniFile::SetDateTime(const std::string& Section, const std::string& Key,
                                 TDateTime Value) {
  SetString(Section, Key, DateTimeToStr(Value));
}

void TCustomIniFile::SetFloat(const std::string& Section, const std::string& Key,
                              double Value) {
  SetString(Section, Key, FloatToStr(Value));
}

void TCustomIniFile::SetTime(const std::string& Section, const std::string& Key,
                             TDateTime Value) {
  SetString(Section, Key, TimeToStr(Value));
}

// ---- TMemIniFile -------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::string& FileName)
    : TCustomIniFile(FileName), SectionList_(std::make_unique<THashedStringList>()) {
  try {
    Reload();
  } catch (...) {
    RemoveAll();  // no destructor runs for a failed construction
    throw;
  }
}

TMemIniFile::~TMemIniFile() { RemoveAll(); }

THashedStringList* TMemIniFile::SectionLines(int32_t Index) const {
  return static_cast<THashedStringList*>(SectionList_->GetObject(Index));
}

// A name equal byte for byte is equal in either case mode.
[[gnu::always_inline]] inline THashedStringList* TMemIniFile::FindSection(const std::string& Section) const {
  for (int F = 0; F < FoundCount_; ++F) {
    const std::string& Name = *Found_[F].Name;
    if (Name.size() == Section.size() && SameBytes(Name.data(), Section.data(), Section.size()))
      return Found_[F].Lines;
  }
  const int32_t I = SectionList_->FindLine(Section);
  if (I < 0) return nullptr;
  TFound& F = Found_[NextFound_];
  F = {&SectionList_->StringAt(I), SectionLines(I)};
  NextFound_ = (NextFound_ + 1) % FoundSections;
  FoundCount_ = std::max(FoundCount_, NextFound_ == 0 ? FoundSections : NextFound_);
  return F.Lines;
}

// The value is the line without the key and its "=".
[[gnu::always_inline]] inline bool TMemIniFile::Lookup(const std::string& Section,
                                                       const std::string& Key,
                                                       std::string_view& Value) const {
  const THashedStringList* Lines = FindSection(Section);
  if (!Lines) return false;
  const int32_t I = Lines->FindName(Key);
  if (I < 0) return false;
  Value = std::string_view(Lines->StringAt(I)).substr(Key.size() + 1);
  return true;
}

std::string TMemIniFile::GetString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  std::string_view Value;
  return Lookup(Section, Key, Value) ? std::string(Value) : Default;
}

bool TMemIniFile::FindValue(const std::string& Section, const std::string& Key,
                            std::string_view& Value) const {
  return Lookup(Section, Key, Value);
}

void TMemIniFile::SetString(const std::string& Section, const std::string& Key,
                            const std::string& Value) {
  THashedStringList* Lines = FindSection(Section);
  if (!Lines) Lines = NewSection(Section);
  const std::string Line = Key + "=" + Value;
  const int32_t I = Lines->IndexOfName(Key);
  if (I >= 0)
    Lines->Put(I, Line);
  else
    Lines->Add(Line);
}

const TStringList* TMemIniFile::SectionStrings(const std::string& Section) const {
  return FindSection(Section);
}

void TMemIniFile::GetKeyNames(const std::string& Section, TStrings& Target) const {
  WithUpdate(Target, [&] {
    Target.Clear();
    if (const THashedStringList* Lines = FindSection(Section)) {
      const int32_t N = Lines->GetCount();
      for (int32_t I = 0; I < N; ++I) Target.Add(Lines->Names(I));
    }
  });
}

void TMemIniFile::GetSectionNames(TStrings& Target) const { Target.Assign(SectionList_.get()); }

void TMemIniFile::GetSectionLines(const std::string& Section, TStrings& Target) const {
  WithUpdate(Target, [&] {
    Target.Clear();
    if (THashedStringList* Lines = FindSection(Section)) Target.Assign(Lines);
  });
}

void TMemIniFile::RemoveSection(const std::string& Section) {
  const int32_t I = SectionList_->IndexOf(Section);
  if (I < 0) return;
  SectionsChanged();
  std::unique_ptr<THashedStringList> Lines(SectionLines(I));
  SectionList_->Delete(I);
}

void TMemIniFile::RemoveKey(const std::string& Section, const std::string& Key) {
  THashedStringList* Lines = FindSection(Section);
  if (!Lines) return;
  const int32_t I = Lines->IndexOfName(Key);
  if (I >= 0) Lines->Delete(I);
}

void TMemIniFile::Flush() {
  TStringList Lines;
  ToLines(Lines);
  Lines.SaveToFile(IniPath_);
}

void TMemIniFile::Reload() {
  if (IniPath_.empty() || !FileExists(IniPath_)) {
    RemoveAll();
    return;
  }
  // The text is parsed as it stands: no list of its raw lines is made.
  std::string Text;
  {
    TFileStream Stream(IniPath_, fmOpenRead | fmShareDenyWrite);
    Text = ReadToEnd(Stream);
  }
  RemoveAll();
  TParser Parser(*this);
  ForEachTextLine(Text, [&](std::string_view Line) { Parser.Add(Line); });
}

// A path that cannot be read would otherwise pair the old content with the
// new path, and a later Flush would write it over a file that was never read.
void TMemIniFile::SetPath(const std::string& Path, bool DoReload) {
  std::string OldPath = std::move(IniPath_);
  IniPath_ = Path;
  if (!DoReload) return;
  try {
    Reload();
  } catch (...) {
    IniPath_ = std::move(OldPath);
    throw;
  }
}

void TMemIniFile::FromLines(const TStrings& Lines) {
  RemoveAll();
  TParser Parser(*this);
  const int32_t N = Lines.GetCount();
  for (int32_t I = 0; I < N; ++I) Parser.Add(Lines.Get(I));
}

void TMemIniFile::TParser::Add(std::string_view Line) {
  const std::string_view S = TrimView(Line);
  if (S.empty() || S[0] == ';') return;
  if (S[0] == '[' && S.back() == ']') {
    Current_ = Ini_.NewSection(std::string(TrimView(S.substr(1, S.size() - 2))));
    return;
  }
  if (!Current_) return;
  const size_t P = S.find('=');
  if (P == std::string_view::npos) {
    Buffer_.assign(S);
  } else {
    Buffer_.assign(TrimView(S.substr(0, P)));
    Buffer_ += '=';
    Buffer_.append(TrimView(S.substr(P + 1)));
  }
  Current_->Add(Buffer_);
}

void TMemIniFile::ToLines(TStrings& Lines) const {
  WithUpdate(Lines, [&] {
    const int32_t N = SectionList_->GetCount();
    for (int32_t I = 0; I < N; ++I) {
      Lines.Add("[" + SectionList_->Get(I) + "]");
      const THashedStringList* Section = SectionLines(I);
      const int32_t M = Section->GetCount();
      for (int32_t J = 0; J < M; ++J) Lines.Add(Section->StringAt(J));
      Lines.Add("");
    }
  });
}

void TMemIniFile::RemoveAll() {
  SectionsChanged();
  const int32_t N = SectionList_->GetCount();
  for (int32_t I = 0; I < N; ++I) delete SectionLines(I);
  SectionList_->Clear();
}

THashedStringList* TMemIniFile::NewSection(const std::string& Name) {
  auto Lines = std::make_unique<THashedStringList>();
  Lines->SetCaseSensitive(SectionList_->CaseSensitive());
  SectionsChanged();  // the new section may be the last of its name
  SectionList_->AddObject(Name, Lines.get());
  return Lines.release();
}

bool TMemIniFile::MatchCase() const { return SectionList_->CaseSensitive(); }

void TMemIniFile::SetMatchCase(bool Value) {
  if (Value == SectionList_->CaseSensitive()) return;
  SectionsChanged();
  SectionList_->SetCaseSensitive(Value);
  const int32_t N = SectionList_->GetCount();
  for (int32_t I = 0; I < N; ++I) {
    THashedStringList* Lines = SectionLines(I);
    Lines->SetCaseSensitive(Value);
    Lines->Changed();
  }
  SectionList_->Changed();
}

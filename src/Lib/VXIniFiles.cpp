#include "VXIniFiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

// ---- THashIndex --------------------------------------------------------------

namespace {
constexpr size_t SmallestTable = 8;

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

// The hash of the line indexes, over the bytes as they are: the length, then
// eight bytes at a time; a tail shorter than a word is read as the last eight
// bytes of the key (or, in a key shorter than eight, as two overlapping
// halves), so that every word is one load. The result is the high half of the
// last product, whose bits each depend on every bit before.
uint32_t KeyHash(std::string_view Key) {
  const unsigned char* P = reinterpret_cast<const unsigned char*>(Key.data());
  const size_t N = Key.size();
  uint64_t W;
  uint64_t H = static_cast<uint64_t>(N) * Odd;
  if (N > 8) {
    size_t I = 0;
    for (; I + 8 < N; I += 8) H = Step(H, Load64(P + I));
    W = Load64(P + N - 8);
  } else if (N >= 4) {
    W = Load32(P) | static_cast<uint64_t>(Load32(P + N - 4)) << 32;
  } else {
    W = N > 0 ? P[0] | P[N / 2] << 8 | P[N - 1] << 16 : 0;
  }
  return static_cast<uint32_t>(((H ^ W) * Odd) >> 32);
}

// For case-insensitive keys: each byte through Map first, eight at a time.
uint32_t KeyHash(std::string_view Key, const unsigned char* Map) {
  const unsigned char* P = reinterpret_cast<const unsigned char*>(Key.data());
  size_t N = Key.size();
  uint64_t H = static_cast<uint64_t>(N) * Odd;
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

// A short key compares in a few word loads.
bool SameBytes(const char* A, const char* B, size_t N) {
  const unsigned char* X = reinterpret_cast<const unsigned char*>(A);
  const unsigned char* Y = reinterpret_cast<const unsigned char*>(B);
  if (N >= 8 && N <= 16) return Load64(X) == Load64(Y) && Load64(X + N - 8) == Load64(Y + N - 8);
  if (N >= 4 && N < 8) return Load32(X) == Load32(Y) && Load32(X + N - 4) == Load32(Y + N - 4);
  return std::memcmp(X, Y, N) == 0;
}
}  // namespace

void THashIndex::Add(uint32_t Hash, int32_t Number) {
  if ((Count_ + 1) * 2 > Slots_.size()) Resize(std::max(SmallestTable, Slots_.size() * 2));
  size_t I = Home(Hash);
  while (Slots_[I].Number >= 0) I = (I + 1) & Mask_;
  Slots_[I] = {Hash, Number};
  ++Count_;
}

size_t THashIndex::Find(uint32_t Hash, int32_t Number) const {
  size_t I = Home(Hash);
  while (Slots_[I].Number != Number || Slots_[I].Hash != Hash) {
    Assert(Slots_[I].Number >= 0, "THashIndex entry not found");
    I = (I + 1) & Mask_;
  }
  return I;
}

// Linear probing without tombstones: the entries behind the freed slot that
// would no longer be reached from their home slot move up into it.
void THashIndex::Remove(uint32_t Hash, int32_t Number) {
  size_t Free = Find(Hash, Number);
  for (size_t J = (Free + 1) & Mask_; Slots_[J].Number >= 0; J = (J + 1) & Mask_) {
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

void THashIndex::Renumber(uint32_t Hash, int32_t Number, int32_t NewNumber) {
  Slots_[Find(Hash, Number)].Number = NewNumber;
}

void THashIndex::Shift(int32_t From, int32_t Delta) {
  for (TSlot& S : Slots_)
    if (S.Number >= From) S.Number += Delta;
}

void THashIndex::Reserve(size_t Count) {
  size_t Size = SmallestTable;
  while (Size < Count * 2) Size *= 2;
  if (Size > Slots_.size()) Resize(Size);
}

void THashIndex::Clear() {
  std::vector<TSlot>().swap(Slots_);
  Mask_ = 0;
  Shift_ = 32;
  Count_ = 0;
}

void THashIndex::Resize(size_t Size) {
  std::vector<TSlot> Old(Size, TSlot{0, -1});
  Old.swap(Slots_);
  Mask_ = Size - 1;
  Shift_ = 32;
  for (size_t S = Size; S > 1; S /= 2) --Shift_;
  for (const TSlot& S : Old) {
    if (S.Number < 0) continue;
    size_t I = Home(S.Hash);
    while (Slots_[I].Number >= 0) I = (I + 1) & Mask_;
    Slots_[I] = S;
  }
}

// ---- TStringHash -------------------------------------------------------------

TStringHash::TStringHash(uint32_t ChainCount) {
  Assert(ChainCount > 0, "TStringHash needs at least one chain");
  Index_.Reserve(ChainCount);
}

TStringHash::~TStringHash() = default;

void TStringHash::AddEntry(std::string Key, int32_t Number) {
  const uint32_t Hash = Mixed(HashKey(Key));
  Entries_.push_back({std::move(Key), Number});
  try {
    Index_.Add(Hash, static_cast<int32_t>(Entries_.size() - 1));
  } catch (...) {
    Entries_.pop_back();
    throw;
  }
}

// The entry added last is the one at the highest position.
int32_t TStringHash::Lookup(const std::string& Key) const {
  const int32_t E = Index_.FindHighest(
      Mixed(HashKey(Key)), [&](int32_t Position) { return Entries_[Position].KeyText == Key; });
  return E < 0 ? -1 : Entries_[E].Number;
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

THashedStringList::~THashedStringList() = default;

uint32_t THashedStringList::HashOfKey(std::string_view Key) const {
  return CaseSensitive() ? KeyHash(Key) : KeyHash(Key, AnsiUpperTable());
}

bool THashedStringList::SameKey(std::string_view Stored, std::string_view Key) const {
  if (Stored.size() != Key.size()) return false;
  if (CaseSensitive()) return SameBytes(Stored.data(), Key.data(), Key.size());
  const unsigned char* Upper = AnsiUpperTable();
  for (size_t I = 0; I < Key.size(); ++I)
    if (Upper[static_cast<unsigned char>(Stored[I])] != Upper[static_cast<unsigned char>(Key[I])])
      return false;
  return true;
}

bool THashedStringList::HashOfLine(int Which, const std::string& S, uint32_t& Hash) const {
  if (Which == ByLine) {
    Hash = HashOfKey(S);
    return true;
  }
  const size_t P = S.find('=');
  if (P == std::string::npos) return false;
  Hash = HashOfKey(std::string_view(S).substr(0, P));
  return true;
}

const THashIndex& THashedStringList::Rebuild(int Which) const {
  TIndex& X = Indexes_[Which];
  X.Table.Clear();
  const int32_t N = GetCount();
  X.Table.Reserve(static_cast<size_t>(N));
  uint32_t Hash;
  for (int32_t I = 0; I < N; ++I)
    if (HashOfLine(Which, StringAt(I), Hash)) X.Table.Add(Hash, I);
  X.CaseSensitive = CaseSensitive();
  X.Valid = true;
  return X.Table;
}

int32_t THashedStringList::IndexOf(const std::string& S) const {
  return Current(ByLine).FindHighest(HashOfKey(S),
                                    [&](int32_t I) { return SameKey(StringAt(I), S); });
}

// The line's name is Name when the line goes on with "=" after it and Name
// holds no "=" of its own (a name is the text before the line's first one).
int32_t THashedStringList::IndexOfName(const std::string& Name) const {
  return Current(ByName).FindHighest(HashOfKey(Name), [&](int32_t I) {
    const std::string& S = StringAt(I);
    return S.size() > Name.size() && S[Name.size()] == '=' &&
           SameKey(std::string_view(S).substr(0, Name.size()), Name) &&
           std::none_of(Name.begin(), Name.end(), [](char C) { return C == '='; });
  });
}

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
void THashedStringList::Maintain(F&& Update) {
  for (int Which : {ByLine, ByName}) {
    TIndex& X = Indexes_[Which];
    if (!X.Valid) continue;
    X.Valid = false;
    if (X.CaseSensitive != CaseSensitive()) continue;  // rebuilt at its next lookup
    Update(X.Table, Which);
    X.Valid = true;
  }
}

void THashedStringList::InsertItem(int32_t Index, const std::string& S, TObject* Obj) {
  const bool Appending = Index == GetCount();
  Follow([&] { TStringList::InsertItem(Index, S, Obj); });
  Maintain([&](THashIndex& Table, int Which) {
    uint32_t Hash;
    if (!Appending) Table.Shift(Index, 1);
    if (HashOfLine(Which, StringAt(Index), Hash)) Table.Add(Hash, Index);
  });
}

void THashedStringList::Put(int32_t Index, const std::string& S) {
  uint32_t Old[2];
  bool Had[2];
  const std::string& Line = StringAt(Index);  // the list's own index test
  for (int Which : {ByLine, ByName})
    Had[Which] = Indexes_[Which].Valid && HashOfLine(Which, Line, Old[Which]);
  Follow([&] { TStringList::Put(Index, S); });
  Maintain([&](THashIndex& Table, int Which) {
    uint32_t Hash;
    if (Had[Which]) Table.Remove(Old[Which], Index);
    if (HashOfLine(Which, StringAt(Index), Hash)) Table.Add(Hash, Index);
  });
}

void THashedStringList::PutObject(int32_t Index, TObject* Obj) {
  Follow([&] { TStringList::PutObject(Index, Obj); });
}

void THashedStringList::Clear() {
  Follow([&] { TStringList::Clear(); });
  Maintain([](THashIndex& Table, int) { Table.Clear(); });
}

void THashedStringList::Delete(int32_t Index) {
  uint32_t Old[2];
  bool Had[2];
  const std::string& Line = StringAt(Index);  // the list's own index test
  for (int Which : {ByLine, ByName})
    Had[Which] = Indexes_[Which].Valid && HashOfLine(Which, Line, Old[Which]);
  Follow([&] { TStringList::Delete(Index); });
  Maintain([&](THashIndex& Table, int Which) {
    if (Had[Which]) Table.Remove(Old[Which], Index);
    Table.Shift(Index + 1, -1);
  });
}

void THashedStringList::Exchange(int32_t Index1, int32_t Index2) {
  Follow([&] { TStringList::Exchange(Index1, Index2); });
  if (Index1 == Index2) return;
  // The lines have swapped places; each entry takes the other's number. When
  // both hashes are equal, either entry may take either number.
  Maintain([&](THashIndex& Table, int Which) {
    uint32_t Hash;
    if (HashOfLine(Which, StringAt(Index2), Hash)) Table.Renumber(Hash, Index1, Index2);
    if (HashOfLine(Which, StringAt(Index1), Hash)) Table.Renumber(Hash, Index2, Index1);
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

THashedStringList* TMemIniFile::FindSection(const std::string& Section) const {
  if (LastSection_ && Section == LastSectionName_) return LastSection_;
  const int32_t I = SectionList_->IndexOf(Section);
  if (I < 0) return nullptr;
  LastSection_ = SectionLines(I);
  LastSectionName_ = Section;
  return LastSection_;
}

std::string TMemIniFile::GetString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  std::string_view Value;
  return FindValue(Section, Key, Value) ? std::string(Value) : Default;
}

// The value is the line without the key and its "=".
bool TMemIniFile::FindValue(const std::string& Section, const std::string& Key,
                            std::string_view& Value) const {
  const THashedStringList* Lines = FindSection(Section);
  if (!Lines) return false;
  const int32_t I = Lines->IndexOfName(Key);
  if (I < 0) return false;
  Value = std::string_view(Lines->StringAt(I)).substr(Key.size() + 1);
  return true;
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

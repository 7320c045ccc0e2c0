#include "VXIniFiles.h"

#include <utility>

namespace {
constexpr uint32_t IndexChains = 256;
}  // namespace

// ---- TStringHash -------------------------------------------------------------

TStringHash::TStringHash(uint32_t ChainCount) : Chains_(ChainCount, nullptr) {
  Assert(ChainCount > 0, "TStringHash needs at least one chain");
}

TStringHash::~TStringHash() { RemoveAll(); }

void TStringHash::AddEntry(std::string Key, int32_t Number) {
  TStringHashEntry*& Head = Chains_[HashKey(Key) % Chains_.size()];
  Head = new TStringHashEntry{Head, std::move(Key), Number};
}

int32_t TStringHash::Lookup(const std::string& Key) const {
  for (const TStringHashEntry* E = Chains_[HashKey(Key) % Chains_.size()]; E; E = E->Link)
    if (E->KeyText == Key) return E->Number;
  return -1;
}

void TStringHash::RemoveAll() {
  for (TStringHashEntry*& Head : Chains_) {
    while (Head) {
      TStringHashEntry* Next = Head->Link;
      delete Head;
      Head = Next;
    }
  }
}

uint32_t TStringHash::HashKey(const std::string& Key) const {
  uint32_t H = 0;
  for (unsigned char C : Key) H = ((H << 2) | (H >> 30)) ^ C;
  return H;
}

// ---- THashedStringList -------------------------------------------------------

THashedStringList::~THashedStringList() = default;

std::string THashedStringList::KeyOf(std::string S) const {
  return CaseSensitive() ? S : AnsiUpperCase(S);
}

// Lines enter in ascending order and each goes to the front of its chain, so
// a lookup finds the highest index among equal lines.
void THashedStringList::UpdateLineHash() const {
  if (LineHash_)
    LineHash_->RemoveAll();
  else
    LineHash_ = std::make_unique<TStringHash>(IndexChains);
  const int32_t N = GetCount();
  for (int32_t I = 0; I < N; ++I) LineHash_->AddEntry(KeyOf(Get(I)), I);
  LineHashValid_ = true;
}

void THashedStringList::UpdateNameHash() const {
  if (NameHash_)
    NameHash_->RemoveAll();
  else
    NameHash_ = std::make_unique<TStringHash>(IndexChains);
  const int32_t N = GetCount();
  for (int32_t I = 0; I < N; ++I) {
    std::string S = Get(I);
    const size_t P = S.find('=');
    if (P == std::string::npos) continue;
    S.resize(P);
    NameHash_->AddEntry(KeyOf(std::move(S)), I);
  }
  NameHashValid_ = true;
}

int32_t THashedStringList::IndexOf(const std::string& S) const {
  if (!LineHashValid_) UpdateLineHash();
  return LineHash_->Lookup(KeyOf(S));
}

int32_t THashedStringList::IndexOfName(const std::string& Name) const {
  if (!NameHashValid_) UpdateNameHash();
  return NameHash_->Lookup(KeyOf(Name));
}

void THashedStringList::Changed() {
  TStringList::Changed();
  LineHashValid_ = false;
  NameHashValid_ = false;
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
  const int32_t I = SectionList_->IndexOf(Section);
  return I < 0 ? nullptr : SectionLines(I);
}

std::string TMemIniFile::GetString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  const THashedStringList* Lines = FindSection(Section);
  if (!Lines) return Default;
  const int32_t I = Lines->IndexOfName(Key);
  if (I < 0) return Default;
  return Lines->Get(I).substr(Key.size() + 1);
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
  TStringList Lines;
  Lines.LoadFromFile(IniPath_);
  FromLines(Lines);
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
  THashedStringList* Current = nullptr;
  const int32_t N = Lines.GetCount();
  for (int32_t I = 0; I < N; ++I) {
    const std::string S = Trim(Lines.Get(I));
    if (S.empty() || S[0] == ';') continue;
    if (S[0] == '[' && S.back() == ']') {
      Current = NewSection(Trim(S.substr(1, S.size() - 2)));
      continue;
    }
    if (!Current) continue;
    const size_t P = S.find('=');
    if (P == std::string::npos)
      Current->Add(S);
    else
      Current->Add(Trim(S.substr(0, P)) + "=" + Trim(S.substr(P + 1)));
  }
}

void TMemIniFile::ToLines(TStrings& Lines) const {
  WithUpdate(Lines, [&] {
    const int32_t N = SectionList_->GetCount();
    for (int32_t I = 0; I < N; ++I) {
      Lines.Add("[" + SectionList_->Get(I) + "]");
      const THashedStringList* Section = SectionLines(I);
      const int32_t M = Section->GetCount();
      for (int32_t J = 0; J < M; ++J) Lines.Add(Section->Get(J));
      Lines.Add("");
    }
  });
}

void TMemIniFile::RemoveAll() {
  const int32_t N = SectionList_->GetCount();
  for (int32_t I = 0; I < N; ++I) delete SectionLines(I);
  SectionList_->Clear();
}

THashedStringList* TMemIniFile::NewSection(const std::string& Name) {
  auto Lines = std::make_unique<THashedStringList>();
  Lines->SetCaseSensitive(SectionList_->CaseSensitive());
  SectionList_->AddObject(Name, Lines.get());
  return Lines.release();
}

bool TMemIniFile::MatchCase() const { return SectionList_->CaseSensitive(); }

void TMemIniFile::SetMatchCase(bool Value) {
  if (Value == SectionList_->CaseSensitive()) return;
  SectionList_->SetCaseSensitive(Value);
  const int32_t N = SectionList_->GetCount();
  for (int32_t I = 0; I < N; ++I) {
    THashedStringList* Lines = SectionLines(I);
    Lines->SetCaseSensitive(Value);
    Lines->Changed();
  }
  SectionList_->Changed();
}

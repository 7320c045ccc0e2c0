#include "VXStrings.h"

#include <algorithm>
#include <cstring>

VX_MODULE_STATE std::string AppName;
const char* const LanguageName = "English";

namespace {

// Captions, hints, file errors and size units shared by the library.
const std::string_view SharedDefaults[SharedStringCount] = {
    "*",                                            // 10000: placeholder
    "Common Controls %d.%.2d",                      // 10001: decides the translation
    "OK",                                           // 10002
    "Cancel",                                       // 10003
    "&Yes",                                         // 10004
    "&No",                                          // 10005
    "&Abort",                                       // 10006
    "&Retry",                                       // 10007
    "&Ignore",                                      // 10008
    "&All",                                         // 10009
    "N&o to All",                                   // 10010
    "Yes to &All",                                  // 10011
    "&Help",                                        // 10012
    "&Close",                                       // 10013
    "&Apply",                                       // 10014
    "&Browse...",                                   // 10015
    "&Options...",                                  // 10016
    "&About %A...",                                 // 10017
    "Warning",                                      // 10018
    "Error",                                        // 10019
    "Information",                                  // 10020
    "Confirm",                                      // 10021
    "Open",                                         // 10022
    "Save As",                                      // 10023
    "All files (*.*)|*.*",                          // 10024
    "Text files (*.txt)|*.txt",                     // 10025
    "Show the main window",                         // 10026
    "Hide the main window",                         // 10027
    "Opens a file in the editor",                   // 10028
    "Shows the options of %A",                      // 10029
    "Shows version and copyright information",      // 10030
    "Closes this window",                           // 10031
    "Click to change the setting",                  // 10032
    "File not found: %s",                           // 10033
    "Path not found: %s",                           // 10034
    "Access denied: %s",                            // 10035
    "Cannot open file %s",                          // 10036
    "Cannot create file %s",                        // 10037
    "Error reading file %s",                        // 10038
    "Error writing file %s",                        // 10039
    "The file %s is in use by another program",     // 10040
    "The file %s already exists.\\nReplace it?",    // 10041
    "The disk is full",                             // 10042
    "The file name %s is not valid",                // 10043
    "Save changes to %s?",                          // 10044
    "bytes",                                        // 10045
    "KB",                                           // 10046
    "MB",                                           // 10047
    "GB",                                           // 10048
    "TB",                                           // 10049
    "%d bytes",                                     // 10050
    "%.1f KB",                                      // 10051
    "%.1f MB",                                      // 10052
    "%.1f GB",                                      // 10053
    "Size",                                         // 10054
    "Name",                                         // 10055
    "Type",                                         // 10056
    "Modified",                                     // 10057
    "Folder",                                       // 10058
    "Line %d, column %d",                           // 10059
    "Version %s",                                   // 10060
    "Copyright",                                    // 10061
    "All rights reserved.",                         // 10062
    "Please wait...",                               // 10063
    "Ready",                                        // 10064
    "Enabled",                                      // 10065
    "Disabled",                                     // 10066
    "On",                                           // 10067
    "Off",                                          // 10068
    "Unknown error",                                // 10069
    "An unexpected error occurred in %A:\\n%s",     // 10070
};

VX_MODULE_STATE std::string SharedTexts[SharedStringCount];

// ReplaceAllIn for a Text that holds From's first byte. A text that holds
// From once, or a To as long as From, changes in place.
void ReplaceFound(std::string& Text, std::string_view From, std::string_view To) {
  size_t P = Text.find(From.data(), 0, From.size());
  if (P == std::string::npos) return;
  if (To.size() == From.size()) {
    for (; P != std::string::npos; P = Text.find(From.data(), P + To.size(), From.size()))
      Text.replace(P, From.size(), To.data(), To.size());
    return;
  }
  if (Text.find(From.data(), P + From.size(), From.size()) == std::string::npos) {
    Text.replace(P, From.size(), To.data(), To.size());
    return;
  }
  std::string R;
  R.reserve(Text.size() + 2 * To.size());
  size_t I = 0;
  for (; P != std::string::npos; P = Text.find(From.data(), I, From.size())) {
    R.append(Text, I, P - I).append(To);
    I = P + From.size();
  }
  R.append(Text, I, std::string::npos);
  Text.swap(R);
}

// Every From in Text becomes To, each found in the text as it was. Most texts
// hold neither pattern: a scan for From's first byte leaves those as they are.
inline void ReplaceAllIn(std::string& Text, std::string_view From, std::string_view To) {
  if (std::memchr(Text.data(), From[0], Text.size())) ReplaceFound(Text, From, To);
}

// A line whose name is an identifier written as IntToStr writes it (no sign
// but a leading "-", no leading zero): its identifier and its value.
bool IdentifierEntry(std::string_view Line, int32_t& Id, std::string_view& Value) {
  const char* P = Line.data();
  const char* const End = P + Line.size();
  const bool Negative = P != End && *P == '-';
  const char* const Digits = P + (Negative ? 1 : 0);
  // An int32_t has at most 10 digits: an 11th one rules the line out.
  const char* const Limit = End - Digits > 11 ? Digits + 11 : End;
  uint64_t Number = 0;
  for (P = Digits; P != Limit; ++P) {
    const unsigned Digit = static_cast<unsigned char>(*P) - unsigned{'0'};
    if (Digit > 9) break;
    Number = Number * 10 + Digit;
  }
  const ptrdiff_t Count = P - Digits;
  if (P == End || *P != '=' || Count == 0 || (*Digits == '0' && (Negative || Count > 1)))
    return false;
  if (Number > (Negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1)) return false;
  Id = static_cast<int32_t>(Negative ? 0 - Number : Number);
  Value = std::string_view(P + 1, static_cast<size_t>(End - P - 1));
  return true;
}

// Text becomes S, which lies outside Text, in Text's own buffer: cheaper
// than assign, which allows for S inside Text.
void SetText(std::string& Text, std::string_view S) {
  Text.clear();
  Text.append(S.data(), S.size());
}

void CheckSharedIndex(int32_t Index) {
  if (Index < 0 || Index >= SharedStringCount) throw ERangeError(SRangeError);
}

}  // namespace

std::string SharedString(int32_t Index) {
  CheckSharedIndex(Index);
  return SharedTexts[Index];
}

TStringTranslation::TStringTranslation(const std::string& LibraryPath)
    : FLngPath(ExtractFilePath(LibraryPath) + LanguageName + ".lng"),
      FVersionSection(AppName + " Translation File"),
      FObservers(new TVXObserverSubject) {}

TStringTranslation::~TStringTranslation() {
  FObservers.reset();
  CloseFile();
}

void TStringTranslation::OpenFile(const std::string& Path) {
  Assert(!Path.empty());
  FLngPath = Path;
  // An existing file that cannot be read raises here and leaves FIni as it was.
  std::unique_ptr<TMemIniFile> Ini(new TMemIniFile(Path));
  Ini->SetMatchCase(true);
  // One pass over the language section instead of a lookup per text.
  std::vector<TEntry> Entries;
  if (const TStringList* Lines = Ini->SectionStrings(LanguageName)) {
    const int32_t N = Lines->GetCount();
    Entries.reserve(static_cast<size_t>(N));
    for (int32_t I = 0; I < N; ++I) {
      int32_t Id;
      std::string_view Value;
      if (IdentifierEntry(Lines->StringAt(I), Id, Value)) Entries.push_back({Id, I, Value});
    }
    const auto Before = [](const TEntry& A, const TEntry& B) {
      return A.Id < B.Id || (A.Id == B.Id && A.Line < B.Line);
    };
    if (!std::is_sorted(Entries.begin(), Entries.end(), Before))
      std::sort(Entries.begin(), Entries.end(), Before);
  }
  FEntries.swap(Entries);
  FNextEntry = 0;
  FIni = std::move(Ini);
  FFileVersion = FIni->GetString(FVersionSection, "Version", "0");
  const std::string_view* Switch = FindEntry(SharedStringBase + 1);
  FInForce = Switch && !Switch->empty();
}

void TStringTranslation::CloseFile() {
  FEntries.clear();
  FNextEntry = 0;
  FIni.reset();
}

std::string TStringTranslation::FindText(int32_t Id, const std::string& Default) {
  std::string Text = Default;
  ReadText(Id, Text);
  return Text;
}

// Among equal identifiers the last line counts, as in a lookup by name.
// TranslateAll asks in the order of identifier: the search starts where the
// one before ended.
const std::string_view* TStringTranslation::FindEntry(int32_t Id) const {
  const size_t N = FEntries.size();
  size_t I = FNextEntry;
  if (I > N || (I > 0 && FEntries[I - 1].Id >= Id) || (I < N && FEntries[I].Id < Id))
    I = static_cast<size_t>(
        std::lower_bound(FEntries.begin(), FEntries.end(), Id,
                         [](const TEntry& E, int32_t Wanted) { return E.Id < Wanted; }) -
        FEntries.begin());
  if (I == N || FEntries[I].Id != Id) {
    FNextEntry = I;
    return nullptr;
  }
  while (I + 1 < N && FEntries[I + 1].Id == Id) ++I;
  FNextEntry = I + 1;
  return &FEntries[I].Value;
}

// The value goes into Text's own buffer: translating every text at start-up
// then allocates little.
void TStringTranslation::ReadText(int32_t Id, std::string& Text) const {
  // With no file open nothing is found, as in an empty file.
  if (const std::string_view* Value = FindEntry(Id)) SetText(Text, *Value);
  // The result, the default included: a leading quote takes the last
  // character with it, quote or not; a lone quote leaves nothing.
  if (!Text.empty() && Text[0] == '"') {
    if (Text.size() >= 2) {
      Text.pop_back();
      Text.erase(0, 1);
    } else {
      Text.clear();
    }
  }
}

void TStringTranslation::Translate(std::string& Text, int32_t Id) {
  if (FInForce) ReadText(Id, Text);
  ReplaceAllIn(Text, "%A", AppName);
  ReplaceAllIn(Text, "\\n", "\r\n");
}

void TStringTranslation::TranslateAll() {
  for (int32_t I = 0; I < SharedStringCount; ++I) {
    SetText(SharedTexts[I], SharedDefaults[I]);
    Translate(SharedTexts[I], SharedStringBase + I);
  }
}

void TStringTranslation::BeforeTranslateAll() {}

std::string TStringTranslation::GetAppString(int32_t) {
  Assert(false);
  return std::string();
}

std::string TStringTranslation::GetExtraString(int32_t) {
  Assert(false);
  return std::string();
}

std::string TStringTranslation::GetSharedString(int32_t Index) {
  Assert(Index >= 0 && Index < SharedStringCount);
  return SharedTexts[Index];
}

void TStringTranslation::Reload() {
  OpenFile(FLngPath);
  try {
    if (FInForce) BeforeTranslateAll();
    TranslateAll();
  } catch (...) {
    // A text that fails to translate keeps what it had; the others are done.
  }
  CloseFile();
  FObservers->Notify(1);
}

bool TStringTranslation::AddObserver(TObserverCallback Callback) {
  return FObservers->Attach(nullptr, Callback);
}

bool TStringTranslation::RemoveObserver(TObserverCallback Callback) {
  return FObservers->Detach(nullptr, Callback);
}

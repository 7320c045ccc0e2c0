#include "VXStrings.h"

VX_MODULE_STATE std::string AppName;
const char* const LanguageName = "English";

namespace {

// Captions, hints, file errors and size units shared by the library.
const char* const SharedDefaults[SharedStringCount] = {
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

// Most texts hold neither pattern: those stay as they are, uncopied.
void ReplaceIn(std::string& Text, const std::string& From, const std::string& To) {
  if (Text.find(From) != std::string::npos) Text = StringReplaceAll(Text, From, To);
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
  FIni.reset(new TMemIniFile(Path));
  FIni->SetMatchCase(true);
  FFileVersion = FIni->GetString(FVersionSection, "Version", "0");
  FInForce = !FIni->GetString(LanguageName, "10001", "").empty();
}

void TStringTranslation::CloseFile() { FIni.reset(); }

std::string TStringTranslation::FindText(int32_t Id, const std::string& Default) {
  std::string Text = Default;
  ReadText(Id, Text);
  return Text;
}

// The value goes into Text's own buffer: translating every text at start-up
// then allocates little.
void TStringTranslation::ReadText(int32_t Id, std::string& Text) const {
  static const std::string Section = LanguageName;
  // With no file open the lookup finds nothing, as in an empty file.
  std::string_view Value;
  if (FIni && FIni->FindValue(Section, IntToStr(Id), Value)) Text.assign(Value);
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
  ReplaceIn(Text, "%A", AppName);
  ReplaceIn(Text, "\\n", "\r\n");
}

void TStringTranslation::TranslateAll() {
  for (int32_t I = 0; I < SharedStringCount; ++I) {
    SharedTexts[I] = SharedDefaults[I];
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

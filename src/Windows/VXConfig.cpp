#include "VXConfig.h"

#include "VXDelphiClasses.h"
#include "VXLists.h"
#include "VXStrings.h"
#include "VXWinUtils.h"

TConfig::TConfig() : TConfig(ModuleFileName()) {}

TConfig::TConfig(const std::string& LibraryPath)
    : FSettingsPath(ChangeFileExt(LibraryPath, ".ini")),
      FAppSection(AppName),
      FObservers(new TVXObserverSubject),
      FVersionText("1.0") {}

TConfig::~TConfig() {
  if (FSaveOnDestroy) Save();
  // Observers still attached learn of it (code 2) before anything goes away.
  FObservers.reset();
  FreeKeys();
  // FIni goes last and is never flushed.
}

void TConfig::Load() { Announce(1); }

void TConfig::FreeKeys() {
  FKeyList.clear();
  FValueCache.clear();
  FKeyCount = 0;
}

void TConfig::SetKeys(const TConfigKeyDef* Keys, int32_t Count) {
  FreeKeys();
  // The first call opens the file before installing any key: a file that
  // cannot be read leaves no keys behind without a file to read them from.
  std::unique_ptr<TMemIniFile> Opened;
  if (!FIni) Opened = OpenSettingsFile();
  FKeyList.reserve(static_cast<size_t>(Count));
  for (int32_t I = 0; I < Count; ++I)
    FKeyList.push_back(TConfigKeyRec{Keys[I].Default, Keys[I].Key, Keys[I].Section});
  FKeyCount = static_cast<int32_t>(FKeyList.size());
  FValueCache.resize(FKeyList.size());
  if (Opened)
    FIni = std::move(Opened);
  else
    FIni->SetPath(FSettingsPath, true);
}

std::unique_ptr<TMemIniFile> TConfig::OpenSettingsFile() const {
  Assert(!FSettingsPath.empty());
  // An existing file that cannot be read raises here, and so out of Load.
  std::unique_ptr<TMemIniFile> Ini(new TMemIniFile(FSettingsPath));
  Ini->SetMatchCase(true);
  // The in-memory copy only; the file on disk is never written.
  if (Ini->GetString(FAppSection, "Version", "").empty())
    Ini->SetString(FAppSection, "Version", FVersionText);
  return Ini;
}

const std::string& TConfig::CachedValue(int32_t Index) {
  Assert(Index < static_cast<int32_t>(FKeyList.size()));
  // The platform list's own error, as a list of keys would raise it.
  if (Index < 0) TList::Error(SListIndexError, Index);
  std::optional<std::string>& Cached = FValueCache[Index];
  if (!Cached) {
    const TConfigKeyRec& Rec = FKeyList[Index];
    Cached = FIni->GetString(Rec.SectionName, Rec.KeyName, Rec.DefaultValue);
  }
  return *Cached;
}

std::string TConfig::GetValue(int32_t Index) { return CachedValue(Index); }

bool TConfig::GetBoolValue(int32_t Index) { return StrToIntDef(CachedValue(Index), 0) != 0; }

bool TConfig::AddObserver(TObserverCallback Callback) {
  return FObservers->Attach(this, Callback);
}

bool TConfig::RemoveObserver(TObserverCallback Callback) {
  return FObservers->Detach(this, Callback);
}

void TConfig::Announce(uint8_t Code) { FObservers->Notify(Code); }

void TConfig::Save() {
  Assert(FIni != nullptr);
  Announce(3);
}

// The settings store: a typed, read-only view of one INI file beside the
// library. A subclass installs its key table with SetKeys; values are read by
// key index, each from the file the first time it is asked for, and cached
// until the next SetKeys. The store never writes the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "VXIniFiles.h"
#include "VXPatterns.h"

// One entry of a subclass's constant key table; its position is the key index.
struct TConfigKeyDef {
  const char* Section;
  const char* Key;
  const char* Default;
};

// An installed key.
struct TConfigKeyRec {
  std::string DefaultValue;
  std::string KeyName;
  std::string SectionName;
};

class TConfig : public TObject {
  VX_CLASS(TConfig)
 public:
  // The store of the library that this module is: SettingsPath is
  // ModuleFileName() with its extension replaced by ".ini".
  TConfig();
  // The store of the library at LibraryPath (its ".ini" twin is read). Lets a
  // caller, and the tests, choose the settings file without touching the
  // module-name cache.
  explicit TConfig(const std::string& LibraryPath);
  ~TConfig() override;

  // Announces code 1. A subclass overrides it to install its table with
  // SetKeys first and then run the inherited Load.
  virtual void Load();
  // Installs Count keys from Keys (dropping every cached value) and opens the
  // settings file, or re-reads it when it is open already.
  void SetKeys(const TConfigKeyDef* Keys, int32_t Count);

  std::string GetValue(int32_t Index);
  // The value as a decimal or "$"-hexadecimal integer: true when not 0; text
  // that is not such a number (the empty text included) is false.
  bool GetBoolValue(int32_t Index);

  // The store itself is the sender that the callback receives.
  bool AddObserver(TObserverCallback Callback);
  bool RemoveObserver(TObserverCallback Callback);
  void Announce(uint8_t Code);

  const std::string& SettingsPath() const { return FSettingsPath; }
  const std::string& AppSection() const { return FAppSection; }
  const std::string& VersionText() const { return FVersionText; }
  int32_t KeyCount() const { return FKeyCount; }
  // The file as read into memory; null before the first SetKeys.
  TMemIniFile* Ini() const { return FIni.get(); }
  bool SaveOnDestroy() const { return FSaveOnDestroy; }
  void SetSaveOnDestroy(bool Value) { FSaveOnDestroy = Value; }

 protected:
  // The save step: announces code 3. There is nothing to write, since no
  // value can be changed; the file stays untouched. The destructor runs it
  // when SaveOnDestroy is set; an error there ends the process, as no error
  // can leave a destructor (the plug-in's store has its file open and no
  // observers left by then).
  void Save();

 private:
  void FreeKeys();
  // The value of key Index, read from the file at its first use.
  const std::string& CachedValue(int32_t Index);
  std::unique_ptr<TMemIniFile> OpenSettingsFile() const;

  std::string FSettingsPath;
  std::string FAppSection;
  std::unique_ptr<TMemIniFile> FIni;
  std::vector<TConfigKeyRec> FKeyList;
  int32_t FKeyCount = 0;
  std::unique_ptr<TVXObserverSubject> FObservers;
  // One slot per key; an empty slot: not read since the last SetKeys.
  std::vector<std::optional<std::string>> FValueCache;
  std::string FVersionText;
  bool FSaveOnDestroy = false;
};

#include "VXIDEConfig.h"

#include "VXWinUtils.h"

namespace {

const TConfigKeyDef IDEConfigKeys[] = {
    {"Main", "AutoHide", "0"},
    {"Main", "ListenNotify", "1"},
    {"Main", "ShowMenu", "0"},
    {"IDE Menu", "MenuCaption", "VEX&O Software"},
};

const char* const IDEMessageDefaults[IDEMessageCount] = {
    "*",
    "The IDE was unable to edit the file %s because an application is currently being debugged.",
    "The IDE failed to edit the file %s for some reason.",
};

VX_MODULE_STATE std::string IDEMessages[IDEMessageCount];

}  // namespace

void InitializeIDEConfig() { AppName = "VEXOSW IDE"; }

void FinalizeIDEConfig() {
  for (std::string& Text : IDEMessages) Text.clear();
  AppName.clear();
}

std::string IDEMessage(int32_t Index) {
  if (Index < 0 || Index >= IDEMessageCount) throw ERangeError(SRangeError);
  return IDEMessages[Index];
}

TVXIDEConfig::TVXIDEConfig() : TConfig() { Load(); }

TVXIDEConfig::TVXIDEConfig(const std::string& LibraryPath) : TConfig(LibraryPath) { Load(); }

void TVXIDEConfig::Load() {
  SetKeys(IDEConfigKeys, sizeof(IDEConfigKeys) / sizeof(IDEConfigKeys[0]));
  TConfig::Load();
}

TVXIDEStringTranslation::TVXIDEStringTranslation()
    : TVXIDEStringTranslation(ModuleFileName()) {}

TVXIDEStringTranslation::TVXIDEStringTranslation(const std::string& LibraryPath)
    : TStringTranslation(LibraryPath) {}

void TVXIDEStringTranslation::TranslateAll() {
  TStringTranslation::TranslateAll();
  if (!FInForce) FFileVersion = "1";
  for (int32_t I = 0; I < IDEMessageCount; ++I) {
    IDEMessages[I] = IDEMessageDefaults[I];
    Translate(IDEMessages[I], IDEMessageBase + I);
  }
}

std::string TVXIDEStringTranslation::GetAppString(int32_t Index) {
  if (Index >= 0 && Index < IDEMessageCount) return IDEMessages[Index];
  return TStringTranslation::GetAppString(Index);
}

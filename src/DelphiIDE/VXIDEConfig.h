// The plug-in's own settings (four keys in the file beside the library) and
// its own messages (identifiers 20000 to 20002 in the translation file), and
// the application name of the whole library.
#pragma once

#include <cstdint>
#include <string>

#include "VXConfig.h"
#include "VXStrings.h"

// Key indexes of TVXIDEConfig.
constexpr int32_t ikAutoHide = 0;
constexpr int32_t ikListenNotify = 1;
constexpr int32_t ikShowMenu = 2;
constexpr int32_t ikMenuCaption = 3;

// Message indexes; message i has identifier IDEMessageBase + i.
constexpr int32_t IDEMessageCount = 3;
constexpr int32_t IDEMessageBase = 20000;

// The library's start-up and shutdown steps of this unit: AppName becomes
// "VEXOSW IDE" before any object of the plug-in exists, and is cleared again
// (with the current messages) when the library ends.
void InitializeIDEConfig();
void FinalizeIDEConfig();

// Current (translated) text of message Index, 0 to 2. The text is data: a
// caller puts the file name in place of its "%s" by replacement, never by
// using the text as a format. An index outside 0..2 raises ERangeError.
std::string IDEMessage(int32_t Index);

class TVXIDEConfig : public TConfig {
  VX_CLASS(TVXIDEConfig)
 public:
  // Reads the ".ini" file named after this module (ModuleFileName).
  TVXIDEConfig();
  // Reads the ".ini" twin of the library at LibraryPath.
  explicit TVXIDEConfig(const std::string& LibraryPath);
  void Load() override;
};

class TVXIDEStringTranslation : public TStringTranslation {
  VX_CLASS(TVXIDEStringTranslation)
 public:
  // Uses "English.lng" in this module's folder (ModuleFileName).
  TVXIDEStringTranslation();
  // Uses "English.lng" in the folder of the library at LibraryPath.
  explicit TVXIDEStringTranslation(const std::string& LibraryPath);
  void TranslateAll() override;
  std::string GetAppString(int32_t Index) override;
};

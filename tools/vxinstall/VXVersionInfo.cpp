#include "VXVersionInfo.h"

#include <cstdio>
#include <vector>

#include "VXInstallPlan.h"
#include "WinApi.h"

std::string VersionString(const std::string& FileName, const std::string& Key) {
  DWORD Ignored = 0;
  DWORD Size = GetFileVersionInfoSizeA(FileName.c_str(), &Ignored);
  if (Size == 0) return "";
  std::vector<char> Block(Size);
  if (!GetFileVersionInfoA(FileName.c_str(), 0, Size, Block.data())) return "";
  struct TTranslation {
    WORD Language;
    WORD CodePage;
  };
  TTranslation* Translations = nullptr;
  UINT Length = 0;
  if (!VerQueryValueA(Block.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&Translations), &Length) ||
      Length < sizeof(TTranslation))
    return "";
  char Path[64];
  std::snprintf(Path, sizeof Path, "\\StringFileInfo\\%04x%04x\\", Translations->Language,
                Translations->CodePage);
  char* Text = nullptr;
  if (!VerQueryValueA(Block.data(), (Path + Key).c_str(), reinterpret_cast<void**>(&Text),
                      &Length) ||
      Length == 0)
    return "";
  // The length counts the closing zero, when there is one.
  std::string Value(Text, Length);
  if (!Value.empty() && Value.back() == '\0') Value.pop_back();
  return Value;
}

int32_t FileHostVersion(const std::string& FileName) {
  return ParseHostVersion(VersionString(FileName, "HostVersion"));
}

#include "VXExpertsKey.h"

#include "WinApi.h"

std::string ExpertsKey(const THostIDE& IDE) {
  return std::string(IDE.RegistryKey) + "\\" + ExpertsSubKey;
}

bool RegistryKeyExists(const std::string& Key) {
  HKEY K = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) return false;
  RegCloseKey(K);
  return true;
}

std::vector<TExpertValue> ReadExperts(const THostIDE& IDE) {
  std::vector<TExpertValue> Values;
  HKEY K = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ExpertsKey(IDE).c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS)
    return Values;
  DWORD Count = 0, MaxName = 0, MaxData = 0;
  RegQueryInfoKeyA(K, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Count, &MaxName,
                   &MaxData, nullptr, nullptr);
  std::string Name(MaxName + 1, '\0');
  std::string Data(MaxData + 1, '\0');
  for (DWORD I = 0; I < Count; ++I) {
    DWORD NameLength = static_cast<DWORD>(Name.size()), DataSize = static_cast<DWORD>(Data.size());
    DWORD Type = 0;
    if (RegEnumValueA(K, I, &Name[0], &NameLength, nullptr, &Type,
                      reinterpret_cast<BYTE*>(&Data[0]), &DataSize) != ERROR_SUCCESS)
      continue;
    TExpertValue V;
    V.Name.assign(Name.data(), NameLength);
    if (Type == REG_SZ || Type == REG_EXPAND_SZ) {
      V.Data.assign(Data.data(), DataSize);
      while (!V.Data.empty() && V.Data.back() == '\0') V.Data.pop_back();
    }
    Values.push_back(V);
  }
  RegCloseKey(K);
  return Values;
}

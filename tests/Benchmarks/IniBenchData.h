// The INI files that the INI benchmarks read, written once into a temporary
// folder, and the two other engines they are held against: SimpleIni, and
// inih filling a hash map of hash maps.
#pragma once

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#define SI_NO_CONVERSION  // byte strings, as the project's engine reads them
#include <SimpleIni.h>
#include <ini.h>

#include "BenchFolder.h"

namespace vxbench {

struct TIniKey {
  std::string Section;
  std::string Key;
};

struct TIniFile {
  std::string Path;
  std::vector<TIniKey> Keys;  // every key, in file order
  size_t Bytes = 0;
};

inline std::string Padded(int Value, int Width) {
  std::string S = std::to_string(Value);
  return std::string(Width > static_cast<int>(S.size()) ? Width - S.size() : 0, '0') + S;
}

// Sections of keys "Option_NNN = value NNN in section SSSSS", CR LF; with
// 2,000 sections of 100 keys the file has 8.2 MB.
inline TIniFile MakeIniFile(const std::string& Name, int Sections, int KeysPerSection) {
  TIniFile F;
  F.Path = (BenchFolder() / Name).string();
  std::string Text;
  for (int S = 0; S < Sections; ++S) {
    const std::string Section = "Section " + Padded(S, 4);
    Text += "[" + Section + "]\r\n";
    for (int K = 0; K < KeysPerSection; ++K) {
      const std::string Key = "Option_" + Padded(K, 3);
      Text += Key + " = value " + Padded(K, 3) + " in section " + Padded(S, 5) + "\r\n";
      F.Keys.push_back({Section, Key});
    }
  }
  WriteText(F.Path, Text);
  F.Bytes = Text.size();
  return F;
}

inline const TIniFile& BigIniFile() {
  static const TIniFile F = MakeIniFile("big.ini", 2000, 100);
  return F;
}

inline const TIniFile& TenKeyIniFile() {
  static const TIniFile F = MakeIniFile("ten.ini", 1, 10);
  return F;
}

// inih's parser filling section -> key -> value maps; the last of equal keys wins.
using TInihSections = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

inline int InihHandler(void* User, const char* Section, const char* Name, const char* Value) {
  (*static_cast<TInihSections*>(User))[Section][Name] = Value;
  return 1;
}

inline TInihSections InihLoad(const std::string& Path) {
  TInihSections Sections;
  if (ini_parse(Path.c_str(), InihHandler, &Sections) != 0) std::abort();
  return Sections;
}

inline std::string InihGet(const TInihSections& Sections, const std::string& Section,
                           const std::string& Key, const std::string& Default) {
  auto S = Sections.find(Section);
  if (S == Sections.end()) return Default;
  auto K = S->second.find(Key);
  return K == S->second.end() ? Default : K->second;
}

}  // namespace vxbench

// INI text loaded from a real file and looked up, in both case modes, against
// a plain reading of the same text; then flushed to another file, which must
// hold exactly the content as the format writes it and load back the same.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "IniOracle.h"
#include "VXDelphiClasses.h"
#include "VXIniFiles.h"

namespace {

// No stored value holds a line break, so this default is never a value.
const std::string Absent = "\n";

// Every section, key and line as the oracle sees it, in one case mode.
void CheckLookups(const TMemIniFile& Ini, const TOracleIni& Oracle, bool CaseSensitive) {
  const std::string Mode = CaseSensitive ? " (case-sensitive)" : " (case-insensitive)";
  TStringList Names;
  Ini.GetSectionNames(Names);
  FuzzCheckEqual(Names.GetCount(), static_cast<int64_t>(Oracle.Sections.size()),
                 "number of sections" + Mode);
  for (size_t I = 0; I < Oracle.Sections.size(); ++I)
    FuzzCheckEqual(Names.Get(static_cast<int32_t>(I)), Oracle.Sections[I].Name, "section name");

  std::set<std::pair<std::string, std::string>> Asked;
  for (const TOracleSection& S : Oracle.Sections) {
    const std::string Where = "[" + S.Name + "]" + Mode;
    // The section's lines and key names as the section found by that name has them.
    const TOracleSection* Found = Oracle.Find(S.Name, CaseSensitive);
    TStringList Lines, Keys;
    Ini.GetSectionLines(S.Name, Lines);
    Ini.GetKeyNames(S.Name, Keys);
    FuzzCheckEqual(Lines.GetCount(), static_cast<int64_t>(Found->Lines.size()),
                   Where + ": number of lines");
    FuzzCheckEqual(Keys.GetCount(), static_cast<int64_t>(Found->Lines.size()),
                   Where + ": number of key names");
    for (size_t I = 0; I < Found->Lines.size(); ++I) {
      const std::string& L = Found->Lines[I];
      const size_t Eq = L.find('=');
      FuzzCheckEqual(Lines.Get(static_cast<int32_t>(I)), L, Where + ": line");
      FuzzCheckEqual(Keys.Get(static_cast<int32_t>(I)), Eq == std::string::npos ? "" : L.substr(0, Eq),
                     Where + ": key name");
    }
    FuzzCheckEqual(Ini.GetString(S.Name, Absent, Absent), Absent, Where + ": a key no line has");

    // Each key of the section, as written and in other letter case.
    for (const std::string& L : S.Lines) {
      const size_t Eq = L.find('=');
      if (Eq == std::string::npos) continue;
      const std::string Key = L.substr(0, Eq);
      for (const std::string& Sec : {S.Name, AnsiLowerCase(S.Name), AnsiUpperCase(S.Name)})
        for (const std::string& K : {Key, AnsiLowerCase(Key), AnsiUpperCase(Key)}) {
          if (!Asked.insert({Sec, K}).second) continue;
          FuzzCheckEqual(Ini.GetString(Sec, K, Absent), Oracle.Value(Sec, K, Absent, CaseSensitive),
                         "[" + FuzzShow(Sec) + "] " + FuzzShow(K) + Mode);
        }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const TOracleIni Oracle(Text);
  const std::string Loaded = FuzzDir() + "loaded.ini";
  const std::string Flushed = FuzzDir() + "flushed.ini";
  FuzzWriteFile(Loaded, Text);

  TMemIniFile Ini(Loaded);
  CheckLookups(Ini, Oracle, false);
  Ini.SetMatchCase(true);
  CheckLookups(Ini, Oracle, true);
  Ini.SetMatchCase(false);
  CheckLookups(Ini, Oracle, false);

  Ini.SetPath(Flushed, false);
  Ini.Flush();
  FuzzCheckEqual(FuzzReadFile(Loaded), Text, "the loaded file is unchanged");
  const std::string Written = FuzzReadFile(Flushed);
  FuzzCheckEqual(Written, Oracle.Text(), "the flushed file");

  TMemIniFile Again(Flushed);
  TStringList Lines;
  Again.ToLines(Lines);
  FuzzCheckEqual(Lines.GetTextStr(), Written, "the flushed file loaded again");
  return 0;
}

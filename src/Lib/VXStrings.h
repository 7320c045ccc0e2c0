// The library's user-visible texts: module-level tables of defaults and
// current texts, each text with a numeric identifier, and the translation
// table that fills the current texts from a translation file. Every text,
// translated or not, has "%A" replaced by AppName and each backslash-n pair by
// CR LF. Texts are data: callers never use them as a printf format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "VXIniFiles.h"
#include "VXPatterns.h"

// The application's name; empty until the application sets it.
extern std::string AppName;
// The translation file's section that holds the texts.
extern const char* const LanguageName;

// Shared strings: index i has identifier SharedStringBase + i.
constexpr int32_t SharedStringCount = 71;
constexpr int32_t SharedStringBase = 10000;

// Shared current text of Index. An index outside 0..70 raises ERangeError.
std::string SharedString(int32_t Index);

class TStringTranslation : public TObject {
  VX_CLASS(TStringTranslation)
 public:
  // The table of the library at LibraryPath: the translation file is
  // "English.lng" in that library's folder. Reads nothing yet.
  explicit TStringTranslation(const std::string& LibraryPath);
  ~TStringTranslation() override;

  // Fills Text with the translation of Id while a translation is in force and
  // the file is open, then applies the "%A" and backslash-n substitutions.
  virtual void Translate(std::string& Text, int32_t Id);
  virtual void TranslateAll();
  virtual void BeforeTranslateAll();
  virtual std::string GetAppString(int32_t Index);
  virtual std::string GetExtraString(int32_t Index);
  virtual std::string GetSharedString(int32_t Index);
  // Opens the file (its read error passes out and changes nothing), refills
  // every current text, closes the file and tells the observers (code 1).
  virtual void Reload();

  // Reads the file at Path and gathers its texts by identifier; a file that
  // cannot be read raises and leaves the open file, if any, as it was.
  void OpenFile(const std::string& Path);
  void CloseFile();
  // The file's entry for Id (the last one, when the language section repeats
  // it), or Default when there is none or no file is open; a result that
  // starts with a double quote (a default too) loses its first and last
  // characters.
  std::string FindText(int32_t Id, const std::string& Default);

  // Observers receive a null sender.
  bool AddObserver(TObserverCallback Callback);
  bool RemoveObserver(TObserverCallback Callback);

  const std::string& LngPath() const { return FLngPath; }
  const std::string& VersionSection() const { return FVersionSection; }
  bool InForce() const { return FInForce; }
  const std::string& FileVersion() const { return FFileVersion; }

 protected:
  // FindText in place: Text holds the default and receives the result.
  void ReadText(int32_t Id, std::string& Text) const;
  // The open file's value for Id, or null.
  const std::string_view* FindEntry(int32_t Id) const;

  std::string FLngPath;
  std::string FVersionSection;
  bool FInForce = false;
  std::unique_ptr<TMemIniFile> FIni;
  // While the file is open: the values of the language section's lines whose
  // name is an identifier in decimal, in the order of identifier and line.
  // They point into FIni's lines, so they go whenever FIni does.
  struct TEntry {
    int32_t Id;
    int32_t Line;
    std::string_view Value;
  };
  std::vector<TEntry> FEntries;
  mutable size_t FNextEntry = 0;  // where the next lookup starts
  std::unique_ptr<TVXObserverSubject> FObservers;
  std::string FFileVersion;
};

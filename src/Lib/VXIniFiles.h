// INI files: the typed base, the in-memory INI file and the hashed string list
// that finds its sections and keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "VXDelphiClasses.h"

// ---- TStringHash -------------------------------------------------------------
// One key of a string hash, in its chain.
struct TStringHashEntry {
  TStringHashEntry* Link;
  std::string KeyText;
  int32_t Number;
};

// Keys mapped to numbers in a fixed number of chains. Keys may repeat; a
// lookup finds the one added last.
class TStringHash : public TObject {
  VX_CLASS(TStringHash)
 public:
  explicit TStringHash(uint32_t ChainCount);
  ~TStringHash() override;

  void AddEntry(std::string Key, int32_t Number);
  // The number stored for Key, or -1.
  int32_t Lookup(const std::string& Key) const;
  void RemoveAll();
  // Each byte in turn: the hash rotated left by 2 bits, XOR the byte.
  virtual uint32_t HashKey(const std::string& Key) const;

 private:
  std::vector<TStringHashEntry*> Chains_;
};

// ---- THashedStringList -------------------------------------------------------
// A string list whose IndexOf and IndexOfName go through two indexes, one of
// whole lines and one of the names before "=". Every change makes both stale;
// a stale index is rebuilt in one pass at its next lookup. Among equal
// entries the one with the highest index is found.
class THashedStringList : public TStringList {
  VX_CLASS(THashedStringList)
 public:
  THashedStringList() = default;
  ~THashedStringList() override;

  int32_t IndexOf(const std::string& S) const override;
  int32_t IndexOfName(const std::string& Name) const override;
  void Changed() override;

 private:
  // The text as the indexes hold it: upper-cased unless case-sensitive.
  std::string KeyOf(std::string S) const;
  void UpdateLineHash() const;
  void UpdateNameHash() const;

  mutable std::unique_ptr<TStringHash> LineHash_;
  mutable std::unique_ptr<TStringHash> NameHash_;
  mutable bool LineHashValid_ = false;
  mutable bool NameHashValid_ = false;
};

// ---- TCustomIniFile ----------------------------------------------------------
// An INI file's text operations and the typed ones built on them. Typed reads
// give their default for text that does not convert.
class TCustomIniFile : public TObject {
  VX_CLASS(TCustomIniFile)
 public:
  explicit TCustomIniFile(const std::string& FileName) : IniPath_(FileName) {}

  virtual std::string GetString(const std::string& Section, const std::string& Key,
                                const std::string& Default) const = 0;
  virtual void SetString(const std::string& Section, const std::string& Key,
                         const std::string& Value) = 0;
  // Decimal, or hexadecimal after "$" or a leading "0x" (not after a sign).
  virtual int32_t GetInteger(const std::string& Section, const std::string& Key,
                             int32_t Default) const;
  virtual void SetInteger(const std::string& Section, const std::string& Key, int32_t Value);
  // Any integer but 0 is true.
  virtual bool GetBool(const std::string& Section, const std::string& Key, bool Default) const;
  virtual void SetBool(const std::string& Section, const std::string& Key, bool Value);
  virtual TDateTime GetDate(const std::string& Section, const std::string& Key,
                            TDateTime Default) const;
  virtual TDateTime GetDateTime(const std::string& Section, const std::string& Key,
                                TDateTime Default) const;
  virtual double GetFloat(const std::string& Section, const std::string& Key,
                          double Default) const;
  virtual TDateTime GetTime(const std::string& Section, const std::string& Key,
                            TDateTime Default) const;
  virtual void SetDate(const std::string& Section, const std::string& Key, TDateTime Value);
  virtual void SetDateTime(const std::string& Section, const std::string& Key, TDateTime Value);
  virtual void SetFloat(const std::string& Section, const std::string& Key, double Value);
  virtual void SetTime(const std::string& Section, const std::string& Key, TDateTime Value);
  virtual void GetKeyNames(const std::string& Section, TStrings& Target) const = 0;
  virtual void GetSectionNames(TStrings& Target) const = 0;
  virtual void GetSectionLines(const std::string& Section, TStrings& Target) const = 0;
  virtual void RemoveSection(const std::string& Section) = 0;
  virtual void RemoveKey(const std::string& Section, const std::string& Key) = 0;
  virtual void Flush() = 0;

  const std::string& IniPath() const { return IniPath_; }

 protected:
  std::string IniPath_;
};

// ---- TMemIniFile -------------------------------------------------------------
// An INI file read whole into memory; reads and writes act on memory, and the
// file changes only through Flush. Duplicate sections and keys stay; the last
// one of each is the one found.
class TMemIniFile : public TCustomIniFile {
  VX_CLASS(TMemIniFile)
 public:
  // Reads the file when it exists; EFOpenError when it exists but cannot be
  // opened.
  explicit TMemIniFile(const std::string& FileName);
  ~TMemIniFile() override;

  std::string GetString(const std::string& Section, const std::string& Key,
                        const std::string& Default) const override;
  void SetString(const std::string& Section, const std::string& Key,
                 const std::string& Value) override;
  void GetKeyNames(const std::string& Section, TStrings& Target) const override;
  // Section names, each with the file's own line list of that section.
  void GetSectionNames(TStrings& Target) const override;
  void GetSectionLines(const std::string& Section, TStrings& Target) const override;
  void RemoveSection(const std::string& Section) override;
  void RemoveKey(const std::string& Section, const std::string& Key) override;
  // Writes the whole content to IniPath, every line ended by CR LF.
  void Flush() override;

  // Reads the file again; with no file at IniPath the content becomes empty.
  // When the file cannot be read, the content stays as it was.
  void Reload();
  // A new path, read at once when DoReload is set; when that read fails, the
  // path and the content stay as they were.
  void SetPath(const std::string& Path, bool DoReload);
  void FromLines(const TStrings& Lines);
  void ToLines(TStrings& Lines) const;
  void RemoveAll();
  THashedStringList* NewSection(const std::string& Name);

  bool MatchCase() const;
  void SetMatchCase(bool Value);

 private:
  THashedStringList* SectionLines(int32_t Index) const;
  // The line list of the section, or null.
  THashedStringList* FindSection(const std::string& Section) const;

  std::unique_ptr<THashedStringList> SectionList_;
};

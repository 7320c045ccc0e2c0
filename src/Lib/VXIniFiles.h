// INI files: the typed base, the in-memory INI file and the hashed string list
// that finds its sections and keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "VXDelphiClasses.h"

// ---- THashIndex --------------------------------------------------------------
// Numbers filed under 32-bit hashes whose high bits are well mixed: they
// choose the slot. The table holds no key text: a lookup is told which
// numbers carry the key it wants. One open-addressed table, at most half
// full, whose size doubles as it fills; equal hashes may repeat.
class THashIndex {
 public:
  void Add(uint32_t Hash, int32_t Number);
  // The highest number filed under Hash for which Matches(number) holds, or -1.
  template <typename F>
  int32_t FindHighest(uint32_t Hash, F&& Matches) const {
    if (Slots_.empty()) return -1;
    int32_t Best = -1;
    for (size_t I = Home(Hash);; I = (I + 1) & Mask_) {
      const TSlot& S = Slots_[I];
      if (S.Number < 0) return Best;
      if (S.Hash == Hash && S.Number > Best && Matches(S.Number)) Best = S.Number;
    }
  }
  // The entry (Hash, Number), which must exist, goes.
  void Remove(uint32_t Hash, int32_t Number);
  // The entry (Hash, Number), which must exist, gets the number NewNumber.
  void Renumber(uint32_t Hash, int32_t Number, int32_t NewNumber);
  // Every number from From on moves by Delta.
  void Shift(int32_t From, int32_t Delta);
  // Room for Count entries without growing.
  void Reserve(size_t Count);
  // Frees every entry and the table.
  void Clear();

 private:
  struct TSlot {
    uint32_t Hash;
    int32_t Number;  // negative: a free slot
  };
  size_t Home(uint32_t Hash) const { return Hash >> Shift_; }
  size_t Find(uint32_t Hash, int32_t Number) const;
  void Resize(size_t Size);

  std::vector<TSlot> Slots_;
  size_t Mask_ = 0;
  int Shift_ = 32;  // 32 less the bits of a slot number
  size_t Count_ = 0;
};

// ---- TStringHash -------------------------------------------------------------
// Keys mapped to numbers. Keys may repeat; a lookup finds the one added last.
class TStringHash : public TObject {
  VX_CLASS(TStringHash)
 public:
  // ChainCount: the number of keys to make room for at once (at least 1).
  explicit TStringHash(uint32_t ChainCount);
  ~TStringHash() override;

  void AddEntry(std::string Key, int32_t Number);
  // The number stored for Key, or -1.
  int32_t Lookup(const std::string& Key) const;
  void RemoveAll();
  // Each byte in turn: the hash rotated left by 2 bits, XOR the byte.
  virtual uint32_t HashKey(const std::string& Key) const;

 private:
  struct TEntry {
    std::string KeyText;
    int32_t Number;
  };
  std::vector<TEntry> Entries_;  // in the order of adding
  THashIndex Index_;             // positions in Entries_, under their mixed HashKey
};

// ---- THashedStringList -------------------------------------------------------
// A string list whose IndexOf and IndexOfName go through two indexes, one of
// whole lines and one of the names before "=", each holding line numbers
// under a hash of the text (upper-cased unless case-sensitive) that takes
// eight bytes at a time. An index is built in one pass at its first lookup;
// from then on each change of the list updates it in place (appending costs
// one entry; inserting or deleting in the middle renumbers the lines behind).
// Changed, when called for a change that the list did not make itself, and a
// switch of the case mode make both indexes stale. Among equal entries the one
// with the highest index is found.
class THashedStringList : public TStringList {
  VX_CLASS(THashedStringList)
 public:
  THashedStringList() = default;
  ~THashedStringList() override;

  void Put(int32_t Index, const std::string& S) override;
  void PutObject(int32_t Index, TObject* Obj) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  int32_t IndexOf(const std::string& S) const override;
  int32_t IndexOfName(const std::string& Name) const override;
  void Changed() override;

 protected:
  void SetUpdateState(bool Updating) override;
  void InsertItem(int32_t Index, const std::string& S, TObject* Obj) override;

 private:
  enum { ByLine = 0, ByName = 1 };
  struct TIndex {
    THashIndex Table;
    bool Valid = false;          // matches the current lines
    bool CaseSensitive = false;  // the mode it was built in
  };
  // The hash of line S in index Which; false when the line has no key there.
  bool HashOfLine(int Which, const std::string& S, uint32_t& Hash) const;
  uint32_t HashOfKey(std::string_view Key) const;
  bool SameKey(std::string_view Stored, std::string_view Key) const;
  // Index Which, built when stale.
  const THashIndex& Current(int Which) const {
    const TIndex& X = Indexes_[Which];
    return X.Valid && X.CaseSensitive == CaseSensitive() ? X.Table : Rebuild(Which);
  }
  const THashIndex& Rebuild(int Which) const;
  // Runs one of TStringList's own changes; its Changed leaves the indexes.
  template <typename F>
  void Follow(F&& Change);
  // Update(table, which) for each valid index; one that fails stays stale.
  template <typename F>
  void Maintain(F&& Update);

  mutable TIndex Indexes_[2];
  bool Following_ = false;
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
  // GetString without a copy: the stored value, valid until the content
  // changes; false (Value untouched) when the section or the key is absent.
  bool FindValue(const std::string& Section, const std::string& Key,
                 std::string_view& Value) const;
  void SetString(const std::string& Section, const std::string& Key,
                 const std::string& Value) override;
  // The stored lines of the section that reads find, each "name=value" (or a
  // line without "=", which holds no key); null when the section is absent.
  // Valid until the content changes.
  const TStringList* SectionStrings(const std::string& Section) const;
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
  // Turns lines of INI text into the file's sections, one line at a time.
  class TParser {
   public:
    explicit TParser(TMemIniFile& Ini) : Ini_(Ini) {}
    void Add(std::string_view Line);

   private:
    TMemIniFile& Ini_;
    THashedStringList* Current_ = nullptr;  // no section before the first header
    std::string Buffer_;                    // the line being stored
  };

  THashedStringList* SectionLines(int32_t Index) const;
  // The line list of the section, or null.
  THashedStringList* FindSection(const std::string& Section) const;
  // Every change of the section list or of the case mode forgets the last
  // section found.
  void SectionsChanged() { LastSection_ = nullptr; }

  std::unique_ptr<THashedStringList> SectionList_;
  // The section that the last lookup found and the name it was looked up by:
  // reads in one section after another find it without hashing its name.
  mutable std::string LastSectionName_;
  mutable THashedStringList* LastSection_ = nullptr;
};

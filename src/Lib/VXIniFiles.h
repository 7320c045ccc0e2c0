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
// numbers carry the key it wants. Each key has one slot; keys of equal hash
// have one each. One open-addressed table, at most half full, whose size
// doubles as it fills; the smallest has 16 slots, so that the few keys of a
// short section seldom share a home slot, whatever the seed of their hash.
class THashIndex {
 public:
  static constexpr size_t None = static_cast<size_t>(-1);
  // The slot filed under Hash whose number Matches; else the free slot where
  // such a key would go (Free(slot) holds), or None while there is no table.
  template <typename F>
  [[gnu::always_inline]] size_t Find(uint32_t Hash, F&& Matches) const {
    if (Slots_.empty()) return None;
    uint64_t Seen = 1;
    size_t I = Home(Hash);
    for (;; I = (I + 1) & Mask_, ++Seen) {
      const TSlot& S = Slots_[I];
      if (S.Number < 0 || (S.Hash == Hash && Matches(S.Number))) break;
    }
    Visits_ += Seen;
    return I;
  }
  // Whether Find found no key.
  bool Free(size_t Slot) const { return Slot == None || Slots_[Slot].Number < 0; }
  int32_t Number(size_t Slot) const { return Slots_[Slot].Number; }
  void SetNumber(size_t Slot, int32_t Number) { Slots_[Slot].Number = Number; }
  // Room for one key more: the slots that Find gives from now until the next
  // Fill or Remove stay where they are.
  void Prepare() {
    if ((Count_ + 1) * 2 > Slots_.size()) Resize(Slots_.empty() ? Smallest : Slots_.size() * 2);
  }
  // Files Number under Hash in the free slot that Find gave after Prepare.
  void Fill(size_t Slot, uint32_t Hash, int32_t Number) {
    Slots_[Slot] = {Hash, Number};
    ++Count_;
  }
  // The slot goes; other slots may move into it.
  void Remove(size_t Slot);
  // Every number N becomes NewNumber(N).
  template <typename F>
  void Renumber(F&& NewNumber) {
    for (TSlot& S : Slots_)
      if (S.Number >= 0) S.Number = NewNumber(S.Number);
    Visits_ += Slots_.size();
  }
  // Room for Count keys without growing.
  void Reserve(size_t Count);
  // Frees every slot and the table.
  void Clear();
  // The keys that lie past their home slot: each costs its lookups a step more.
  size_t Displaced() const;
  // The slots that every operation so far has looked at, and what a user of
  // the table counted in: a measure of the work done.
  uint64_t Visits() const { return Visits_; }
  void Count(uint64_t Steps) const { Visits_ += Steps; }

 private:
  static constexpr size_t Smallest = 16;  // slots of the smallest table
  struct TSlot {
    uint32_t Hash;
    int32_t Number;  // negative: a free slot
  };
  size_t Home(uint32_t Hash) const { return Hash >> Shift_; }
  void Resize(size_t Size);

  std::vector<TSlot> Slots_;
  uint32_t Mask_ = 0;
  uint32_t Count_ = 0;
  int32_t Shift_ = 32;  // 32 less the bits of a slot number
  mutable uint64_t Visits_ = 0;
};

// ---- TLineIndex --------------------------------------------------------------
// The lines of a list by their keys (a line may have none): for each key, the
// highest line that has it. The caller hashes the keys and compares them; the
// index numbers the lines as the list does. Inside, each line has a mark, its
// number when it joined, kept while lines before it go: a Fenwick tree counts
// the marks of the lines gone, so that a mark and a line number convert in
// log n steps, and the marks become line numbers again once many lines have
// gone or many lookups have converted. The lines of one key are chained by
// mark, the highest held by the key's slot. Appending or deleting a line
// costs a few steps however long the list; inserting one before others
// renumbers them.
class TLineIndex {
 public:
  // The highest line filed under Hash whose key Matches(line), or -1.
  template <typename F>
  [[gnu::always_inline]] int32_t Find(uint32_t Hash, F&& Matches) {
    if (Gone_ > 0) Spend();
    int32_t Found = -1;
    Table_.Find(Hash, [&](int32_t Mark) {
      const int32_t Line = LineOf(Mark);
      if (!Matches(Line)) return false;
      Found = Line;
      return true;
    });
    return Found;
  }
  // A line after the last joins, with no key yet.
  void Append() {
    if (Extra_) Extend();
    ++Marks_;
  }
  // A line at Line, before the last, joins with no key yet; those from Line
  // on move up by one.
  void Insert(int32_t Line);
  // Line, whose key is not filed, goes; those behind it move down by one.
  void Delete(int32_t Line);
  // Files Line's key under Hash; SameKey(line) tells the other lines of that key.
  template <typename F>
  void File(int32_t Line, uint32_t Hash, F&& SameKey) {
    Table_.Prepare();
    const size_t Slot = Table_.Find(Hash, [&](int32_t Mark) { return SameKey(LineOf(Mark)); });
    if (Table_.Free(Slot))
      Table_.Fill(Slot, Hash, MarkOf(Line));
    else
      Link(Slot, MarkOf(Line));
  }
  // Unfiles Line's key, filed under Hash; SameKey(line) as for File.
  template <typename F>
  void Unfile(int32_t Line, uint32_t Hash, F&& SameKey) {
    const int32_t Mark = MarkOf(Line);
    Unlink(Table_.Find(Hash, [&](int32_t Top) { return Top == Mark || SameKey(LineOf(Top)); }),
           Mark);
  }
  int32_t Lines() const { return Marks_ - Gone_; }
  // Room for Count keys without growing.
  void Reserve(size_t Count) { Table_.Reserve(Count); }
  // No lines, no keys.
  void Clear();
  // The keys whose lookups take more than one step.
  size_t Displaced() const { return Table_.Displaced(); }
  // The work done so far: slots looked at, tree nodes and chain links
  // followed, marks converted.
  uint64_t Steps() const { return Table_.Visits(); }

 private:
  struct TLinks {
    int32_t Lower, Higher;  // the marks of the next lines of the same key (-1: none)
  };
  // What deletions and repeated keys need, made at the first of either.
  struct TExtra {
    std::vector<int32_t> Tree;   // Fenwick tree of the gone marks; empty while none are
    std::vector<TLinks> Links;   // by mark; empty until a key is filed twice
    int32_t Budget = 0;          // lookups left before compacting
  };
  int32_t LineOf(int32_t Mark) const { return Gone_ > 0 ? Mark - GoneBelow(Mark) : Mark; }
  int32_t MarkOf(int32_t Line) const { return Gone_ > 0 ? LiveMark(Line) : Line; }
  // The number of gone marks below Mark.
  int32_t GoneBelow(int32_t Mark) const;
  // The mark of line Line while marks are gone.
  int32_t LiveMark(int32_t Line) const;
  // One lookup while marks are gone: compacts when they have been many.
  void Spend();
  TExtra& Extra();
  // Room in the tree and the links for the mark that Append hands out.
  void Extend();
  // Mark into the chain of the key whose slot is Slot.
  void Link(size_t Slot, int32_t Mark);
  void Unlink(size_t Slot, int32_t Mark);
  // The marks become the lines' numbers.
  void Compact();

  THashIndex Table_;    // each key's highest mark
  int32_t Marks_ = 0;   // marks handed out: the lines and the gone ones
  int32_t Gone_ = 0;    // marks of lines gone
  std::unique_ptr<TExtra> Extra_;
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
  THashIndex Index_;             // each key's last position in Entries_, under its mixed HashKey
};

// ---- THashedStringList -------------------------------------------------------
// A string list whose IndexOf and IndexOfName go through two indexes, one of
// whole lines and one of the names before "=", each a TLineIndex under a hash
// of the text (upper-cased unless case-sensitive) that takes eight bytes at a
// time and is seeded afresh in each process. An index is built in one pass at
// its first lookup; from then on each change of the list updates it in place.
// A short list's index whose keys do not all lie in their home slots is built
// again under other seeds, a few times at most, and keeps the best.
// Changed, when called for a change that the list did not make itself, and a
// switch of the case mode make both indexes stale. Among equal entries the one
// with the highest index is found.
class THashedStringList final : public TStringList {
  VX_CLASS(THashedStringList)
 public:
  THashedStringList();
  ~THashedStringList() override;

  void Put(int32_t Index, const std::string& S) override;
  void PutObject(int32_t Index, TObject* Obj) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  int32_t IndexOf(const std::string& S) const override;
  int32_t IndexOfName(const std::string& Name) const override;
  void Changed() override;

  // The hash under which the indexes file Key in the current case mode, with
  // the process's seed (an index of a short list may have taken another).
  uint32_t IndexHash(std::string_view Key) const;
  // For tests: every index hash is ANDed with Mask (at first all bits), so
  // that keys can be made to share one. The indexes become stale.
  void SetIndexHashMask(uint32_t Mask);
  // The indexes' work so far (TLineIndex::Steps of both).
  uint64_t IndexSteps() const { return Indexes_[ByLine].Lines.Steps() + Indexes_[ByName].Lines.Steps(); }

 protected:
  void SetUpdateState(bool Updating) override;
  void InsertItem(int32_t Index, const std::string& S, TObject* Obj) override;

 private:
  enum { ByLine = 0, ByName = 1 };
  struct TIndex {
    TLineIndex Lines;
    uint64_t Seed = 0;           // of its hash
    bool Valid = false;          // matches the current lines
    bool CaseSensitive = false;  // the mode it was built in
  };
  // The key of line S in index Which; false when the line has none there.
  static bool KeyOf(int Which, std::string_view S, std::string_view& Key) {
    if (Which == ByLine) {
      Key = S;
      return true;
    }
    const size_t P = S.find('=');
    if (P == std::string_view::npos) return false;
    Key = S.substr(0, P);
    return true;
  }
  uint32_t HashOf(std::string_view Key, uint64_t Seed) const;
  uint32_t HashOf(int Which, std::string_view Key) const {
    return HashOf(Key, Indexes_[Which].Seed);
  }
  // IndexOf and IndexOfName without the virtual call, for TMemIniFile's reads.
  int32_t FindLine(std::string_view S) const;
  int32_t FindName(std::string_view Name) const;
  friend class TMemIniFile;
  bool SameKey(std::string_view Stored, std::string_view Key) const;
  // Line I has Key (which holds no "=") in index Which.
  bool LineHasKey(int Which, int32_t I, std::string_view Key) const;
  void FileLine(TLineIndex& X, int Which, int32_t I) const;
  void UnfileLine(TLineIndex& X, int Which, int32_t I) const;
  // Index Which, built when stale.
  TLineIndex& Current(int Which) const {
    TIndex& X = Indexes_[Which];
    return X.Valid && X.CaseSensitive == CaseSensitive() ? X.Lines : Rebuild(Which);
  }
  TLineIndex& Rebuild(int Which) const;
  void Build(TIndex& X, int Which) const;
  // Runs one of TStringList's own changes; its Changed leaves the indexes.
  template <typename F>
  void Follow(F&& Change);
  // Follow, for a change that the indexes were updated for beforehand: when
  // it fails, they are stale.
  template <typename F>
  void FollowUpdated(F&& Change);
  // Update(index, which) for each valid index; one that fails stays stale.
  template <typename F>
  void Maintain(F&& Update);

  mutable TIndex Indexes_[2];
  bool Following_ = false;
  uint32_t HashMask_ = ~0u;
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
  // FindValue, inline in the reads.
  bool Lookup(const std::string& Section, const std::string& Key, std::string_view& Value) const;
  // The line list of the section, or null.
  THashedStringList* FindSection(const std::string& Section) const;
  // Every change of the section list or of the case mode forgets the
  // sections found.
  void SectionsChanged() { FoundCount_ = NextFound_ = 0; }

  std::unique_ptr<THashedStringList> SectionList_;
  // The sections that the last lookups found, each by SectionList_'s own
  // string of its name: reads among a few sections find them by comparing
  // names, as a short list is read, without hashing.
  static constexpr int FoundSections = 8;
  struct TFound {
    const std::string* Name;  // SectionList_'s own, which stays while it does not change
    THashedStringList* Lines;
  };
  mutable TFound Found_[FoundSections];
  mutable int FoundCount_ = 0;  // entries in use
  mutable int NextFound_ = 0;   // the entry to take next
};

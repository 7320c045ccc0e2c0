// The class library's persistent base, string lists and byte streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "SysUtils.h"

// Error classes of this static unit (no export mark: each module has its own).
#define VX_CLASSES_ERROR(Name, Base)                                          \
  class Name : public Base {                                                  \
    VX_CLASS(Name)                                                            \
   public:                                                                    \
    using Base::Base;                                                         \
  };

VX_CLASSES_ERROR(EStringListError, Exception)
VX_CLASSES_ERROR(EStreamError, Exception)
VX_CLASSES_ERROR(EFCreateError, EStreamError)
VX_CLASSES_ERROR(EFOpenError, EStreamError)
VX_CLASSES_ERROR(EFilerError, EStreamError)
VX_CLASSES_ERROR(EWriteError, EFilerError)

#undef VX_CLASSES_ERROR

// Messages of the class library.
extern const char* const SAssignError;         // two class names: source, target
extern const char* const SListIndexError;      // the index
extern const char* const SListCapacityError;   // the capacity
extern const char* const SFCreateError;        // file name, system's reason
extern const char* const SFOpenError;          // file name, system's reason
extern const char* const SWriteError;
extern const char* const SSeekNotImplemented;  // class name

// The largest number of items a list can hold.
constexpr int32_t MaxListSize = 134217727;

// Seek origins.
constexpr uint16_t soFromBeginning = 0;
constexpr uint16_t soFromCurrent = 1;
constexpr uint16_t soFromEnd = 2;

class TStream;

// ---- TPersistent -----------------------------------------------------------
// An object whose contents can be copied from another one.
class TPersistent : public TObject {
  VX_CLASS(TPersistent)
 protected:
  // Copies this object into Dest; here it cannot, so it reports that.
  virtual void AssignTo(TPersistent* Dest);

 public:
  // Copies Source into this object; a null source or one that cannot be
  // copied here raises EConvertError.
  virtual void Assign(TPersistent* Source);

 protected:
  // Raises EConvertError: Source (or "nil") cannot be assigned to this class.
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// ---- TStrings --------------------------------------------------------------
// An ordered list of strings, each carrying an object pointer that the list
// never owns.
class TStrings : public TPersistent {
  VX_CLASS(TStrings)
 public:
  void Assign(TPersistent* Source) override;
  virtual std::string Get(int32_t Index) const = 0;
  virtual int32_t GetCapacity() const;
  virtual int32_t GetCount() const = 0;
  virtual TObject* GetObject(int32_t Index) const;
  // Every line followed by CR LF, built in one allocation.
  virtual std::string GetTextStr() const;
  virtual void Put(int32_t Index, const std::string& S);
  virtual void PutObject(int32_t Index, TObject* Obj);
  virtual void SetCapacity(int32_t NewCapacity);
  // Replaces the contents by the text's lines: CR LF, a lone CR and a lone LF
  // each end a line; a zero byte ends the text.
  virtual void SetTextStr(const std::string& Text);

 protected:
  virtual void SetUpdateState(bool Updating);

 public:
  virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
  virtual int32_t Add(const std::string& S);
  virtual int32_t AddObject(const std::string& S, TObject* Obj);
  virtual void AddStrings(const TStrings& Strings);
  virtual void Clear() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2);
  // A zero-terminated copy of GetTextStr.
  virtual std::unique_ptr<char[]> GetText() const;
  virtual int32_t IndexOf(const std::string& S) const;
  virtual int32_t IndexOfName(const std::string& Name) const;
  virtual int32_t IndexOfObject(const TObject* Obj) const;
  virtual void Insert(int32_t Index, const std::string& S) = 0;
  virtual void InsertObject(int32_t Index, const std::string& S, TObject* Obj);
  virtual void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  virtual void SaveToFile(const std::string& FileName) const;
  virtual void SaveToStream(TStream& Stream) const;
  virtual void SetText(const char* Text);

  void BeginUpdate();
  void EndUpdate();
  // The text before the first "=" of the line, or "" when it has none.
  std::string Names(int32_t Index) const;

 protected:
  int32_t UpdateCount_ = 0;
};

// Runs Body between S.BeginUpdate and S.EndUpdate, also when Body throws.
template <typename F>
void WithUpdate(TStrings& S, F&& Body) {
  S.BeginUpdate();
  try {
    Body();
  } catch (...) {
    S.EndUpdate();
    throw;
  }
  S.EndUpdate();
}

// Calls OnLine with each line of Text, as SetTextStr splits it: CR LF, a lone
// CR and a lone LF each end a line; a zero byte ends the text; text after the
// last break is the last line.
template <typename F>
void ForEachTextLine(std::string_view Text, F&& OnLine) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P < End && *P != '\0') {
    const char* Start = P;
    while (P < End && *P != '\0' && *P != '\r' && *P != '\n') ++P;
    OnLine(std::string_view(Start, static_cast<size_t>(P - Start)));
    if (P < End && *P == '\r') ++P;
    if (P < End && *P == '\n') ++P;
  }
}

// ---- TStringList -----------------------------------------------------------
// One slot of a string list.
struct TStringItem {
  std::string String;
  TObject* Object = nullptr;
};

// The array-backed string list, in the order of adding.
class TStringList : public TStrings {
  VX_CLASS(TStringList)
 public:
  TStringList() = default;
  ~TStringList() override;

  std::string Get(int32_t Index) const override;
  // The item's string itself, after the index test.
  const std::string& StringAt(int32_t Index) const {
    CheckIndex(Index);
    return List_[Index].String;
  }
  int32_t GetCapacity() const override;
  int32_t GetCount() const override;
  TObject* GetObject(int32_t Index) const override;
  void Put(int32_t Index, const std::string& S) override;
  void PutObject(int32_t Index, TObject* Obj) override;
  void SetCapacity(int32_t NewCapacity) override;

 protected:
  void SetUpdateState(bool Updating) override;

 public:
  int CompareStrings(const std::string& S1, const std::string& S2) const override;
  int32_t Add(const std::string& S) override;
  int32_t AddObject(const std::string& S, TObject* Obj) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  int32_t IndexOf(const std::string& S) const override;
  void Insert(int32_t Index, const std::string& S) override;
  void InsertObject(int32_t Index, const std::string& S, TObject* Obj) override;

  // Change hooks: called after and before every change of the contents.
  virtual void Changed();

 protected:
  virtual void Changing();
  virtual void InsertItem(int32_t Index, const std::string& S, TObject* Obj);

 public:
  bool CaseSensitive() const { return CaseSensitive_; }
  void SetCaseSensitive(bool Value);

 private:
  void Grow();
  void CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= Count_) Error(SListIndexError, Index);
  }
  [[noreturn]] static void Error(const char* Msg, int32_t Data);

  std::unique_ptr<TStringItem[]> List_;
  int32_t Count_ = 0;
  int32_t Capacity_ = 0;
  bool CaseSensitive_ = false;
};

// ---- Streams ---------------------------------------------------------------
// A byte stream. A class overrides Read, Write and at least one of the two
// Seeks.
class TStream : public TObject {
  VX_CLASS(TStream)
 public:
  virtual void SetSize(int32_t NewSize);
  virtual void SetSize(int64_t NewSize);
  // Both give the number of bytes moved; 0 on failure.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  virtual int32_t Seek(int32_t Offset, uint16_t Origin);
  virtual int64_t Seek(int64_t Offset, uint16_t Origin);

  int64_t Position();
  // The size in bytes; the position stays where it was.
  int64_t Size();
  // Writes all Count bytes or raises EWriteError.
  void WriteBuffer(const void* Buffer, int32_t Count);

 private:
  // Set while the 32-bit Seek asks the 64-bit one: reaching TStream's own
  // 64-bit Seek then means that the class overrides neither.
  bool InSeek32_ = false;
};

// The bytes from the stream's position to its end; when the stream delivers
// fewer, only those read.
std::string ReadToEnd(TStream& Stream);

// A stream over an open file handle, which it does not own.
class THandleStream : public TStream {
  VX_CLASS(THandleStream)
 public:
  explicit THandleStream(int32_t AHandle) : Handle_(AHandle) {}
  using TStream::Seek;
  void SetSize(int32_t NewSize) override;
  // Truncates or extends the file at NewSize; EOSError when that fails.
  void SetSize(int64_t NewSize) override;
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, uint16_t Origin) override;

  int32_t Handle() const { return Handle_; }

 protected:
  int32_t Handle_;  // negative: no file open
};

// A stream over a named file: fmCreate makes it (or empties it) for reading
// and writing; any other mode opens an existing file with that mode.
class TFileStream : public THandleStream {
  VX_CLASS(TFileStream)
 public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
};

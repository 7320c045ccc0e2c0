#include "VXDelphiClasses.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

const char* const SAssignError = "Cannot assign a %s to a %s";
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SListCapacityError = "List capacity out of bounds (%d)";
const char* const SFCreateError = "Cannot create file \"%s\". %s";
const char* const SFOpenError = "Cannot open file \"%s\". %s";
const char* const SWriteError = "Stream write error";
const char* const SSeekNotImplemented = "%s.Seek not implemented";

namespace {
bool FitsInt32(int64_t V) {
  return V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max();
}
}  // namespace

// ---- TPersistent -----------------------------------------------------------

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::Assign(TPersistent* Source) {
  if (Source == nullptr) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  throw EConvertError(
      Format(SAssignError, {Source ? Source->ClassName() : "nil", ClassName()}));
}

// ---- TStrings --------------------------------------------------------------

void TStrings::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TStrings*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself would clear it first and lose every line.
  if (Src == this) return;
  WithUpdate(*this, [&] {
    Clear();
    AddStrings(*Src);
  });
}

int32_t TStrings::GetCapacity() const { return GetCount(); }

TObject* TStrings::GetObject(int32_t) const { return nullptr; }

std::string TStrings::GetTextStr() const {
  const int32_t N = GetCount();
  size_t Size = 0;
  for (int32_t I = 0; I < N; ++I) Size += Get(I).size() + 2;
  std::string Result;
  Result.reserve(Size);
  for (int32_t I = 0; I < N; ++I) {
    Result += Get(I);
    Result += "\r\n";
  }
  return Result;
}

void TStrings::Put(int32_t Index, const std::string& S) {
  TObject* Obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, Obj);
}

void TStrings::PutObject(int32_t, TObject*) {}

void TStrings::SetCapacity(int32_t) {}

void TStrings::SetTextStr(const std::string& Text) {
  WithUpdate(*this, [&] {
    Clear();
    std::string Line;  // one buffer for all lines: Add makes the list's own copy
    ForEachTextLine(Text, [&](std::string_view L) {
      Line.assign(L);
      Add(Line);
    });
  });
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return AnsiCompareText(S1, S2);
}

int32_t TStrings::Add(const std::string& S) {
  const int32_t Result = GetCount();
  Insert(Result, S);
  return Result;
}

int32_t TStrings::AddObject(const std::string& S, TObject* Obj) {
  const int32_t Result = Add(S);
  PutObject(Result, Obj);
  return Result;
}

void TStrings::AddStrings(const TStrings& Strings) {
  WithUpdate(*this, [&] {
    // The count is taken once, so that a list appended to itself doubles.
    const int32_t N = Strings.GetCount();
    for (int32_t I = 0; I < N; ++I) AddObject(Strings.Get(I), Strings.GetObject(I));
  });
}

void TStrings::Exchange(int32_t Index1, int32_t Index2) {
  WithUpdate(*this, [&] {
    TObject* TempObject = GetObject(Index1);
    std::string TempString = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, TempString);
    PutObject(Index2, TempObject);
  });
}

std::unique_ptr<char[]> TStrings::GetText() const {
  const std::string Text = GetTextStr();
  std::unique_ptr<char[]> Result(new char[Text.size() + 1]);
  std::memcpy(Result.get(), Text.c_str(), Text.size() + 1);
  return Result;
}

int32_t TStrings::IndexOf(const std::string& S) const {
  const int32_t N = GetCount();
  for (int32_t I = 0; I < N; ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int32_t TStrings::IndexOfName(const std::string& Name) const {
  const int32_t N = GetCount();
  for (int32_t I = 0; I < N; ++I) {
    const std::string S = Get(I);
    const size_t P = S.find('=');
    if (P != std::string::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(const TObject* Obj) const {
  const int32_t N = GetCount();
  for (int32_t I = 0; I < N; ++I)
    if (GetObject(I) == Obj) return I;
  return -1;
}

void TStrings::InsertObject(int32_t Index, const std::string& S, TObject* Obj) {
  Insert(Index, S);
  PutObject(Index, Obj);
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TStrings::LoadFromStream(TStream& Stream) {
  WithUpdate(*this, [&] { SetTextStr(ReadToEnd(Stream)); });
}

void TStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  WithUpdate(*this, [&] {
    const std::string S = Get(CurIndex);
    TObject* Obj = GetObject(CurIndex);
    // Checked before the delete: a target past the end would lose the line.
    if (NewIndex < 0 || NewIndex >= GetCount())
      throw EStringListError(Format(SListIndexError, {NewIndex}));
    Delete(CurIndex);
    InsertObject(NewIndex, S, Obj);
  });
}

void TStrings::SaveToFile(const std::string& FileName) const {
  TFileStream Stream(FileName, static_cast<uint16_t>(fmCreate));
  SaveToStream(Stream);
}

void TStrings::SaveToStream(TStream& Stream) const {
  const std::string Text = GetTextStr();
  if (Text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EWriteError(SWriteError);
  Stream.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
}

void TStrings::SetText(const char* Text) { SetTextStr(Text ? std::string(Text) : std::string()); }

void TStrings::BeginUpdate() {
  if (UpdateCount_ == 0) SetUpdateState(true);
  ++UpdateCount_;
}

void TStrings::EndUpdate() {
  --UpdateCount_;
  if (UpdateCount_ == 0) SetUpdateState(false);
}

std::string TStrings::Names(int32_t Index) const {
  const std::string S = Get(Index);
  const size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

// ---- TStringList -----------------------------------------------------------

TStringList::~TStringList() = default;

void TStringList::Error(const char* Msg, int32_t Data) {
  throw EStringListError(Format(Msg, {Data}));
}

std::string TStringList::Get(int32_t Index) const { return StringAt(Index); }


int32_t TStringList::GetCapacity() const { return Capacity_; }

int32_t TStringList::GetCount() const { return Count_; }

TObject* TStringList::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return List_[Index].Object;
}

void TStringList::Put(int32_t Index, const std::string& S) {
  CheckIndex(Index);
  Changing();
  List_[Index].String = S;
  Changed();
}

void TStringList::PutObject(int32_t Index, TObject* Obj) {
  CheckIndex(Index);
  Changing();
  List_[Index].Object = Obj;
  Changed();
}

// A capacity below the count would drop items, so it is refused like one
// above the largest list.
void TStringList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < Count_ || NewCapacity > MaxListSize) Error(SListCapacityError, NewCapacity);
  if (NewCapacity == Capacity_) return;
  std::unique_ptr<TStringItem[]> NewList;
  if (NewCapacity > 0) {
    NewList.reset(new TStringItem[NewCapacity]);
    std::move(List_.get(), List_.get() + Count_, NewList.get());
  }
  List_ = std::move(NewList);
  Capacity_ = NewCapacity;
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return CaseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

int32_t TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int32_t TStringList::AddObject(const std::string& S, TObject* Obj) {
  const int32_t Result = Count_;
  InsertItem(Result, S, Obj);
  return Result;
}

void TStringList::Clear() {
  if (Count_ == 0) return;
  Changing();
  List_.reset();
  Count_ = 0;
  Capacity_ = 0;
  Changed();
}

void TStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  TStringItem* L = List_.get();
  std::move(L + Index + 1, L + Count_, L + Index);
  --Count_;
  std::string().swap(L[Count_].String);
  L[Count_].Object = nullptr;
  Changed();
}

void TStringList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(List_[Index1], List_[Index2]);
  Changed();
}

int32_t TStringList::IndexOf(const std::string& S) const {
  for (int32_t I = 0; I < Count_; ++I)
    if (CompareStrings(List_[I].String, S) == 0) return I;
  return -1;
}

void TStringList::Insert(int32_t Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, const std::string& S, TObject* Obj) {
  if (Index < 0 || Index > Count_) Error(SListIndexError, Index);
  InsertItem(Index, S, Obj);
}

void TStringList::Changed() {}

void TStringList::Changing() {}

void TStringList::InsertItem(int32_t Index, const std::string& S, TObject* Obj) {
  Changing();
  // Copied first: a failed copy leaves the list as it was.
  std::string Copy(S);
  if (Count_ == Capacity_) Grow();
  TStringItem* L = List_.get();
  std::move_backward(L + Index, L + Count_, L + Count_ + 1);
  L[Index].String = std::move(Copy);
  L[Index].Object = Obj;
  ++Count_;
  Changed();
}

void TStringList::SetCaseSensitive(bool Value) { CaseSensitive_ = Value; }

void TStringList::Grow() {
  const int32_t Delta = Capacity_ > 64 ? Capacity_ / 4 : Capacity_ > 8 ? 16 : 4;
  SetCapacity(Capacity_ + Delta);
}

// ---- TStream ---------------------------------------------------------------

void TStream::SetSize(int32_t) {}

void TStream::SetSize(int64_t NewSize) {
  if (!FitsInt32(NewSize)) throw ERangeError(SRangeError);
  SetSize(static_cast<int32_t>(NewSize));
}

int32_t TStream::Seek(int32_t Offset, uint16_t Origin) {
  InSeek32_ = true;
  int64_t Result;
  try {
    Result = Seek(static_cast<int64_t>(Offset), Origin);
  } catch (...) {
    InSeek32_ = false;
    throw;
  }
  InSeek32_ = false;
  if (!FitsInt32(Result)) throw ERangeError(SRangeError);
  return static_cast<int32_t>(Result);
}

int64_t TStream::Seek(int64_t Offset, uint16_t Origin) {
  if (InSeek32_) throw EStreamError(Format(SSeekNotImplemented, {ClassName()}));
  if (!FitsInt32(Offset)) throw ERangeError(SRangeError);
  return Seek(static_cast<int32_t>(Offset), Origin);
}

int64_t TStream::Position() { return Seek(int64_t(0), soFromCurrent); }

int64_t TStream::Size() {
  const int64_t Pos = Seek(int64_t(0), soFromCurrent);
  const int64_t Result = Seek(int64_t(0), soFromEnd);
  Seek(Pos, soFromBeginning);
  return Result;
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

std::string ReadToEnd(TStream& Stream) {
  const int64_t Remaining = Stream.Size() - Stream.Position();
  std::string Text;
  if (Remaining <= 0) return Text;
  if (static_cast<uint64_t>(Remaining) > Text.max_size()) throw EOutOfMemory(SOutOfMemory);
  Text.resize(static_cast<size_t>(Remaining));
  size_t Done = 0;
  while (Done < Text.size()) {
    const size_t Chunk = std::min<size_t>(Text.size() - Done, 1u << 30);
    const int32_t N = Stream.Read(&Text[Done], static_cast<int32_t>(Chunk));
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  Text.resize(Done);
  return Text;
}

// ---- THandleStream ---------------------------------------------------------

void THandleStream::SetSize(int32_t NewSize) { SetSize(static_cast<int64_t>(NewSize)); }

void THandleStream::SetSize(int64_t NewSize) {
  // After a failed seek (a negative size) the end would go to the current
  // position: the file is cut only at the size asked for.
  if (Seek(NewSize, soFromBeginning) < 0 || !FileSetEnd(Handle_)) RaiseLastOSError();
}

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  const int32_t Result = FileRead(Handle_, Buffer, Count);
  return Result < 0 ? 0 : Result;
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  const int32_t Result = FileWrite(Handle_, Buffer, Count);
  return Result < 0 ? 0 : Result;
}

int64_t THandleStream::Seek(int64_t Offset, uint16_t Origin) {
  return FileSeek(Handle_, Offset, Origin);
}

// ---- TFileStream -----------------------------------------------------------

// The handle is stored before it is checked, so a failed construction leaves
// a negative handle and nothing to close.
TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : THandleStream(-1) {
  if (Mode == fmCreate) {
    Handle_ = FileCreate(FileName);
    if (Handle_ < 0)
      throw EFCreateError(Format(SFCreateError, {FileName, SysErrorMessage(GetLastOSError())}));
  } else {
    Handle_ = FileOpen(FileName, Mode);
    if (Handle_ < 0)
      throw EFOpenError(Format(SFOpenError, {FileName, SysErrorMessage(GetLastOSError())}));
  }
}

TFileStream::~TFileStream() {
  if (Handle_ >= 0) FileClose(Handle_);
}

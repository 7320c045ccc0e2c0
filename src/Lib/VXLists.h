// TList: a growable array of untyped pointers. It never owns what the
// pointers point to; Notify tells a descendant when a non-null pointer enters
// or leaves.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"

class EListError : public Exception {
  VX_CLASS(EListError)
 public:
  using Exception::Exception;
};

enum TListNotification : uint8_t { lnAdded = 0, lnDeleted = 2 };

class TList : public TObject {
  VX_CLASS(TList)
 public:
  static constexpr int32_t MaxListSize = 134217727;

  TList() = default;
  // Clears the list. A descendant that wants its Notify called for the items
  // still held calls Clear in its own destructor (C++ runs only TList's here).
  ~TList() override;

  int32_t Add(void* Item);
  void Delete(int32_t Index);
  void* Get(int32_t Index) const;
  int32_t Count() const { return Count_; }
  int32_t Capacity() const { return Capacity_; }
  void SetCapacity(int32_t NewCapacity);
  void SetCount(int32_t NewCount);
  // SetCount(0), then SetCapacity(0): deletes from the last item to the first.
  virtual void Clear();
  // Empties the list without notifications and keeps the array.
  virtual void Reset();

  // Raises EListError with Msg formatted with Data.
  [[noreturn]] static void Error(const char* Msg, int32_t Data);

 protected:
  virtual void Grow();
  virtual void Notify(void* Ptr, TListNotification Action);

 private:
  void** List_ = nullptr;
  int32_t Count_ = 0;
  int32_t Capacity_ = 0;
};

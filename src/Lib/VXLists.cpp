#include "VXLists.h"

#include <cstdlib>
#include <cstring>

namespace {
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SListCapacityError = "List capacity out of bounds (%d)";
const char* const SListCountError = "List count out of bounds (%d)";
}  // namespace

TList::~TList() { TList::Clear(); }

void TList::Error(const char* Msg, int32_t Data) { throw EListError(Format(Msg, {Data})); }

int32_t TList::Add(void* Item) {
  if (Count_ == Capacity_) Grow();
  int32_t Index = Count_;
  List_[Index] = Item;
  ++Count_;
  if (Item) Notify(Item, lnAdded);
  return Index;
}

void TList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count_) Error(SListIndexError, Index);
  void* Item = List_[Index];
  --Count_;
  std::memmove(List_ + Index, List_ + Index + 1,
               static_cast<size_t>(Count_ - Index) * sizeof(void*));
  if (Item) Notify(Item, lnDeleted);
}

void* TList::Get(int32_t Index) const {
  if (Index < 0 || Index >= Count_) Error(SListIndexError, Index);
  return List_[Index];
}

void TList::Grow() {
  int32_t Delta = Capacity_ > 64 ? Capacity_ / 4 : (Capacity_ > 8 ? 16 : 4);
  SetCapacity(Capacity_ + Delta);
}

void TList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < Count_ || NewCapacity > MaxListSize) Error(SListCapacityError, NewCapacity);
  if (NewCapacity == Capacity_) return;
  if (NewCapacity == 0) {
    std::free(List_);
    List_ = nullptr;
  } else {
    void* P = std::realloc(List_, static_cast<size_t>(NewCapacity) * sizeof(void*));
    if (!P) throw EOutOfMemory(SOutOfMemory);
    List_ = static_cast<void**>(P);
  }
  Capacity_ = NewCapacity;
}

void TList::SetCount(int32_t NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error(SListCountError, NewCount);
  if (NewCount > Capacity_) SetCapacity(NewCount);
  if (NewCount > Count_) {
    std::memset(List_ + Count_, 0, static_cast<size_t>(NewCount - Count_) * sizeof(void*));
  } else {
    for (int32_t I = Count_ - 1; I >= NewCount; --I) Delete(I);
  }
  Count_ = NewCount;
}

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Reset() {
  if (Count_ > 0) {
    std::memset(List_, 0, static_cast<size_t>(Count_) * sizeof(void*));
    Count_ = 0;
  }
}

void TList::Notify(void*, TListNotification) {}

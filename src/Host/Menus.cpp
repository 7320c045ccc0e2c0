#include "Menus.h"

#include <algorithm>

namespace {
const char* const SMenuIndexError = "Menu index out of range";
const char* const SMenuReinserted = "Menu inserted twice";
const char* const SMenuNotFound = "Sub-menu is not in menu";
}  // namespace

std::string StripHotkey(const std::string& Caption) {
  std::string R;
  R.reserve(Caption.size());
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
        R += '&';
        ++I;
      }
      continue;
    }
    R += Caption[I];
  }
  return R;
}

namespace {
// The next character of Caption from I on as StripHotkey leaves it; false at
// the end.
bool NextCaptionChar(const std::string& Caption, size_t& I, char& C) {
  for (; I < Caption.size(); ++I) {
    if (Caption[I] != '&') {
      C = Caption[I++];
      return true;
    }
    if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
      C = '&';
      I += 2;
      return true;
    }
  }
  return false;
}

char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }

// SameText of both captions without their markers, compared as they are read.
bool SameCaption(const std::string& A, const std::string& B) {
  size_t I = 0, J = 0;
  char CA, CB;
  while (true) {
    const bool MoreA = NextCaptionChar(A, I, CA);
    const bool MoreB = NextCaptionChar(B, J, CB);
    if (!MoreA || !MoreB) return MoreA == MoreB;
    if (AsciiUpper(CA) != AsciiUpper(CB)) return false;
  }
}
}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();  // each leaves FItems
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  Changed();
}

void TMenuItem::SetImageIndex(int32_t Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(SMenuIndexError);
  return FItems[static_cast<size_t>(Index)];
}

int32_t TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int32_t>(It - FItems.begin());
}

void TMenuItem::Insert(int32_t Index, TMenuItem* Item) {
  Assert(Item != nullptr);
  if (Item->FParent) throw EMenuError(SMenuReinserted);
  if (Index < 0 || Index > Count()) throw EMenuError(SMenuIndexError);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Changed();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Remove(TMenuItem* Item) {
  int32_t I = IndexOf(Item);
  if (I < 0) throw EMenuError(SMenuNotFound);
  FItems.erase(FItems.begin() + I);
  Item->FParent = nullptr;
  Changed();
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  for (TMenuItem* Item : FItems)
    if (SameCaption(Item->Caption(), ACaption)) return Item;
  return nullptr;
}

TMainMenu* TMenuItem::Menu() const {
  const TMenuItem* Root = this;
  while (Root->FParent) Root = Root->FParent;
  return Root->FMenu;
}

void TMenuItem::Changed() {
  TMainMenu* M = Menu();
  if (M && M->OnChange) M->OnChange(M);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  FItems->FMenu = this;
}

TMainMenu::~TMainMenu() {
  OnChange = TNotifyEvent();
  delete FItems;
}

void TMainMenu::SetImages(TImageList* Value) { FImages = Value; }

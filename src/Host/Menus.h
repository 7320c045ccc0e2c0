// The host's menus: a tree of menu items under a main menu's root item.
// Every change of the tree or of an item's look is announced by the main
// menu's OnChange, so that a host can render its menu bar again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"

class TImageList;
class TMainMenu;

// Virtual-key code in the low byte, plus scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

class VXHOST_API EMenuError : public Exception {
  VX_CLASS(EMenuError)
 public:
  using Exception::Exception;
};

// A caption without its accelerator markers: "&Help" -> "Help", "&&" -> "&".
VXHOST_API std::string StripHotkey(const std::string& Caption);

class VXHOST_API TMenuItem : public TComponent {
  VX_CLASS(TMenuItem)
 public:
  // AOwner may be null: the item then lives until freed or until the item
  // that holds it is freed.
  explicit TMenuItem(TComponent* AOwner);
  // Leaves its parent item and frees its own sub-items.
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  TNotifyEvent OnClick;
  // Runs OnClick with this item as sender.
  void Click();

  TMenuItem* Parent() const { return FParent; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t Index) const;  // EMenuError out of range
  int32_t IndexOf(const TMenuItem* Item) const;  // -1 when absent
  // EMenuError when Item already has a parent or Index is outside 0..Count.
  void Insert(int32_t Index, TMenuItem* Item);
  void Add(TMenuItem* Item);
  // Takes Item out without freeing it; EMenuError when it is not a sub-item.
  void Remove(TMenuItem* Item);
  // The sub-item whose caption matches, case and accelerator markers
  // ignored; null when none does.
  TMenuItem* Find(const std::string& ACaption) const;

  // The main menu whose tree holds this item, or null.
  TMainMenu* Menu() const;

 private:
  friend class TMainMenu;
  void Changed();

  std::string FCaption;
  TShortCut FShortCut = 0;
  int32_t FImageIndex = -1;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  TMainMenu* FMenu = nullptr;  // set on a main menu's root item only
};

class VXHOST_API TMainMenu : public TComponent {
  VX_CLASS(TMainMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // The root item: its sub-items are the top-level items of the menu bar.
  TMenuItem* Items() const { return FItems; }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);

  // Told, with the menu as sender, after the tree or an item changed.
  TNotifyEvent OnChange;

 private:
  TMenuItem* FItems;
  TImageList* FImages = nullptr;
};

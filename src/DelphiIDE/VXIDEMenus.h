// The IDE's main-menu manager: puts the plug-in's own top-level menu into
// the IDE's main menu and takes it out again, and gives menu items pictures
// from the plug-in module's bitmap resources.
#pragma once

#include <cstdint>
#include <string>

#include "Menus.h"
#include "VXPatterns.h"

// One instance per module: TVXSingleton::Construct<TIDEMenu>(MainMenu) and
// Free(). Every construction sets the main menu it works on (borrowed; null
// when the host gave none), every destruction clears it.
class TIDEMenu : public TVXSingleton {
  VX_CLASS(TIDEMenu)
 public:
  TMainMenu* MainMenu() const { return FMainMenu; }

  // Inserts Item at the top level in front of the item captioned Before
  // (else in front of "Help"), first taking out any top-level item of
  // Item's caption; gives the position, or 0 when it inserted nothing.
  // Asserts "MainMenu component not found" without a main menu.
  int32_t InsertMenu(TMenuItem* Item, const std::string& Before);
  // Takes Item out of the top level (it is not freed).
  void RemoveMenu(TMenuItem* Item);
  // Gives Item the picture of the module's bitmap resource ResName, with
  // white transparent. Any failure leaves Item's image as it was.
  void SetMenuBitmap(TMenuItem* Item, const std::string& ResName);

 protected:
  TIDEMenu() = default;
  void Create(TMainMenu* AMainMenu);
  void Destroy() override;

 private:
  TMainMenu* FMainMenu = nullptr;
};

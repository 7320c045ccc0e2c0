// The IDE's main-menu manager: puts the plug-in's own top-level menu into
// the IDE's main menu and takes it out again, and gives menu items pictures
// from the plug-in module's bitmap resources.
#pragma once

#include <cstdint>
#include <string>

#include "Menus.h"

class TIDEMenu : public TObject {
  VX_CLASS(TIDEMenu)
 public:
  // The IDE's main menu, borrowed; null when the host gave none.
  explicit TIDEMenu(TMainMenu* AMainMenu) : FMainMenu(AMainMenu) {}
  ~TIDEMenu() override { FMainMenu = nullptr; }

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

 private:
  TMainMenu* FMainMenu;
};

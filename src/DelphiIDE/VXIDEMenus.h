// The IDE's main-menu manager: puts the plug-in's own top-level menu into
// the IDE's main menu and takes it out again, and gives menu items pictures
// from the plug-in module's bitmap resources.
#pragma once

#include <cstdint>
#include <string>

#include "Menus.h"
#include "VXPatterns.h"

// One instance per module: TVXSingleton::Construct<TIDEMenu>(IDE) and Free().
// IDE is the wizard object (not owned): any object with a MainMenu() that
// gives the IDE's main menu, or null when the host gave none. Every
// construction sets it, every destruction clears it.
class TIDEMenu : public TVXSingleton {
  VX_CLASS(TIDEMenu)
 public:
  // The IDE's main menu as the wizard object has it now; null without one.
  TMainMenu* MainMenu() const { return FIDE ? FMainMenuOf(FIDE) : nullptr; }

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
  template <typename TIDE>
  void Create(TIDE* AIDE) {
    TVXSingleton::Create();
    FIDE = AIDE;
    FMainMenuOf = [](const void* IDE) { return static_cast<const TIDE*>(IDE)->MainMenu(); };
  }
  void Destroy() override;

 private:
  const void* FIDE = nullptr;
  TMainMenu* (*FMainMenuOf)(const void* IDE) = nullptr;
};

#include "VXIDEMenus.h"

#include "Graphics.h"
#include "ImgList.h"
#include "VXWinUtils.h"

void TIDEMenu::Destroy() {
  FIDE = nullptr;
  TVXSingleton::Destroy();
}

int32_t TIDEMenu::InsertMenu(TMenuItem* Item, const std::string& Before) {
  TMainMenu* Menu = MainMenu();
  Assert(Menu != nullptr, "MainMenu component not found");
  TMenuItem* Top = Menu->Items();
  // An item of the same caption, or Item itself, leaves the menu first.
  if (TMenuItem* Old = Top->Find(Item->Caption())) Top->Remove(Old);
  TMenuItem* Target = Top->Find(Before);
  if (!Target) Target = Top->Find("Help");
  if (!Target) return 0;
  const int32_t Position = Top->IndexOf(Target);
  Top->Insert(Position, Item);
  return Position;
}

void TIDEMenu::RemoveMenu(TMenuItem* Item) {
  TMainMenu* Menu = MainMenu();
  if (!Menu) return;
  TMenuItem* Top = Menu->Items();
  // Only the given item is taken out: another item of its caption stays,
  // and an item that is not there is no error.
  if (Top->Find(Item->Caption()) && Top->IndexOf(Item) >= 0) Top->Remove(Item);
}

void TIDEMenu::SetMenuBitmap(TMenuItem* Item, const std::string& ResName) {
  TBitmap Bitmap;
  try {
    Bitmap.LoadFromResourceName(HInstance(), ResName);
    TMainMenu* Menu = MainMenu();
    Assert(Menu != nullptr, "MainMenu component not found");
    TImageList* Images = Menu->Images();
    Assert(Images != nullptr, "Main menu has no image list");
    const bool WasMasked = Images->Masked();
    Images->SetMasked(true);
    Item->SetImageIndex(Images->AddMasked(&Bitmap, clWhite));
    Images->SetMasked(WasMasked);
  } catch (const std::exception&) {
    // A missing picture is not worth an error: the item keeps its image.
  }
}

#ifndef _WIN32
// Natively the module's bitmap resources live in the Windows stand-in: they
// are registered when the module starts, as the loader maps them on Windows.
void RegisterMenuBitmaps(HMODULE Module);  // made by the build from the .bmp files
namespace {
const bool MenuBitmapsRegistered = (RegisterMenuBitmaps(HInstance()), true);
}
#endif

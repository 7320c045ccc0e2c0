#include <gtest/gtest.h>

#include <string>

#include "Graphics.h"
#include "ImgList.h"
#include "TestHost.h"
#include "VXIDEMenus.h"
#include "VXWinUtils.h"

namespace {
// Stands for the wizard object: what TIDEMenu takes of it is its main menu.
struct TWizardStandIn {
  TMainMenu* Menu;
  TMainMenu* MainMenu() const { return Menu; }
};

// One holder of the module's TIDEMenu for a scope.
class TMenus {
 public:
  explicit TMenus(TMainMenu* M) : IDE{M}, P(TVXSingleton::Construct<TIDEMenu>(&IDE)) {}
  ~TMenus() { P->Free(); }
  TIDEMenu* operator->() const { return P; }
  TIDEMenu* Get() const { return P; }

 private:
  TWizardStandIn IDE;
  TIDEMenu* P;
};

TMenuItem* NewItem(const std::string& Caption) {
  auto* I = new TMenuItem(nullptr);
  I->SetCaption(Caption);
  return I;
}

std::string Captions(TMainMenu* M) {
  std::string S;
  for (int32_t I = 0; I < M->Items()->Count(); ++I)
    S += (I ? " " : "") + M->Items()->Items(I)->Caption();
  return S;
}

// A main menu with the given top-level captions and the plug-in's item.
class IDEMenu : public ::testing::Test {
 protected:
  void Build(std::initializer_list<const char*> Tops) {
    for (const char* C : Tops) Menu.Items()->Add(NewItem(C));
  }
  void TearDown() override {
    if (Mine.Parent()) Mine.Parent()->Remove(&Mine);
  }
  TMainMenu Menu{nullptr};
  TMenuItem Mine{nullptr};
};
}  // namespace

TEST_F(IDEMenu, GoesInFrontOfWindowElseHelpElseNowhere) {
  const struct {
    std::initializer_list<const char*> Tops;
    int32_t Position;
    const char* After;
  } Cases[] = {
      {{"&File", "&Edit", "&Window", "&Help"}, 2, "&File &Edit VEX&O Software &Window &Help"},
      {{"&File", "&Edit", "&Help"}, 2, "&File &Edit VEX&O Software &Help"},
      {{"&File", "&Edit"}, 0, "&File &Edit"},
      {{"WINDOW", "help"}, 0, "VEX&O Software WINDOW help"},
  };
  for (const auto& C : Cases) {
    TMainMenu M(nullptr);
    for (const char* T : C.Tops) M.Items()->Add(NewItem(T));
    TMenuItem Item(nullptr);
    Item.SetCaption("VEX&O Software");
    TMenus IDE(&M);
    SCOPED_TRACE(C.After);
    EXPECT_EQ(IDE->InsertMenu(&Item, "Window"), C.Position);
    EXPECT_EQ(Captions(&M), C.After);
    IDE->RemoveMenu(&Item);
    EXPECT_EQ(Item.Parent(), nullptr);
  }
}

TEST_F(IDEMenu, InsertingAgainMovesInsteadOfDuplicating) {
  Build({"&File", "&Window", "&Help"});
  Mine.SetCaption("VEX&O Software");
  TMenus IDE(&Menu);
  EXPECT_EQ(IDE->InsertMenu(&Mine, "Window"), 1);
  EXPECT_EQ(IDE->InsertMenu(&Mine, "Window"), 1);
  EXPECT_EQ(IDE->InsertMenu(&Mine, "File"), 0);
  EXPECT_EQ(Captions(&Menu), "VEX&O Software &File &Window &Help");
}

TEST_F(IDEMenu, AnOlderItemOfTheSameCaptionIsTakenOutNotFreed) {
  Build({"&File", "vexo software", "&Window", "&Help"});
  TMenuItem* Older = Menu.Items()->Items(1);
  Mine.SetCaption("VEX&O Software");
  TMenus IDE(&Menu);
  EXPECT_EQ(IDE->InsertMenu(&Mine, "Window"), 1);
  EXPECT_EQ(Captions(&Menu), "&File VEX&O Software &Window &Help");
  EXPECT_EQ(Older->Parent(), nullptr);
  // RemoveMenu takes out only the given item.
  Menu.Items()->Insert(0, Older);
  IDE->RemoveMenu(&Mine);
  EXPECT_EQ(Captions(&Menu), "vexo software &File &Window &Help");
  IDE->RemoveMenu(&Mine);  // not there: nothing happens
  EXPECT_EQ(Menu.Items()->Count(), 4);
}

TEST_F(IDEMenu, WithoutAMainMenuInsertAssertsAndRemoveDoesNothing) {
  TMenus IDE(nullptr);
  Mine.SetCaption("X");
  try {
    IDE->InsertMenu(&Mine, "Window");
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "MainMenu component not found");
  }
  IDE->RemoveMenu(&Mine);
  IDE->SetMenuBitmap(&Mine, "VXWIDE_MENUOPTION1");
  EXPECT_EQ(Mine.ImageIndex(), -1);
}

TEST(IDEMenuSingleton, EveryConstructionSharesTheInstanceAndSetsTheMenu) {
  TMainMenu A(nullptr), B(nullptr);
  {
    TMenus First(&A);
    EXPECT_TRUE(First->IsSingleReference());
    TMenus Second(&B);
    EXPECT_EQ(First.Get(), Second.Get());
    EXPECT_EQ(First->RefCount(), 2);
    EXPECT_EQ(First->MainMenu(), &B);
  }
  TMenus Again(&A);  // a new instance after the last holder went
  EXPECT_TRUE(Again->IsSingleReference());
  EXPECT_EQ(Again->MainMenu(), &A);
  // The wizard's main menu is read at each operation.
  TWizardStandIn Wizard{nullptr};
  TIDEMenu* M = TVXSingleton::Construct<TIDEMenu>(&Wizard);
  EXPECT_EQ(M->MainMenu(), nullptr);
  Wizard.Menu = &B;
  EXPECT_EQ(M->MainMenu(), &B);
  M->Free();
  EXPECT_EQ(Again->MainMenu(), nullptr);  // every destruction clears it
}

TEST(MenuBitmaps, AreThisModules16By16PicturesOnWhite) {
  for (const char* Name : {"VXWIDE_MENUOPTION1", "VXWIDE_MENUOPTION2"}) {
    SCOPED_TRACE(Name);
    TBitmap B;
    B.LoadFromResourceName(HInstance(), Name);
    EXPECT_EQ(B.Width(), 16);
    EXPECT_EQ(B.Height(), 16);
    EXPECT_EQ(B.Pixel(0, 0), clWhite);
    EXPECT_EQ(B.Pixel(15, 15), clWhite);
    int Drawn = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) Drawn += B.Pixel(X, Y) != clWhite;
    EXPECT_GT(Drawn, 40);
  }
}

TEST(SetMenuBitmap, AddsThePictureMaskedByWhiteAndRestoresTheFlag) {
  TTestHost Host(7);
  TImageList* L = Host.Images();
  TMenus IDE(Host.MainMenu());
  for (bool WasMasked : {false, true}) {
    SCOPED_TRACE(WasMasked);
    L->SetMasked(WasMasked);
    TMenuItem Item(nullptr);
    const int32_t Before = L->Count();
    IDE->SetMenuBitmap(&Item, "VXWIDE_MENUOPTION2");
    ASSERT_EQ(L->Count(), Before + 1);
    EXPECT_EQ(Item.ImageIndex(), Before);
    EXPECT_TRUE(L->Images(Before).Masked);
    EXPECT_EQ(L->Images(Before).MaskColor, clWhite);
    EXPECT_EQ(L->Masked(), WasMasked);
  }
}

TEST(SetMenuBitmap, SwallowsEveryFailureAndKeepsTheImage) {
  TTestHost Host(7);
  TMenuItem Item(nullptr);
  Item.SetImageIndex(4);
  TMenus IDE(Host.MainMenu());
  IDE->SetMenuBitmap(&Item, "VXWIDE_NO_SUCH_PICTURE");
  EXPECT_EQ(Item.ImageIndex(), 4);
  EXPECT_EQ(Host.Images()->Count(), 0);
  // No image list: the failure comes after the picture loaded.
  Host.MainMenu()->SetImages(nullptr);
  IDE->SetMenuBitmap(&Item, "VXWIDE_MENUOPTION1");
  EXPECT_EQ(Item.ImageIndex(), 4);
}

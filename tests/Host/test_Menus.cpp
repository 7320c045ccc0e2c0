#include <gtest/gtest.h>

#include "Menus.h"

namespace {
struct TChangeCount {
  int Count = 0;
  TObject* Sender = nullptr;
  void Changed(TObject* S) {
    ++Count;
    Sender = S;
  }
};

TMenuItem* Item(const std::string& Caption) {
  auto* I = new TMenuItem(nullptr);
  I->SetCaption(Caption);
  return I;
}
}  // namespace

TEST(StripHotkey, DropsAcceleratorMarkers) {
  const struct {
    const char* In;
    const char* Out;
  } Cases[] = {{"&Help", "Help"}, {"VEX&O Software", "VEXO Software"}, {"Save && Close", "Save & Close"},
               {"Trailing&", "Trailing"}, {"", ""}, {"No marker", "No marker"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(StripHotkey(C.In), C.Out);
  }
}

TEST(MenuItem, FindIgnoresCaseAndMarkers) {
  TMainMenu M(nullptr);
  TMenuItem* Window = Item("&Window");
  TMenuItem* Help = Item("&Help");
  TMenuItem* SaveClose = Item("Save && Close");
  TMenuItem* Trailing = Item("Trail&");
  TMenuItem* Marker = Item("&");
  TMenuItem* Three = Item("A&&&B");
  for (TMenuItem* I : {Window, Help, SaveClose, Trailing, Marker, Three}) M.Items()->Add(I);
  const struct {
    const char* Caption;
    TMenuItem* Found;
  } Cases[] = {
      {"Help", Help},           {"WINDOW", Window},        {"&window", Window},
      {"wind&ow", Window},      {"Tools", nullptr},        {"Hel", nullptr},
      {"Helpx", nullptr},       {"save && close", SaveClose}, {"Save & Close", nullptr},
      {"Save Close", nullptr},  {"trail", Trailing},       {"Trail&&", nullptr},
      {"", Marker},             {"&&", nullptr},           {"a&&b", Three},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(M.Items()->Find(C.Caption), C.Found);
  }
}

TEST(MenuItem, InsertAddRemoveAndTheirErrors) {
  TMainMenu M(nullptr);
  TMenuItem* Root = M.Items();
  TMenuItem* A = Item("A");
  TMenuItem* B = Item("B");
  TMenuItem* C = Item("C");
  Root->Add(A);
  Root->Add(C);
  Root->Insert(1, B);
  EXPECT_EQ(Root->Count(), 3);
  EXPECT_EQ(Root->IndexOf(B), 1);
  EXPECT_EQ(Root->Items(2), C);
  EXPECT_THROW(Root->Insert(0, B), EMenuError);  // already inserted
  EXPECT_EQ(Root->Count(), 3);
  Root->Remove(B);  // not freed
  EXPECT_EQ(B->Parent(), nullptr);
  EXPECT_EQ(Root->IndexOf(B), -1);
  EXPECT_THROW(Root->Remove(B), EMenuError);
  EXPECT_THROW(Root->Insert(5, B), EMenuError);
  EXPECT_THROW(Root->Items(2), EMenuError);
  Root->Insert(2, B);  // Count is a valid index: appends
  EXPECT_EQ(Root->Items(2), B);
}

TEST(MenuItem, FreeingLeavesTheParentAndFreesSubItems) {
  TMainMenu M(nullptr);
  TMenuItem* Top = Item("Top");
  M.Items()->Add(Top);
  Top->Add(Item("1"));
  Top->Add(Item("2"));
  delete Top;  // with its two sub-items (sanitizers would see a leak)
  EXPECT_EQ(M.Items()->Count(), 0);
}

TEST(MainMenu, TellsEveryChangeOfTheTree) {
  TMainMenu M(nullptr);
  TChangeCount W;
  M.OnChange = MakeMethod<&TChangeCount::Changed>(&W);
  TMenuItem* Top = Item("Top");  // not in the menu yet: no notice
  TMenuItem* Sub = Item("Sub");
  Top->Add(Sub);
  EXPECT_EQ(W.Count, 0);
  M.Items()->Add(Top);
  EXPECT_EQ(W.Count, 1);
  EXPECT_EQ(W.Sender, &M);
  Sub->SetCaption("Renamed");
  Sub->SetShortCut(scCtrl | 'A');
  Sub->SetImageIndex(3);
  Sub->SetImageIndex(3);  // unchanged
  EXPECT_EQ(W.Count, 4);
  M.Items()->Remove(Top);
  EXPECT_EQ(W.Count, 5);
  Sub->SetCaption("Outside");  // out of the menu again
  EXPECT_EQ(W.Count, 5);
  delete Top;
}

TEST(MenuItem, ClickRunsTheHandlerWithTheItemAsSender) {
  TChangeCount W;
  TMenuItem I(nullptr);
  I.Click();  // no handler: nothing
  I.OnClick = MakeMethod<&TChangeCount::Changed>(&W);
  I.Click();
  EXPECT_EQ(W.Count, 1);
  EXPECT_EQ(W.Sender, &I);
  EXPECT_STREQ(W.Sender->ClassName(), "TMenuItem");
}

// The wizard object on the model IDE, with its settings from a real file:
// applying the settings again and again, the menu's corner cases and the
// commands' senders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActnList.h"
#include "TestDir.h"
#include "TestHost.h"
#include "TestWindow.h"
#include "VXAutoHider.h"
#include "VXBorlandWizard.h"
#include "VXDelphiIDE.h"
#include "VXIDEConfig.h"
#include "VXIDENotifier.h"
#include "VXIDENotifyRec.h"

namespace {

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override { Host.Install(); }
  void TearDown() override {
    UninstallWizard();
    EXPECT_EQ(Host.LiveReferences(), 0);
  }

  // Installs as the entry point does, with the settings file of a library
  // in the test's folder.
  void Install(const std::string& Settings) {
    WriteSettings(Settings);
    Config = new TVXIDEConfig(Library);
    Translation = new TVXIDEStringTranslation(Library);
    Translation->Reload();
    WizardInstance = TVXSingleton::Construct<TDelphiIDE>();
    WizardInstance->AttachObservers();
  }
  void WriteSettings(const std::string& Settings) { Dir.Write("VXWIDE.ini", Settings); }
  // Reads the settings file again and applies it (code 1).
  void Reload(const std::string& Settings) {
    WriteSettings(Settings);
    Config->Load();
  }

  int32_t CountTopItems(const std::string& Caption) const {
    int32_t N = 0;
    TMenuItem* Items = Host.MainMenu()->Items();
    for (int32_t I = 0; I < Items->Count(); ++I)
      if (Items->Items(I)->Caption() == Caption) ++N;
    return N;
  }

  TTestHost Host{7};
  TTestDir Dir;
  const std::string Library = Dir.Path("VXWIDE.dll");
};

TEST_F(Wizard, ShowingTheMenuAgainInsertsItOnceAndHidingRemovesItOnce) {
  Install("[Main]\nShowMenu=1\n");
  EXPECT_TRUE(WizardInstance->MenuShown());
  Reload("[Main]\nShowMenu=1\n");
  EXPECT_EQ(CountTopItems("VEX&O Software"), 1);
  EXPECT_EQ(Host.MainMenu()->Items()->Count(), 11);
  Reload("[Main]\nShowMenu=0\n");
  EXPECT_FALSE(WizardInstance->MenuShown());
  EXPECT_EQ(CountTopItems("VEX&O Software"), 0);
  WizardInstance->ShowMenu(false);
  EXPECT_EQ(Host.MainMenu()->Items()->Count(), 10);
}

TEST_F(Wizard, ApplyingTheSettingsAgainLeavesOneListener) {
  Install("");
  TIDENotifier* First = WizardInstance->Notifier();
  ASSERT_NE(First, nullptr);
  Reload("[Main]\nListenNotify=1\n[IDE Menu]\nMenuCaption=Other\n");
  ASSERT_NE(WizardInstance->Notifier(), nullptr);
  EXPECT_EQ(ProcessWindowsOfClass(IDENotifierClassName),
            std::vector<HWND>{WizardInstance->Notifier()->Handle()});
  EXPECT_EQ(WizardInstance->Notifier()->IDEVersion, 7);
  EXPECT_EQ(WizardInstance->TopMenuItem()->Caption(), "Other");
  Reload("[Main]\nListenNotify=0\n");
  EXPECT_EQ(WizardInstance->Notifier(), nullptr);
  EXPECT_TRUE(ProcessWindowsOfClass(IDENotifierClassName).empty());
}

TEST_F(Wizard, AutoHideFollowsTheSetting) {
  Install("");
  ASSERT_NE(WizardInstance->Hider(), nullptr);
  EXPECT_FALSE(WizardInstance->Hider()->Enabled());
  Reload("[Main]\nAutoHide=1\n");
  EXPECT_TRUE(WizardInstance->Hider()->Enabled());
  Reload("[Main]\nAutoHide=0\n");
  EXPECT_FALSE(WizardInstance->Hider()->Enabled());
}

TEST_F(Wizard, TheSaveStepChangesNothing) {
  Install("");
  TIDENotifier* Listener = WizardInstance->Notifier();
  Config->Announce(3);
  EXPECT_EQ(WizardInstance->Notifier(), Listener);
}

TEST_F(Wizard, WithoutWindowAndHelpTheMenuCountsAsShownButIsNotInserted) {
  for (const char* Caption : {"Window", "Help"}) {
    TMenuItem* Item = Host.MainMenu()->Items()->Find(Caption);
    Host.MainMenu()->Items()->Remove(Item);
    delete Item;
  }
  Install("[Main]\nShowMenu=1\n");
  EXPECT_TRUE(WizardInstance->MenuShown());
  EXPECT_EQ(CountTopItems("VEX&O Software"), 0);
  WizardInstance->ShowMenu(false);
  EXPECT_FALSE(WizardInstance->MenuShown());
  EXPECT_EQ(Host.MainMenu()->Items()->Count(), 8);
}

TEST_F(Wizard, SecondCommandNamesAnActionOrAMenuItemAndNothingElse) {
  Install("");
  TCustomAction Action(nullptr);
  Action.SetCaption("Act");
  Action.SetTag(7);
  WizardInstance->SecondThingClick(&Action);
  TMenuItem Item(nullptr);
  Item.SetCaption("Item");
  Item.SetTag(-3);
  WizardInstance->SecondThingClick(&Item);
  ASSERT_EQ(Host.Messages.size(), 2u);
  EXPECT_EQ(Host.Messages[0].Text, "Act 7");
  EXPECT_EQ(Host.Messages[1].Text, "Item -3");
  TComponent Other(nullptr);
  EXPECT_THROW(WizardInstance->SecondThingClick(&Other), EInvalidCast);
}

TEST_F(Wizard, TheCommandsNamingTheirSenderRefuseNoSender) {
  Install("");
  for (auto Click : {&TDelphiIDE::FirstThingClick, &TDelphiIDE::SecondThingClick}) {
    try {
      (WizardInstance->*Click)(nullptr);
      ADD_FAILURE() << "no error";
    } catch (const EAssertionFailed& E) {
      EXPECT_EQ(E.Message(), "No sender provided");
    }
  }
  EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(Wizard, GotoCommandNeedsAnEditorWithAView) {
  Install("");
  const std::string Unit = Dir.Write("Unit1.pas");
  ASSERT_TRUE(Host.OpenFile(Unit));
  Host.FrontSourceEditor()->SetViewCount(0);
  WizardInstance->GotoLineClick(WizardInstance->GotoMenuItem());
  Host.FrontSourceEditor()->SetViewCount(1);
  const TModelEditView& View = *Host.FrontSourceEditor()->Views[0];
  EXPECT_EQ(View.CursorPos.Line, 1);
  WizardInstance->GotoLineClick(WizardInstance->GotoMenuItem());
  EXPECT_EQ(View.CursorPos.Line, 100);
  EXPECT_EQ(View.CursorPos.Col, 10);
  EXPECT_EQ(View.MoveViewToCursorCount, 1);
}

TEST_F(Wizard, AnotherConstructionWhileInstalledFails) {
  Install("");
  EXPECT_THROW(TVXSingleton::Construct<TDelphiIDE>(), EAssertionFailed);
  EXPECT_EQ(WizardInstance->RefCount(), 1);
  EXPECT_NE(WizardInstance->Notifier(), nullptr);
}

}  // namespace

// The host IDE base on the model IDE: the singleton's one initialisation, the
// observers' order, and where message-view lines go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestDir.h"
#include "TestHost.h"
#include "VXBorlandIDE.h"
#include "VXBorlandWizard.h"
#include "VXIDEConfig.h"
#include "VXUtils.h"
#include "VXWinUtils.h"

namespace {

std::vector<std::string> Log;

// Records its observer calls.
class TRecordingIDE : public TBorlandIDE {
  VX_CLASS(TRecordingIDE)
 public:
  bool ConfigChanged(uint8_t Code, TObject* Sender) override {
    Log.push_back("config " + IntToStr(Code) + (Sender == static_cast<TObject*>(Config) ? "" : " ?"));
    return TBorlandIDE::ConfigChanged(Code, Sender);
  }
  bool TranslationChanged(uint8_t Code, TObject* Sender) override {
    Log.push_back("translation " + IntToStr(Code) + (Sender ? " ?" : ""));
    return TBorlandIDE::TranslationChanged(Code, Sender);
  }
};

// A services root that also has the plug-in's own message view, in front of
// the model's root; it notes every identifier it is asked for.
class TMessageRoot : public IVXOTAMessageServices {
 public:
  explicit TMessageRoot(IInterface* AModel) : Model(AModel) {}
  HRESULT_T QueryInterface(const TGUID& IID, void** Obj) override {
    Asked.push_back(IID);
    if (IID == IID_IVXOTAMessageServices) {
      *Obj = static_cast<IVXOTAMessageServices*>(this);
      _AddRef();
      return VX_S_OK;
    }
    return Model->QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return ++References; }
  int32_t _Release() override { return --References; }
  void AddTitleMessage(const std::string& Text) override { Lines.push_back(Text); }
  void AddToolMessage(const std::string& FileName, const std::string& Text,
                      const std::string& Prefix, int32_t Line, int32_t Column) override {
    Lines.push_back(FileName + "|" + Text + "|" + Prefix + "|" + IntToStr(Line) + "|" +
                    IntToStr(Column));
  }
  bool WasAsked(const TGUID& IID) const {
    for (const TGUID& G : Asked)
      if (G == IID) return true;
    return false;
  }

  IInterface* Model;
  std::vector<TGUID> Asked;
  std::vector<std::string> Lines;
  int32_t References = 0;
};

class HostBase : public ::testing::Test {
 protected:
  void SetUp() override {
    Log.clear();
    Host.Install();
    Config = new TVXIDEConfig(Dir.Path("VXWIDE.dll"));
    Translation = new TVXIDEStringTranslation(Dir.Path("VXWIDE.dll"));
    Translation->Reload();
  }
  void TearDown() override {
    FreeAndNil(Translation);
    FreeAndNil(Config);
    TBorlandIDE::SetIDEVersion(7);
    EXPECT_EQ(Host.LiveReferences(), 0);
  }

  TTestHost Host{7};
  TTestDir Dir;
};

TEST_F(HostBase, ConstructionsShareOneObjectInitialisedOnce) {
  TRecordingIDE* First = TVXSingleton::Construct<TRecordingIDE>();
  EXPECT_EQ(First->Application(), Host.App());
  EXPECT_EQ(First->IDEVersion(), 7);
  EXPECT_EQ(First->MainMenu(), Host.MainMenu());
  First->AttachObservers();
  EXPECT_EQ(Log, (std::vector<std::string>{"config 0", "translation 0"}));
  EXPECT_TRUE(First->ObserversAttached());

  const int32_t Casts = Host.Calls("BorlandIDEServices.QueryInterface");
  TRecordingIDE* Second = TVXSingleton::Construct<TRecordingIDE>();
  EXPECT_EQ(Second, First);
  EXPECT_EQ(Host.Calls("BorlandIDEServices.QueryInterface"), Casts);  // not initialised again
  Second->AttachObservers();  // not the only holder: nothing
  EXPECT_EQ(Log.size(), 2u);

  Second->Free();
  EXPECT_EQ(First->RefCount(), 1);
  Log.clear();
  Config->Announce(1);  // still attached
  EXPECT_EQ(Log, (std::vector<std::string>{"config 1"}));

  Log.clear();
  First->Free();
  EXPECT_EQ(Log, (std::vector<std::string>{"translation 2", "config 2"}));
  Log.clear();
  Config->Announce(1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(HostBase, FirstConstructionNeedsAVersionAndServices) {
  TBorlandIDE::SetIDEVersion(0);
  EXPECT_THROW(TVXSingleton::Construct<TRecordingIDE>(), EAssertionFailed);
  TBorlandIDE::SetIDEVersion(7);
  Host.Uninstall();
  EXPECT_THROW(TVXSingleton::Construct<TRecordingIDE>(), EAssertionFailed);
  Host.Install();
  // Nothing stayed registered: the next construction starts afresh.
  TRecordingIDE* IDE = TVXSingleton::Construct<TRecordingIDE>();
  EXPECT_EQ(IDE->RefCount(), 1);
  IDE->Free();
}

TEST_F(HostBase, MainMenuComesFromTheMainMenuServices) {
  Host.SetMainMenuHandedOut(false);
  TRecordingIDE* IDE = TVXSingleton::Construct<TRecordingIDE>();
  EXPECT_EQ(IDE->MainMenu(), nullptr);
  IDE->Free();
  Host.SetServiceAvailable(irMainMenuServices, false);
  EXPECT_THROW(TVXSingleton::Construct<TRecordingIDE>(), EIntfCastError);
}

TEST_F(HostBase, OwnMessageServicesAreAskedForOnlyInAProgram) {
  TMessageRoot Root(Host.Services());
  BorlandIDEServices = &Root;
  TRecordingIDE* IDE = TVXSingleton::Construct<TRecordingIDE>();
  const bool InProgram = LowerFileExt(ModuleFileName()) == ".exe";
  EXPECT_EQ(IDE->IsExeModule(), InProgram);
  EXPECT_EQ(Root.WasAsked(IID_IVXOTAMessageServices), InProgram);
  EXPECT_EQ(static_cast<bool>(IDE->MessageServices()), InProgram);

  IDE->AddMessage("title");
  IDE->AddToolMessage("C:\\u.pas", "text", "VEXOSW IDE", 4, 2);
  if (InProgram) {
    EXPECT_EQ(Root.Lines,
              (std::vector<std::string>{"title", "C:\\u.pas|text|VEXOSW IDE|4|2"}));
    EXPECT_TRUE(Host.Messages.empty());
  } else {
    EXPECT_TRUE(Root.Lines.empty());
    ASSERT_EQ(Host.Messages.size(), 2u);
  }
  IDE->Free();
  EXPECT_EQ(Root.References, 0);
  BorlandIDEServices = Host.Services();
}

TEST_F(HostBase, LinesGoToTheHostsMessageView) {
  TRecordingIDE* IDE = TVXSingleton::Construct<TRecordingIDE>();
  IDE->AddMessage("a title");
  IDE->AddToolMessage("C:\\u.pas", "text", "VEXOSW IDE", 4, -2);
  ASSERT_EQ(Host.Messages.size(), 2u);
  EXPECT_FALSE(Host.Messages[0].Tool);
  EXPECT_EQ(Host.Messages[0].Text, "a title");
  const TModelMessage& M = Host.Messages[1];
  EXPECT_TRUE(M.Tool);
  EXPECT_EQ(M.FileName, "C:\\u.pas");
  EXPECT_EQ(M.Text, "text");
  EXPECT_EQ(M.Prefix, "VEXOSW IDE");
  EXPECT_EQ(M.Line, 4);
  EXPECT_EQ(M.Column, -2);
  IDE->Free();
}

}  // namespace

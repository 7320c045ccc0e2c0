#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <memory>

#include "Forms.h"
#include "TestDir.h"
#include "TestHost.h"
#include "VXOTAAPI.h"
#include "VXWinUtils.h"

namespace {
using API = TVXOTAAPI;

// A model IDE of one host version, installed, with the plug-in's version set
// to match; every test must end with no reference left on the model.
class OTA : public ::testing::Test {
 protected:
  void SetUp() override { Start(7); }
  void TearDown() override {
    EXPECT_EQ(Host->LiveReferences(), 0);
    Host.reset();
    SetVXHostVersion(0);
  }
  void Start(int32_t Version, bool Install = true) {
    Host = std::make_unique<TTestHost>(Version);
    SetVXHostVersion(Version);
    if (Install) Host->Install();
  }
  // A unit with its form file on disk.
  void WriteUnit(const std::string& Base) {
    Pas = Dir.Write(Base + ".pas");
    Dfm = Dir.Write(Base + ".dfm", "object Form1: TForm1\nend\n");
  }
  TModelEditView* ViewOf(const std::string& FileName, int32_t Index = 0) {
    TModelModule* M = Host->FindModule(FileName);
    auto* E = M ? dynamic_cast<TModelSourceEditor*>(M->EditorOf(FileName)) : nullptr;
    return E ? E->Views[static_cast<size_t>(Index)].get() : nullptr;
  }

  TTestDir Dir;
  std::unique_ptr<TTestHost> Host;
  std::string Pas, Dfm;
};

void ExpectAssertion(const std::function<void()>& F) {
  try {
    F();
    ADD_FAILURE() << "no assertion failure";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "Assertion failure");
  }
}
}  // namespace

TEST_F(OTA, ANullRootGivesNothingOrTheAssertion) {
  Host->Uninstall();
  ASSERT_EQ(BorlandIDEServices, nullptr);
  ExpectAssertion([] { API::GetModuleServices(); });
  ExpectAssertion([] { API::GetEditorServices(); });
  ExpectAssertion([] { API::ActiveModule(); });
  ExpectAssertion([] { API::OpenModuleCount(); });
  ExpectAssertion([] { API::TopEditBuffer(); });
  ExpectAssertion([] { API::TopEditView(); });
  ExpectAssertion([] { API::ActiveSourceEditor(); });
  ExpectAssertion([] { API::GotoPosition(TEditPosition{1, 1}, nullptr, true); });
  WriteUnit("Unit1");
  API::WriteTitleMessage("title");
  API::WriteToolMessage("f", "t", "p", 1, 2);
  EXPECT_TRUE(Host->Messages.empty());
  EXPECT_EQ(API::IDEMainMenu(), nullptr);
  EXPECT_FALSE(API::LocateModule(Pas));
  EXPECT_FALSE(API::IsFileOpen(Pas));
  EXPECT_FALSE(API::OpenFileAction(Pas));
  EXPECT_FALSE(API::IsDebugging());
  EXPECT_FALSE(API::OpenFileInEditor(Pas));
  EXPECT_EQ(API::ResolveSourceFile(Dfm), Pas);  // the disk alone answers
  EXPECT_EQ(Host->OpenFileActionCalls, 0);
}

TEST_F(OTA, ARootWithoutTheServiceRaisesTheCastError) {
  WriteUnit("Unit1");
  std::string Other = Dir.Write("Other.pas");  // not open: the action is needed
  const struct {
    TOTAInterfaceRole Role;
    std::function<void()> Call;
  } Cases[] = {
      {irModuleServices, [] { API::GetModuleServices(); }},
      {irModuleServices, [] { API::OpenModuleCount(); }},
      {irModuleServices, [&] { API::LocateModule(Pas); }},
      {irModuleServices, [&] { API::IsFileOpen(Pas); }},
      {irModuleServices, [&] { API::OpenFileInEditor(Pas); }},
      {irEditorServices, [] { API::GetEditorServices(); }},
      {irEditorServices, [] { API::TopEditBuffer(); }},
      {irMessageServices, [] { API::WriteTitleMessage("x"); }},
      {irMessageServices, [] { API::WriteToolMessage("f", "t", "p", 1, 1); }},
      {irMainMenuServices, [] { API::IDEMainMenu(); }},
      {irActionServices, [&] { API::OpenFileAction(Pas); }},
      {irActionServices, [&] { API::OpenFileInEditor(Other); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Role));
    Host->SetServiceAvailable(C.Role, false);
    EXPECT_THROW(C.Call(), EIntfCastError);
    Host->SetServiceAvailable(C.Role, true);
    EXPECT_NO_THROW(C.Call());
  }
  EXPECT_EQ(Host->LiveReferences(), 0);
}

TEST_F(OTA, WritesTitleAndToolLinesWithTheirArgumentsInOrder) {
  API::WriteTitleMessage("** 1 ** TMenuItem");
  API::WriteToolMessage("C:\\Src\\Unit1.pas", "failed", "VEXOSW IDE", 100, -7);
  ASSERT_EQ(Host->Messages.size(), 2u);
  EXPECT_FALSE(Host->Messages[0].Tool);
  EXPECT_EQ(Host->Messages[0].Text, "** 1 ** TMenuItem");
  const TModelMessage& M = Host->Messages[1];
  EXPECT_TRUE(M.Tool);
  EXPECT_EQ(M.FileName, "C:\\Src\\Unit1.pas");
  EXPECT_EQ(M.Text, "failed");
  EXPECT_EQ(M.Prefix, "VEXOSW IDE");
  EXPECT_EQ(M.Line, 100);
  EXPECT_EQ(M.Column, -7);
}

TEST_F(OTA, IDEMainMenuIsWhatTheServicesHandOut) {
  EXPECT_EQ(API::IDEMainMenu(), Host->MainMenu());
  Host->SetMainMenuHandedOut(false);
  EXPECT_EQ(API::IDEMainMenu(), nullptr);
}

TEST_F(OTA, IsDebuggingAsksTheDebuggerIfThereIsOne) {
  EXPECT_FALSE(API::IsDebugging());
  Host->SetProcessCount(1);
  EXPECT_TRUE(API::IsDebugging());
  Host->SetProcessCount(-1);
  EXPECT_FALSE(API::IsDebugging());
  Host->SetProcessCount(2);
  Host->SetServiceAvailable(irDebuggerServices, false);
  EXPECT_FALSE(API::IsDebugging());  // queried, not cast: no error
}

TEST_F(OTA, NullModulesGiveNull) {
  EXPECT_FALSE(API::ModuleEditorAt(nullptr, 0));
  EXPECT_FALSE(API::FindSourceEditor(nullptr, ""));
  EXPECT_FALSE(API::FindFormEditor(nullptr));
  EXPECT_FALSE(API::FindEditView(nullptr));
}

TEST_F(OTA, FindsEditorsAndViewsOfAModule) {
  WriteUnit("Unit1");
  ASSERT_TRUE(Host->OpenFile(Dfm));
  TIntf<IOTAModule> M = API::LocateModule(Dir.Path("UNIT1.DFM"));  // case ignored
  ASSERT_TRUE(M);
  EXPECT_EQ(API::ModuleEditorAt(M, 1)->FileName(), Dfm);
  EXPECT_FALSE(API::ModuleEditorAt(M, 2));
  EXPECT_EQ(API::FindSourceEditor(M, "")->FileName(), Pas);
  EXPECT_EQ(API::FindSourceEditor(M, Dir.Path("unit1.PAS"))->FileName(), Pas);
  EXPECT_FALSE(API::FindSourceEditor(M, Dfm));  // the form file has no source editor
  EXPECT_EQ(API::FindFormEditor(M)->FileName(), Dfm);
  EXPECT_EQ(API::FindEditView(M).Get(), static_cast<IOTAEditView*>(ViewOf(Pas)));
  Host->FindModule(Pas)->SourceEditor(0)->SetViewCount(0);
  EXPECT_FALSE(API::FindEditView(M));
}

TEST_F(OTA, TopEditViewIsNullWhileNoModuleIsOpen) {
  std::string A = Dir.Write("A.pas");
  Host->OpenFile(A);
  EXPECT_EQ(API::TopEditView().Get(), static_cast<IOTAEditView*>(ViewOf(A)));
  Host->CloseModule(Host->Modules(0));
  ASSERT_TRUE(CastIntf<IOTAEditorServices>(Host->Services(), OTAInterfaceID(irEditorServices, 7))
                  ->TopView());  // the host still reports one
  EXPECT_FALSE(API::TopEditView());
  EXPECT_EQ(API::TopEditBuffer()->FileName(), A);
}

TEST_F(OTA, ActiveSourceEditorPrefersTheTopBuffersFile) {
  EXPECT_FALSE(API::ActiveSourceEditor());
  std::string A = Dir.Write("A.pas");
  std::string B = Dir.Write("B.pas");
  Host->OpenFile(A);
  Host->OpenFile(B);
  EXPECT_EQ(API::ActiveSourceEditor()->FileName(), B);
  // The form designer in front: the top buffer is still A's, the active
  // module is Unit1's, so its first source editor is the answer.
  Host->OpenFile(A);
  WriteUnit("Unit1");
  Host->OpenFile(Dfm);
  EXPECT_EQ(API::TopEditBuffer()->FileName(), A);
  EXPECT_EQ(API::ActiveSourceEditor()->FileName(), Pas);
  // A form-only module in front has no source editor at all.
  std::string Lonely = Dir.Write("Lonely.dfm");
  Host->OpenFile(Lonely);
  EXPECT_FALSE(API::ActiveSourceEditor());
}

TEST_F(OTA, ResolvesAFormFileToItsAvailableUnitSource) {
  WriteUnit("Unit1");
  std::string Lonely = Dir.Write("Lonely.dfm");
  Dir.Dir("Folder.pas");
  std::string FolderDfm = Dir.Write("Folder.dfm");
  EXPECT_EQ(API::ResolveSourceFile(Dfm), Pas);
  EXPECT_EQ(API::ResolveSourceFile(Lonely), Lonely);
  EXPECT_EQ(API::ResolveSourceFile(FolderDfm), FolderDfm);  // a folder is no source
  EXPECT_EQ(API::ResolveSourceFile(Pas), Pas);
  std::string Missing = Dir.Path("Missing.xfm");
  EXPECT_EQ(API::ResolveSourceFile(Missing), Missing);
  // A unit that is open counts even when it is gone from the disk.
  Host->OpenFile(Pas);
  std::filesystem::remove(Pas);
  EXPECT_FALSE(IsExistingFile(Pas));
  EXPECT_TRUE(API::SourceAvailable(Pas));
  EXPECT_EQ(API::ResolveSourceFile(Dfm), Pas);
  EXPECT_FALSE(API::SourceAvailable(Dir.Path("Folder.pas")));
}

TEST_F(OTA, OpeningAnOpenFileOnlyShowsItsEditor) {
  std::string A = Dir.Write("A.pas");
  std::string B = Dir.Write("B.pas");
  Host->OpenFile(A);
  Host->OpenFile(B);
  Host->ShowLog.clear();
  EXPECT_TRUE(API::OpenFileInEditor(Dir.Path("a.PAS")));
  EXPECT_EQ(Host->OpenFileActionCalls, 0);
  EXPECT_EQ(Host->ShowLog, std::vector<std::string>{A});
  EXPECT_EQ(Host->FrontEditor()->Name(), A);
}

TEST_F(OTA, AFailedOpenGivesFalseAndShowsNothing) {
  EXPECT_FALSE(API::OpenFileInEditor(Dir.Path("Missing.pas")));
  EXPECT_EQ(Host->OpenFileActionCalls, 1);
  EXPECT_TRUE(Host->ShowLog.empty());
  std::string Lonely = Dir.Path("Missing.dfm");
  EXPECT_FALSE(API::OpenFileInEditor(Lonely));
  EXPECT_TRUE(Host->ShowLog.empty());
}

TEST_F(OTA, AFormOnlyFileOpensAsItself) {
  std::string Lonely = Dir.Write("Lonely.dfm");
  EXPECT_TRUE(API::OpenFileInEditor(Lonely));
  ASSERT_EQ(Host->ModuleCount(), 1);
  EXPECT_EQ(Host->Modules(0)->Editors.size(), 1u);
  EXPECT_EQ(Host->FrontEditor()->Name(), Lonely);
  // Open now: shown again without the action.
  EXPECT_TRUE(API::OpenFileInEditor(Lonely));
  EXPECT_EQ(Host->OpenFileActionCalls, 1);
}

// The form-file rules in every host version; Delphi 8 leaves out the final
// search for the requested file's editor.
class OTAVersions : public OTA, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override { Start(GetParam()); }
  bool Delphi8() const { return GetParam() == 8; }
};

TEST_P(OTAVersions, AFormFileOpensThroughItsUnitAndEndsOnItsOwnEditor) {
  WriteUnit("Unit1");
  EXPECT_TRUE(API::OpenFileInEditor(Dfm));
  EXPECT_EQ(Host->OpenFileActionCalls, 1);  // with the requested name
  ASSERT_EQ(Host->ModuleCount(), 1);
  EXPECT_EQ(Host->Modules(0)->Editors.size(), 2u);
  std::vector<std::string> Shown = {Dfm};  // the action shows it
  if (!Delphi8()) Shown.push_back(Dfm);    // the final search shows it again
  EXPECT_EQ(Host->ShowLog, Shown);
  EXPECT_EQ(Host->ProcessMessagesCalls, 1);
}

TEST_P(OTAVersions, AFormFileOfAnOpenUnitShowsSourceThenDesigner) {
  WriteUnit("Unit1");
  Host->OpenFile(Pas);
  Host->ShowLog.clear();
  EXPECT_TRUE(API::OpenFileInEditor(Dfm));
  EXPECT_EQ(Host->OpenFileActionCalls, 0);
  std::vector<std::string> Shown = {Pas, Dfm};
  if (!Delphi8()) Shown.push_back(Dfm);
  EXPECT_EQ(Host->ShowLog, Shown);
  EXPECT_EQ(ViewOf(Pas)->MoveViewToCursorCount, 1);
}

TEST_P(OTAVersions, AFormFileWithoutAnEditorOfItsOwnFailsExceptInDelphi8) {
  // Unit1.xfm names the open unit's module, whose form file is Unit1.dfm.
  WriteUnit("Unit1");
  Host->OpenFile(Pas);
  Host->ShowLog.clear();
  EXPECT_EQ(API::OpenFileInEditor(Dir.Path("Unit1.xfm")), Delphi8());
  EXPECT_EQ(Host->OpenFileActionCalls, 0);
  EXPECT_EQ(Host->ShowLog, (std::vector<std::string>{Pas, Dfm}));
}

TEST_P(OTAVersions, AUnitSourceIsFoundWithThisVersionsIdentifiers) {
  WriteUnit("Unit1");
  EXPECT_TRUE(API::OpenFileInEditor(Pas));
  API::GotoPosition(TEditPosition{10, 100}, nullptr, true);
  EXPECT_EQ(ViewOf(Pas)->CursorPos.Line, 100);
  EXPECT_EQ(API::ActiveSourceEditor()->FileName(), Pas);
}

INSTANTIATE_TEST_SUITE_P(HostVersions, OTAVersions, ::testing::Range(5, 11));

TEST_F(OTA, AnotherVersionsIdentifiersFindNothing) {
  // Delphi 2005 and 2006 share the module and source editor identifiers but
  // not the edit view's; Delphi 7 and 8 share no service identifier.
  Start(9);
  WriteUnit("Unit1");
  Host->OpenFile(Pas);
  SetVXHostVersion(10);
  EXPECT_TRUE(API::FindSourceEditor(API::LocateModule(Pas), ""));
  EXPECT_FALSE(API::FindEditView(API::LocateModule(Pas)));
  EXPECT_TRUE(API::OpenFileInEditor(Pas));
  EXPECT_EQ(Host->LiveReferences(), 0);
  Start(7);
  SetVXHostVersion(8);
  EXPECT_THROW(API::LocateModule(Pas), EIntfCastError);
  EXPECT_THROW(API::WriteTitleMessage("x"), EIntfCastError);
}

TEST_F(OTA, GotoPositionCentresTheLine) {
  const struct {
    int16_t Column;
    int32_t Line;
    int32_t Height;
    bool Centre;
    int32_t Top, CursorLine;
  } Cases[] = {
      {10, 100, 40, true, 81, 100},
      {10, 100, 41, true, 81, 100},
      {10, 100, 1, true, 101, 100},
      {10, 100, 40, false, 100, 100},
      {5, 0, 40, true, 1, 1},
      {5, 0, 40, false, 1, 1},
      {5, -8, 40, false, 1, 1},
      {1, 10, 40, true, 1, 10},
      {-3, 21, 40, true, 2, 21},
      {32767, INT32_MAX, 1, true, INT32_MAX, INT32_MAX},
      {1, INT32_MIN, 40, true, 1, 1},
      {1, 50, -10, true, 56, 50},  // a height below 0 divides toward zero
  };
  std::string A = Dir.Write("A.pas");
  Host->OpenFile(A);
  TModelEditView* V = ViewOf(A);
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Line) + " in " + std::to_string(C.Height));
    V->Lines = C.Height;
    API::GotoPosition(TEditPosition{C.Column, C.Line}, nullptr, C.Centre);
    EXPECT_EQ(V->TopPos.Line, C.Top);
    EXPECT_EQ(V->TopPos.Col, 1);
    EXPECT_EQ(V->CursorPos.Line, C.CursorLine);
    EXPECT_EQ(V->CursorPos.Col, C.Column);
  }
}

TEST_F(OTA, GotoPositionLetsTheHostRunBeforeItRepaints) {
  std::string A = Dir.Write("A.pas");
  std::string B = Dir.Write("B.pas");
  Host->OpenFile(A);
  Host->OpenFile(B);
  TModelEditView* V = ViewOf(A);
  bool Checked = false;
  Host->QueueCallback([&] {
    EXPECT_EQ(V->CursorPos.Line, 100);  // positioned ...
    EXPECT_EQ(V->PaintCount, 0);        // ... not yet repainted
    Checked = true;
  });
  // A given view is used, not the top one (B's).
  TIntf<IOTAEditView> View = API::FindEditView(API::LocateModule(A));
  API::GotoPosition(TEditPosition{10, 100}, View, true);
  EXPECT_TRUE(Checked);
  EXPECT_EQ(V->PaintCount, 1);
  EXPECT_EQ(ViewOf(B)->PaintCount, 0);
}

TEST_F(OTA, GotoPositionWithoutAViewDoesNothing) {
  API::GotoPosition(TEditPosition{10, 100}, nullptr, true);
  EXPECT_EQ(Host->ProcessMessagesCalls, 0);
}

TEST_F(OTA, AnEditRequestCanArriveInTheMiddleOfAnOpen) {
  WriteUnit("Unit1");
  std::string B = Dir.Write("B.pas");
  bool Inner = false;
  Host->QueueCallback([&] {
    Inner = API::OpenFileInEditor(B);
    API::GotoPosition(TEditPosition{1, 5}, nullptr, true);
  });
  EXPECT_TRUE(API::OpenFileInEditor(Dfm));
  EXPECT_TRUE(Inner);
  EXPECT_EQ(ViewOf(B)->CursorPos.Line, 5);
  EXPECT_EQ(Host->FrontEditor()->Name(), Dfm);  // the outer open finishes last
}

// Every operation of the host made to fail, at its first and at its second
// call: each function either returns or lets the error through, and no
// reference is left behind (the fixture's check).
class OTAFaults : public OTA,
                  public ::testing::WithParamInterface<std::tuple<std::string, int32_t>> {};

TEST_P(OTAFaults, NoReferenceIsLeftWhenTheHostRaises) {
  const std::string& Op = std::get<0>(GetParam());
  const int32_t Skip = std::get<1>(GetParam());
  WriteUnit("Unit1");
  std::string B = Dir.Write("B.pas");
  Host->OpenFile(B);
  Host->SetProcessCount(1);
  Host->RaiseOn(Op, Skip);
  const std::function<void()> Calls[] = {
      [&] { API::OpenFileInEditor(Dfm); },
      [&] { API::OpenFileInEditor(Pas); },
      [&] { API::OpenFileInEditor(Dir.Path("Unit1.xfm")); },
      [&] { API::GotoPosition(TEditPosition{10, 100}, nullptr, true); },
      [&] { API::GotoPosition(TEditPosition{10, 100}, API::FindEditView(API::LocateModule(B)), false); },
      [&] { API::ActiveSourceEditor(); },
      [&] { API::IsDebugging(); },
      [&] { API::WriteToolMessage(Dfm, "text", "VEXOSW IDE", 1, 1); },
      [&] { API::WriteTitleMessage("text"); },
      [&] { API::IDEMainMenu(); },
      [&] { API::FindFormEditor(API::ActiveModule()); },
      [&] { API::TopEditBuffer(); },
      [&] { API::OpenModuleCount(); },
  };
  int Raised = 0;
  for (const auto& Call : Calls) {
    try {
      Call();
    } catch (const EModelError&) {
      ++Raised;
    }
    EXPECT_EQ(Host->LiveReferences(), 0);
  }
  if (Host->Calls(Op) > Skip) {
    EXPECT_GT(Raised, 0) << Op;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, OTAFaults,
    ::testing::Combine(::testing::ValuesIn(TTestHost::Operations()), ::testing::Values(0, 1)),
    [](const ::testing::TestParamInfo<std::tuple<std::string, int32_t>>& I) {
      std::string N = std::get<0>(I.param) + "_" + std::to_string(std::get<1>(I.param));
      for (char& C : N)
        if (!isalnum(static_cast<unsigned char>(C))) C = '_';
      return N;
    });

// Each function on its own, in each of its branches: every call that it
// makes of every host operation is made to fail in turn, on a fresh model.
// The error reaches the caller and no reference is left behind.
TEST_F(OTA, EveryFailingHostCallReachesTheCallerWithNoReferenceLeft) {
  using TStep = std::function<void()>;
  const auto Open = [this](const char* Name) -> TStep {
    return [this, Name] { Host->OpenFile(Dir.Path(Name)); };
  };
  const struct {
    const char* Name;
    TStep Setup;
    TStep Call;
  } Cases[] = {
      {"open a form file, nothing open", [&] {},
       [&] { API::OpenFileInEditor(Dfm); }},
      {"open a form file of an open unit", Open("Unit1.pas"),
       [&] { API::OpenFileInEditor(Dfm); }},
      {"open an open unit", Open("Unit1.pas"), [&] { API::OpenFileInEditor(Pas); }},
      {"open another form kind of an open unit", Open("Unit1.pas"),
       [&] { API::OpenFileInEditor(Dir.Path("Unit1.xfm")); }},
      {"open an open form-only file", Open("Lonely.dfm"),
       [&] { API::OpenFileInEditor(Dir.Path("Lonely.dfm")); }},
      {"open a missing file", [&] {},
       [&] { API::OpenFileInEditor(Dir.Path("Missing.pas")); }},
      {"go to in the top view", Open("Unit1.pas"),
       [&] { API::GotoPosition(TEditPosition{10, 100}, nullptr, true); }},
      {"go to in a given view", Open("B.pas"),
       [&] {
         API::GotoPosition(TEditPosition{10, 100}, API::FindEditView(API::LocateModule(Dir.Path("B.pas"))),
                           false);
       }},
      {"active source editor by the top buffer", Open("B.pas"),
       [&] { API::ActiveSourceEditor(); }},
      {"active source editor behind the designer",
       [&] {
         Host->OpenFile(Dir.Path("B.pas"));
         Host->OpenFile(Dfm);
       },
       [&] { API::ActiveSourceEditor(); }},
      {"form editor of the active module", Open("Unit1.dfm"),
       [&] { API::FindFormEditor(API::ActiveModule()); }},
      {"is a form file open", Open("Unit1.pas"), [&] { API::IsFileOpen(Dfm); }},
      {"source of a form file whose unit is only open",
       [&] {
         Host->OpenFile(Pas);
         std::filesystem::remove(Pas);
       },
       [&] { API::ResolveSourceFile(Dfm); }},
      {"debugging", [&] { Host->SetProcessCount(1); }, [&] { API::IsDebugging(); }},
      {"tool message", [&] {},
       [&] { API::WriteToolMessage("f", "text", "VEXOSW IDE", 1, 1); }},
      {"title message", [&] {}, [&] { API::WriteTitleMessage("text"); }},
      {"main menu", [&] {}, [&] { API::IDEMainMenu(); }},
      {"top edit view", Open("B.pas"), [&] { API::TopEditView(); }},
      {"top edit buffer", Open("B.pas"), [&] { API::TopEditBuffer(); }},
  };
  const std::vector<std::string>& Ops = TTestHost::Operations();
  const auto Fresh = [&](const TStep& Setup) {
    Start(7);
    WriteUnit("Unit1");
    Dir.Write("B.pas");
    Dir.Write("Lonely.dfm", "object Form2: TForm2\nend\n");
    Setup();
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fresh(C.Setup);
    std::vector<int32_t> Made;
    for (const auto& Op : Ops) Made.push_back(-Host->Calls(Op));
    C.Call();
    for (size_t I = 0; I < Ops.size(); ++I) Made[I] += Host->Calls(Ops[I]);
    for (size_t I = 0; I < Ops.size(); ++I) {
      for (int32_t Skip = 0; Skip < Made[I]; ++Skip) {
        SCOPED_TRACE(Ops[I] + " call " + std::to_string(Skip + 1));
        Fresh(C.Setup);
        Host->RaiseOn(Ops[I], Skip);
        EXPECT_THROW(C.Call(), EModelError);
        EXPECT_EQ(Host->LiveReferences(), 0);
      }
    }
  }
}

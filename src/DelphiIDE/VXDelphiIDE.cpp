#include "VXDelphiIDE.h"

#include <algorithm>

#include "ActnList.h"
#include "VXAutoHider.h"
#include "VXBorlandWizard.h"
#include "VXDelphiInfo.h"
#include "VXIDEConfig.h"
#include "VXIDEMenus.h"
#include "VXIDENotifier.h"
#include "VXOTAAPI.h"
#include "VXWinUtils.h"

const char* const WizardCaption = "VEXO Software IDE Wizard";
const char* const WizardToolName = "VEXOSW IDE";

namespace {

// Flags of the error box: an OK button and the error icon.
constexpr int32_t EditErrorBoxFlags = 16;
constexpr int32_t OutcomeDebugging = 1;
constexpr int32_t OutcomeFailed = 2;

// Text with its first occurrence of Pattern replaced by By. Messages are
// data: nothing else in them is interpreted.
std::string ReplaceFirst(const std::string& Text, const std::string& Pattern,
                         const std::string& By) {
  const size_t At = Text.find(Pattern);
  if (At == std::string::npos) return Text;
  return Text.substr(0, At) + By + Text.substr(At + Pattern.size());
}

// The editor takes a signed 16-bit column; a column beyond that range goes
// to the nearest one the editor can show.
int16_t EditorColumn(int32_t Column) {
  return static_cast<int16_t>(std::clamp<int32_t>(Column, INT16_MIN, INT16_MAX));
}

}  // namespace

void TDelphiIDE::Create() {
  TBorlandIDE::Create();
  Assert(WizardInstance == nullptr);
  if (!IsSingleReference()) return;
  FHider = GetAutoHider(IDEVersion(), Config->GetBoolValue(ikAutoHide));
  BuildMenu();
}

void TDelphiIDE::BuildMenu() {
  FMenu = TVXSingleton::Construct<TIDEMenu>(this);
  FTopMenuItem = new TMenuItem(nullptr);
  FTopMenuItem->SetCaption(Config->GetValue(ikMenuCaption));
  FTopMenuItem->SetName("VXWIDEMenu");
  TMenuItem* First = AddMenuItem("Orvyn's 1st thing", scShift | 'X',
                                 MakeMethod<&TDelphiIDE::FirstThingClick>(this));
  FMenu->SetMenuBitmap(First, "VXWIDE_MENUOPTION1");
  TMenuItem* Second = AddMenuItem("Orvyn's 2nd thing", scCtrl | 'A',
                                  MakeMethod<&TDelphiIDE::SecondThingClick>(this));
  FMenu->SetMenuBitmap(Second, "VXWIDE_MENUOPTION2");
  FGotoMenuItem = AddMenuItem("Go to line 100 column 10", scShift | scCtrl | 'B',
                              MakeMethod<&TDelphiIDE::GotoLineClick>(this));
}

TMenuItem* TDelphiIDE::AddMenuItem(const char* Caption, TShortCut ShortCut,
                                   TNotifyEvent OnClick) {
  TMenuItem* Item = new TMenuItem(nullptr);
  Item->SetCaption(Caption);
  Item->SetShortCut(ShortCut);
  Item->OnClick = OnClick;
  FTopMenuItem->Add(Item);
  return Item;
}

void TDelphiIDE::Destroy() {
  if (IsSingleReference()) {
    FreeAndNil(FNotifier);
    ShowMenu(false);
    FreeAndNil(FTopMenuItem);
    FGotoMenuItem = nullptr;
    if (FMenu) {
      FMenu->Free();
      FMenu = nullptr;
    }
    FreeAndNil(FHider);
  }
  TBorlandIDE::Destroy();
}

bool TDelphiIDE::ConfigChanged(uint8_t Code, TObject* Sender) {
  const bool Result = TBorlandIDE::ConfigChanged(Code, Sender);
  if (Code == 0 || Code == 1) {
    FTopMenuItem->SetCaption(Config->GetValue(ikMenuCaption));
    FHider->SetEnabled(Config->GetBoolValue(ikAutoHide));
    ShowMenu(Config->GetBoolValue(ikShowMenu));
    FreeAndNil(FNotifier);
    if (Config->GetBoolValue(ikListenNotify)) {
      FNotifier = CreateIDENotifier(IDENotifierName, Application()->Handle());
      FNotifier->IDEVersion = IDEVersion();
      FNotifier->OnEditRequest = MakeMethod<&TDelphiIDE::EditRequest>(this);
    }
  }
  return Result;
}

void TDelphiIDE::ShowMenu(bool Show) {
  if (Show && !FMenuShown) {
    FMenu->InsertMenu(FTopMenuItem, "Window");
    FMenuShown = true;
  } else if (!Show && FMenuShown) {
    FMenu->RemoveMenu(FTopMenuItem);
    FMenuShown = false;
  }
}

void TDelphiIDE::EditRequest(const std::string& FileName, int32_t Line, int32_t Column) {
  if (TVXOTAAPI::IsDebugging() && (IsProjectFile(FileName) || IsPackageFile(FileName))) {
    ReportEditFailure(OutcomeDebugging, FileName, Line, Column);
  } else if (!TVXOTAAPI::OpenFileInEditor(FileName)) {
    ReportEditFailure(OutcomeFailed, FileName, Line, Column);
  } else {
    TVXOTAAPI::GotoPosition(TEditPosition{EditorColumn(Column), Line}, nullptr, true);
  }
}

void TDelphiIDE::ReportEditFailure(int32_t Outcome, const std::string& FileName, int32_t Line,
                                   int32_t Column) {
  ForceForegroundWindow(Application()->Handle());
  const std::string Message = IDEMessage(Outcome);
  const std::string Text = ReplaceFirst(Message, "%s", FileName);
  const std::string ToolText = ReplaceFirst(Message, " %s", "");
  AddToolMessage(FileName, ToolText, WizardToolName, Line, Column);
  Application()->MessageBox(Text, WizardCaption, EditErrorBoxFlags);
}

void TDelphiIDE::FirstThingClick(TObject* Sender) {
  Assert(Sender != nullptr, "No sender provided");
  AddMessage(std::string("** 1 ** ") + Sender->ClassName());
}

void TDelphiIDE::SecondThingClick(TObject* Sender) {
  Assert(Sender != nullptr, "No sender provided");
  if (TCustomAction* Action = dynamic_cast<TCustomAction*>(Sender)) {
    AddMessage(Action->Caption() + " " + IntToStr(Action->Tag()));
    return;
  }
  TMenuItem* Item = AsClass<TMenuItem>(Sender);
  AddMessage(Item->Caption() + " " + IntToStr(Item->Tag()));
}

void TDelphiIDE::GotoLineClick(TObject*) {
  TIntf<IOTASourceEditor> Editor = TVXOTAAPI::ActiveSourceEditor();
  if (!Editor || Editor->GetEditViewCount() <= 0) return;
  TIntf<IOTAEditView> View = Editor->GetEditView(0);
  if (!View) return;
  TVXOTAAPI::GotoPosition(TEditPosition{10, 100}, nullptr, true);
  View->MoveViewToCursor();
}

#include "VXOTAAPI.h"

#include <algorithm>

#include "Forms.h"
#include "SysUtils.h"
#include "VXDelphiInfo.h"
#include "VXUtils.h"
#include "VXWinUtils.h"

namespace {
int32_t HostVersion = 0;

TGUID ID(TOTAInterfaceRole Role) { return OTAInterfaceID(Role, HostVersion); }

template <typename T>
TIntf<T> CastRoot(TOTAInterfaceRole Role) {
  return CastIntf<T>(BorlandIDEServices, ID(Role));
}

void ProcessMessages() {
  if (Application) Application->ProcessMessages();
}
}  // namespace

int32_t VXHostVersion() { return HostVersion; }
void SetVXHostVersion(int32_t Version) { HostVersion = Version; }

TIntf<IOTAModuleServices> TVXOTAAPI::GetModuleServices() {
  TIntf<IOTAModuleServices> S = CastRoot<IOTAModuleServices>(irModuleServices);
  Assert(static_cast<bool>(S));
  return S;
}

TIntf<IOTAEditorServices> TVXOTAAPI::GetEditorServices() {
  TIntf<IOTAEditorServices> S = CastRoot<IOTAEditorServices>(irEditorServices);
  Assert(static_cast<bool>(S));
  return S;
}

void TVXOTAAPI::WriteTitleMessage(const std::string& Text) {
  if (auto S = CastRoot<IOTAMessageServices>(irMessageServices)) S->AddTitleMessage(Text);
}

void TVXOTAAPI::WriteToolMessage(const std::string& FileName, const std::string& Text,
                                 const std::string& Prefix, int32_t Line, int32_t Column) {
  if (auto S = CastRoot<IOTAMessageServices>(irMessageServices))
    S->AddToolMessage(FileName, Text, Prefix, Line, Column);
}

TMainMenu* TVXOTAAPI::IDEMainMenu() {
  auto S = CastRoot<INTAServices>(irMainMenuServices);
  return S ? S->GetMainMenu() : nullptr;
}

TIntf<IOTAModule> TVXOTAAPI::ActiveModule() { return GetModuleServices()->CurrentModule(); }

int32_t TVXOTAAPI::OpenModuleCount() { return GetModuleServices()->ModuleCount(); }

TIntf<IOTAModule> TVXOTAAPI::LocateModule(const std::string& FileName) {
  auto S = CastRoot<IOTAModuleServices>(irModuleServices);
  return S ? S->FindModule(FileName) : nullptr;
}

TIntf<IOTAEditor> TVXOTAAPI::ModuleEditorAt(const TIntf<IOTAModule>& Module, int32_t Index) {
  return Module ? Module->GetModuleFileEditor(Index) : nullptr;
}

TIntf<IOTASourceEditor> TVXOTAAPI::FindSourceEditor(const TIntf<IOTAModule>& Module,
                                                    const std::string& FileName) {
  if (!Module) return nullptr;
  const int32_t Count = Module->GetModuleFileCount();
  for (int32_t I = 0; I < Count; ++I) {
    TIntf<IOTAEditor> Editor = ModuleEditorAt(Module, I);
    auto Source = QueryIntf<IOTASourceEditor>(Editor.Get(), ID(irSourceEditor));
    if (Source && (FileName.empty() || TextEquals(Source->FileName(), FileName))) return Source;
  }
  return nullptr;
}

TIntf<IOTAFormEditor> TVXOTAAPI::FindFormEditor(const TIntf<IOTAModule>& Module) {
  if (!Module) return nullptr;
  const int32_t Count = Module->GetModuleFileCount();
  for (int32_t I = 0; I < Count; ++I) {
    TIntf<IOTAEditor> Editor = ModuleEditorAt(Module, I);
    if (auto Form = QueryIntf<IOTAFormEditor>(Editor.Get(), ID(irFormEditor))) return Form;
  }
  return nullptr;
}

TIntf<IOTAEditView> TVXOTAAPI::FindEditView(const TIntf<IOTAModule>& Module) {
  TIntf<IOTASourceEditor> Source = FindSourceEditor(Module, "");
  if (!Source) return nullptr;
  const int32_t Count = Source->GetEditViewCount();
  for (int32_t I = 0; I < Count; ++I) {
    TIntf<IOTAEditView> View = Source->GetEditView(I);
    if (auto EditView = QueryIntf<IOTAEditView>(View.Get(), ID(irEditView))) return EditView;
  }
  return nullptr;
}

TIntf<IOTAEditBuffer> TVXOTAAPI::TopEditBuffer() { return GetEditorServices()->TopBuffer(); }

TIntf<IOTAEditView> TVXOTAAPI::TopEditView() {
  if (OpenModuleCount() == 0) return nullptr;
  return GetEditorServices()->TopView();
}

TIntf<IOTASourceEditor> TVXOTAAPI::ActiveSourceEditor() {
  TIntf<IOTASourceEditor> Result;
  TIntf<IOTAEditBuffer> Buffer = TopEditBuffer();
  if (Buffer) {
    const std::string Name = Buffer->FileName();
    if (!Name.empty()) Result = FindSourceEditor(ActiveModule(), Name);
  }
  if (!Result) Result = FindSourceEditor(ActiveModule(), "");
  return Result;
}

bool TVXOTAAPI::IsFileOpen(const std::string& FileName) {
  auto S = CastRoot<IOTAModuleServices>(irModuleServices);
  if (!S) return false;
  TIntf<IOTAModule> Module = S->FindModule(FileName);
  if (!Module) return false;
  const int32_t Count = Module->GetModuleFileCount();
  for (int32_t I = 0; I < Count; ++I) {
    TIntf<IOTAEditor> Editor = Module->GetModuleFileEditor(I);
    if (Editor && TextEquals(Editor->FileName(), FileName)) return true;
  }
  return false;
}

bool TVXOTAAPI::SourceAvailable(const std::string& FileName) {
  return IsExistingFile(FileName) || IsFileOpen(FileName);
}

std::string TVXOTAAPI::ResolveSourceFile(const std::string& FileName) {
  if (IsFormFile(FileName)) {
    std::string Source = ChangeFileExt(FileName, UnitSourceExt);
    if (SourceAvailable(Source)) return Source;
  }
  return FileName;
}

bool TVXOTAAPI::OpenFileAction(const std::string& FileName) {
  auto S = CastRoot<IOTAActionServices>(irActionServices);
  return S ? S->OpenFile(FileName) : false;
}

bool TVXOTAAPI::OpenFileInEditor(const std::string& FileName) {
  const bool Form = IsFormFile(FileName);
  const std::string Source = ResolveSourceFile(FileName);
  TIntf<IOTAModule> Module = LocateModule(Source);
  bool Result = false;

  if (Module) {
    bool FormOnly = false;
    if (Module->GetModuleFileCount() == 1) {
      TIntf<IOTAEditor> First = ModuleEditorAt(Module, 0);
      FormOnly = First && IsFormFile(First->FileName());
    }
    if (Form && !FormOnly) {
      if (auto SourceEditor = FindSourceEditor(Module, Source)) SourceEditor->Show();
      if (auto View = FindEditView(Module)) {
        if (auto FormEditor = FindFormEditor(Module)) FormEditor->Show();
        View->MoveViewToCursor();
        Result = true;
      }
    } else if (!Form && FormOnly) {
      if (auto SourceEditor = FindSourceEditor(Module, "")) SourceEditor->Show();
      if (auto View = FindEditView(Module)) {
        View->MoveViewToCursor();
        Result = true;
      }
    } else {
      Result = true;
    }
  }

  if (!IsFileOpen(Source)) {
    Result = OpenFileAction(FileName);
    if (Result) Module = LocateModule(Source);
  }

  ProcessMessages();

  // Delphi 8 opens a form file without the final search for its editor.
  if (Result && !(HostVersion == 8 && Form)) {
    Result = false;
    if (Module) {
      const int32_t Count = Module->GetModuleFileCount();
      for (int32_t I = 0; I < Count; ++I) {
        TIntf<IOTAEditor> Editor = ModuleEditorAt(Module, I);
        if (Editor && TextEquals(Editor->FileName(), FileName)) {
          Editor->Show();
          Result = true;
          break;
        }
      }
    }
  }
  return Result;
}

void TVXOTAAPI::GotoPosition(const TEditPosition& Pos, const TIntf<IOTAEditView>& View,
                             bool Centre) {
  TIntf<IOTAEditView> V = View ? View : TopEditView();
  if (!V) return;

  const int32_t Line = Pos.Line;  // read out of the packed record
  TOTAEditPos Cursor;
  Cursor.Col = Pos.Column;
  Cursor.Line = Line < 1 ? 1 : Line;

  // Worked in 64 bits: a line near either end of the 32-bit range must not
  // wrap around when the half height is taken off or the 1 added.
  int64_t L = Line;
  if (Centre) L = L - V->GetViewSize().cy / 2 + 1;
  L = std::min<int64_t>(std::max<int64_t>(L, 1), INT32_MAX);
  TOTAEditPos Top;
  Top.Col = 1;
  Top.Line = static_cast<int32_t>(L);

  V->SetTopPos(Top);
  V->SetCursorPos(Cursor);
  ProcessMessages();
  V->Paint();
}

bool TVXOTAAPI::IsDebugging() {
  auto D = QueryIntf<IOTADebuggerServices>(BorlandIDEServices, ID(irDebuggerServices));
  return D && D->GetProcessCount() > 0;
}

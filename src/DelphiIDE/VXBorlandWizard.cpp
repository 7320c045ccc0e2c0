#include "VXBorlandWizard.h"

#include <memory>

#include "Forms.h"
#include "ToolsAPI.h"
#include "VXBorlandIDE.h"
#include "VXDelphiIDE.h"
#include "VXIDEConfig.h"
#include "VXPatterns.h"
#include "VXWinUtils.h"

TVXIDEConfig* Config = nullptr;
TVXIDEStringTranslation* Translation = nullptr;
TDelphiIDE* WizardInstance = nullptr;

namespace {
// No exception crosses a window procedure of the system: one that the
// plug-in's windows let out goes to the host application's exception
// handling. Without an application the dispatcher shows it itself.
void ShowWndProcError(void*, const std::exception& E) {
  Assert(::Application != nullptr);
  if (const auto* Error = dynamic_cast<const Exception*>(&E))
    ::Application->ShowException(*Error);
  else
    ::Application->ShowException(Exception(E.what()));
}
}  // namespace

void InstallWizard() {
  // The new settings and translation become the plug-in's only once it is
  // clear that no installation exists: a second entry call must leave the
  // first installation's objects in place.
  std::unique_ptr<TVXIDEConfig> NewConfig(new TVXIDEConfig());
  NewConfig->SetSaveOnDestroy(true);
  std::unique_ptr<TVXIDEStringTranslation> NewTranslation(new TVXIDEStringTranslation());
  NewTranslation->Reload();
  Assert(WizardInstance == nullptr, "TDelphiIDE already installed");
  Config = NewConfig.get();
  Translation = NewTranslation.get();
  try {
    WizardInstance = TVXSingleton::Construct<TDelphiIDE>();
  } catch (...) {
    Translation = nullptr;
    Config = nullptr;
    throw;
  }
  NewTranslation.release();
  NewConfig.release();
  SetWndProcErrorHandler(TWndProcErrorHandler(nullptr, &ShowWndProcError));
  WizardInstance->AttachObservers();
}

void UninstallWizard() {
  SetWndProcErrorHandler(TWndProcErrorHandler());
  if (WizardInstance) {
    TDelphiIDE* Wizard = WizardInstance;
    WizardInstance = nullptr;
    Wizard->Free();
  }
  FreeAndNil(Translation);
  FreeAndNil(Config);
}

void WizardTerminate() { UninstallWizard(); }

extern "C" bool VX_STDCALL INITWIZARD0001(IInterface* Services, TWizardRegisterProc,
                                          TWizardTerminateProc* Terminate) {
  if (!Services) return false;
  Assert(Services == BorlandIDEServices);
  InstallWizard();
  *Terminate = WizardTerminate;
  TIntf<IInterface> WizardServices = CastIntf<IInterface>(Services, IID_IOTAWizardServices);
  Assert(static_cast<bool>(WizardServices));
  return true;
}

// The singleton registry is not started here: it is made before every other
// static object of the module and destroyed after them, so that its report of
// leftover singletons comes last.
TWizardLibrary::TWizardLibrary(int32_t HostVersion) {
  InitWinUtils();
  InitializeIDEConfig();
  ResetModuleFileName(HInstance());
  TBorlandIDE::SetIDEVersion(HostVersion);
}

TWizardLibrary::~TWizardLibrary() {
  if (WizardInstance) UninstallWizard();
  FinalizeIDEConfig();
  FinalizeWinUtils();
}

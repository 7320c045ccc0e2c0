#include "VXBorlandWizard.h"

#include <memory>

#include "ToolsAPI.h"
#include "VXBorlandIDE.h"
#include "VXDelphiIDE.h"
#include "VXIDEConfig.h"
#include "VXPatterns.h"
#include "VXWinUtils.h"

TVXIDEConfig* Config = nullptr;
TVXIDEStringTranslation* Translation = nullptr;
TDelphiIDE* WizardInstance = nullptr;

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
  WizardInstance->AttachObservers();
}

void UninstallWizard() {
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

// The wizard library's entry point and lifetime: the export the host calls,
// the install and teardown of the plug-in's three long-lived objects, and the
// library's start-up and shut-down in their fixed order.
#pragma once

#include <cstdint>

#include "ToolsAPI.h"

class TVXIDEConfig;
class TVXIDEStringTranslation;
class TDelphiIDE;

// The plug-in's three long-lived objects, made by InstallWizard and freed by
// UninstallWizard; null outside an installation.
extern TVXIDEConfig* Config;
extern TVXIDEStringTranslation* Translation;
extern TDelphiIDE* WizardInstance;

#if defined(_WIN32)
#  define VX_WIZARD_EXPORT __declspec(dllexport)
#else
#  define VX_WIZARD_EXPORT __attribute__((visibility("default")))
#endif

// The entry point: installs the plug-in when Services is the host's services
// root and hands back the termination procedure; false for null Services.
extern "C" VX_WIZARD_EXPORT bool VX_STDCALL INITWIZARD0001(IInterface* Services,
                                                          TWizardRegisterProc RegisterProc,
                                                          TWizardTerminateProc* Terminate);

// The termination procedure handed to the host: runs UninstallWizard.
void WizardTerminate();
// Creates the settings object, the translation table and the wizard object,
// routes the errors of the module's window procedures to the host
// application's exception handling, and applies the settings.
void InstallWizard();
// Gives the window procedures' errors back to the dispatcher's own box, then
// frees the wizard object, the translation table and the settings object, in
// that order; references already null are skipped.
void UninstallWizard();

// The library's start-up and shut-down, driven from its main block: the
// constructor runs the units' start-up in dependency order and then sets the
// build's host version number; the destructor runs the teardown if the host
// never called the termination procedure, then the units' shut-down in the
// reverse order.
class TWizardLibrary {
 public:
  explicit TWizardLibrary(int32_t HostVersion);
  ~TWizardLibrary();
  TWizardLibrary(const TWizardLibrary&) = delete;
  TWizardLibrary& operator=(const TWizardLibrary&) = delete;
};

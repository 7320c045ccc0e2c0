#include "VXBorlandIDE.h"

#include "ToolsAPI.h"
#include "VXBorlandWizard.h"
#include "VXIDEConfig.h"
#include "VXOTAAPI.h"
#include "VXUtils.h"
#include "VXWinUtils.h"

const TGUID IID_IVXOTAMessageServices = {
    0xAAAAAAAA, 0xD1F7, 0x48A0, {0x8B, 0xB0, 0xF4, 0x9C, 0xF6, 0x0F, 0xB8, 0x15}};

namespace {
int32_t HostVersion = 0;
}  // namespace

void TBorlandIDE::SetIDEVersion(int32_t Version) {
  HostVersion = Version;
  SetVXHostVersion(Version);
}

void TBorlandIDE::Create() {
  TVXSingleton::Create();
  if (!IsSingleReference()) return;
  Assert(HostVersion > 0);
  Assert(BorlandIDEServices != nullptr);
  FApplication = ::Application;
  FIDEVersion = HostVersion;
  FMainMenu = TVXOTAAPI::IDEMainMenu();
  FIsExeModule = TextEquals(LowerFileExt(ModuleFileName()), ".exe");
  if (FIsExeModule) {
    FMessageServices = nullptr;
    FMessageServices = QueryIntf<IVXOTAMessageServices>(BorlandIDEServices,
                                                        IID_IVXOTAMessageServices);
  }
}

bool TBorlandIDE::ConfigChanged(uint8_t, TObject*) { return true; }

bool TBorlandIDE::TranslationChanged(uint8_t, TObject*) { return true; }

void TBorlandIDE::AttachObservers() {
  if (!IsSingleReference()) return;
  const TObserverCallback OnConfig = MakeMethod<&TBorlandIDE::ConfigChanged>(this);
  const TObserverCallback OnTranslation = MakeMethod<&TBorlandIDE::TranslationChanged>(this);
  try {
    Config->AddObserver(OnConfig);
    Translation->AddObserver(OnTranslation);
  } catch (...) {
    // A callback that raised has stayed attached: take both out again, or a
    // subject would call this object after the teardown had freed it.
    Translation->RemoveObserver(OnTranslation);
    Config->RemoveObserver(OnConfig);
    throw;
  }
  FObserversAttached = true;
}

void TBorlandIDE::Destroy() {
  if (IsSingleReference()) {
    if (FObserversAttached) {
      Translation->RemoveObserver(MakeMethod<&TBorlandIDE::TranslationChanged>(this));
      Config->RemoveObserver(MakeMethod<&TBorlandIDE::ConfigChanged>(this));
      FObserversAttached = false;
    }
    FMessageServices = nullptr;
  }
  TVXSingleton::Destroy();
}

void TBorlandIDE::AddMessage(const std::string& Text) {
  if (FMessageServices)
    FMessageServices->AddTitleMessage(Text);
  else
    TVXOTAAPI::WriteTitleMessage(Text);
}

void TBorlandIDE::AddToolMessage(const std::string& FileName, const std::string& Text,
                                 const std::string& Prefix, int32_t Line, int32_t Column) {
  if (FMessageServices)
    FMessageServices->AddToolMessage(FileName, Text, Prefix, Line, Column);
  else
    TVXOTAAPI::WriteToolMessage(FileName, Text, Prefix, Line, Column);
}

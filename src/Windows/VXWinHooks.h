// Owns one Windows hook of a fixed type for as long as it lives. The hook
// procedure is a plain function that finds its own context; it reads
// HookHandle to pass events on with CallNextHookEx.
#pragma once

#include <cstdint>

#include "System.h"
#include "WinApi.h"

class TStaticWndHook : public TObject {
  VX_CLASS(TStaticWndHook)
 public:
  // Stores the type (WH_MOUSE for a mouse hook); installs nothing.
  explicit TStaticWndHook(int32_t HookType);
  // Removes the hook, if any.
  ~TStaticWndHook() override;

  // Removes the installed hook and forgets it whatever the system says; true
  // when there was one and the system removed it.
  virtual bool Unhook();
  // Installs Proc for the calling thread (for all threads of the desktop when
  // AllThreads), with this module's instance; true when a hook is installed.
  // While one is installed, a new Proc is ignored.
  virtual bool Hook(HOOKPROC Proc, bool AllThreads);

  HHOOK HookHandle() const { return FHookHandle; }
  int32_t HookType() const { return FHookType; }

 private:
  HHOOK FHookHandle = nullptr;
  int32_t FHookType;
};

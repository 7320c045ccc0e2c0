#include "VXWinHooks.h"

#include "VXWinUtils.h"

TStaticWndHook::TStaticWndHook(int32_t HookType) : FHookType(HookType) {}

TStaticWndHook::~TStaticWndHook() { Unhook(); }

bool TStaticWndHook::Unhook() {
  if (FHookHandle == nullptr) return false;
  const BOOL Removed = UnhookWindowsHookEx(FHookHandle);
  FHookHandle = nullptr;
  return Removed != FALSE;
}

bool TStaticWndHook::Hook(HOOKPROC Proc, bool AllThreads) {
  if (FHookHandle == nullptr)
    FHookHandle = SetWindowsHookExA(FHookType, Proc, HInstance(),
                                    AllThreads ? 0 : GetCurrentThreadId());
  return FHookHandle != nullptr;
}

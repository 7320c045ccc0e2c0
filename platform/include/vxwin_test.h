// Test controls of the native Windows stand-in: faults to inject and effects
// to observe. Native build only (the win32 build runs on real Windows).
//
// Resources. A module (a plug-in library, a test program) registers its
// resources when it is loaded, with the bytes that a Win32 resource of that
// type holds: for RT_BITMAP a packed device-independent bitmap, that is a
// .bmp file without its 14-byte BITMAPFILEHEADER (BITMAPINFOHEADER, then the
// pixels). Its HMODULE is its HInstance() (VXWinUtils.h). FindResourceA,
// LoadResource, LockResource and SizeofResource then find it as on Windows:
//
//   HRSRC R = FindResourceA(HInstance(), "VXWIDE_MENUOPTION1", RT_BITMAP);
//   const void* Data = LockResource(LoadResource(HInstance(), R));
//   DWORD Size = SizeofResource(HInstance(), R);
//
// Names compare without regard to ASCII case, as Windows' do.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

#define VXWIN_TEST_API __attribute__((visibility("default")))

// Registers (or replaces) the resource Type/Name of Module; the bytes are
// copied. Type and Name may be strings or MAKEINTRESOURCEA numbers.
VXWIN_TEST_API void VXRegisterResource(HMODULE Module, LPCSTR Type, LPCSTR Name,
                                       const void* Data, DWORD Size);

// ---- Faults (each stays until changed; VXResetStandIn clears them all) ------
// RegisterClassA fails with this error code; 0 ends the fault.
VXWIN_TEST_API void VXFailClassRegistration(DWORD ErrorCode);
// CreateWindowExA fails with this error code; 0 ends the fault.
VXWIN_TEST_API void VXFailWindowCreation(DWORD ErrorCode);
// VirtualAlloc fails (ERROR_NOT_ENOUGH_MEMORY) while set.
VXWIN_TEST_API void VXFailVirtualAlloc(bool Fail);
// A hung window: SendMessageTimeoutA to it times out at once (ERROR_TIMEOUT)
// and delivers nothing; other calls reach it normally.
VXWIN_TEST_API void VXSetWindowHung(HWND Window, bool Hung);
// GetProcAddress finds no "GetLongPathNameA" in KERNEL32 while set.
VXWIN_TEST_API void VXSetNoGetLongPathName(bool Missing);
// Gives the file LongPath the short (8.3) form ShortPath: GetModuleFileNameA
// of a module loaded from LongPath answers ShortPath, GetLongPathNameA and
// FindFirstFileA of ShortPath answer LongPath and its file name.
VXWIN_TEST_API void VXSetShortName(const std::string& LongPath, const std::string& ShortPath);

// ---- Observers ------------------------------------------------------------
struct VXMessageBoxCall {
  HWND Owner;
  std::string Text;
  std::string Caption;
  UINT Type;
};
VXWIN_TEST_API std::vector<VXMessageBoxCall> VXMessageBoxes();
// What MessageBoxA answers from now on (IDOK after a reset).
VXWIN_TEST_API void VXSetMessageBoxAnswer(int Answer);

// Foreground events in their order: every successful SetForegroundWindow and
// every AttachThreadInput call.
struct VXForegroundEvent {
  enum TKind { SetForeground, Attach, Detach } Kind;
  HWND Window;       // SetForeground
  DWORD ThreadFrom;  // Attach, Detach
  DWORD ThreadTo;
};
VXWIN_TEST_API std::vector<VXForegroundEvent> VXForegroundEvents();
// Makes Window the foreground window without recording an event.
VXWIN_TEST_API void VXSetForegroundWindow(HWND Window);

// Hooks of type HookType installed for that thread (0: of all threads).
VXWIN_TEST_API int VXHookCount(int HookType, DWORD ThreadId);
// Delivers a mouse message (WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_LBUTTONDOWN ...)
// at screen point X, Y over Window through the WH_MOUSE hooks of the calling
// thread, then those of all threads, as the system does before it queues the
// message: each hook gets HC_ACTION, the message and a MOUSEHOOKSTRUCT.
// True when a hook swallowed it (answered non-zero).
VXWIN_TEST_API bool VXDeliverMouseMessage(UINT Msg, LONG X, LONG Y, HWND Window = nullptr,
                                          int HookCode = HC_ACTION);

// The one monitor: its bounds and work area. After a reset: 0, 0, 1280, 1024,
// work area 0, 0, 1280, 984 (a task bar of 40 pixels at the bottom).
VXWIN_TEST_API void VXSetMonitor(const RECT& Bounds, const RECT& WorkArea);

// Clears the faults and the observers and resets the answers and the monitor;
// windows, classes, hooks and resources stay.
VXWIN_TEST_API void VXResetStandIn();

// System utilities over the Windows API: this module's own instance and long
// file name, a file-existence test, sending only to windows that respond,
// forcing a window to the foreground, and an object's message method as a
// window procedure.
//
// All of it is module-wide state of the module that links this static
// library: every plug-in library and every program has its own copy.
#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "System.h"
#include "WinApi.h"

// The instance handle of the module this code is linked into (the plug-in
// library, or the program): its load base. Win32: the module's __ImageBase;
// natively: the base that dladdr reports for a symbol of the module.
HINSTANCE HInstance();

// The module's start-up steps for this unit: looks up "GetLongPathNameA" by
// name in KERNEL32 (null where the system lacks it) and fills the module
// name cache. The module's start-up calls it before anything else of this
// unit is used; tests call it to start again from a clean state.
void InitWinUtils();
// The module's shut-down steps for this unit: empties the module name cache
// and gives back every window-procedure entry block. By then no window may
// use an entry of this module any more (its notifiers are gone).
void FinalizeWinUtils();

// Full path of this module, in long form: GetModuleFileNameA of the module
// handle, made long with GetLongPathNameA, else with FindFirstFileA, else as
// given; the host program's path when the module's own cannot be had. Cached
// after the first call. Never fails.
std::string ModuleFileName();
// Makes Module the module handle for the moment, empties the cache and fills
// it again with that module's path, then restores the module handle.
void ResetModuleFileName(HMODULE Module);

// True for an existing file; false for a folder or a missing path.
bool IsExistingFile(const std::string& Path);

// Sends Msg only when Window answers a WM_NULL probe within 2000 ms
// (SMTO_BLOCK | SMTO_ABORTIFHUNG), and then waits for its answer at most
// SendMessageLimitMs (SMTO_ABORTIFHUNG): another process cannot hold the
// caller's thread up for good. 0 when either wait fails, else what the
// window's procedure returned.
constexpr UINT SendMessageLimitMs = 5000;
LRESULT SendMessageIfResponding(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// Brings Window to the foreground, attaching to the input of the current
// foreground window's thread for the moment when that is another thread.
// True when it is (or already was) the foreground window.
bool ForceForegroundWindow(HWND Window);

// The record handed to an object's message method. Result is 0 when the
// method is called; what it leaves there goes back to the system. In the
// win32 build all four fields are 32 bits; natively WParam, LParam and
// Result are 64 bits, as the system's own types are there.
#pragma pack(push, 1)
struct TWndMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};
#pragma pack(pop)
static_assert(sizeof(UINT) == 4, "message numbers are 32 bits");
static_assert(offsetof(TWndMessage, Msg) == 0, "Msg first");
static_assert(offsetof(TWndMessage, WParam) == 4, "WParam after Msg");
static_assert(offsetof(TWndMessage, LParam) == 4 + sizeof(WPARAM), "LParam after WParam");
static_assert(offsetof(TWndMessage, Result) == 4 + 2 * sizeof(WPARAM), "Result last");
static_assert(sizeof(TWndMessage) == 4 + 3 * sizeof(WPARAM), "no padding");

using TWndMethod = TMethod<void(TWndMessage&)>;

// A window procedure that hands every message to Method as a TWndMessage and
// returns its Result; the window handle is not passed on. Entries are machine
// code in blocks of 314, made read-execute once written; the bound method is
// kept in ordinary memory. A freed entry is handed out again before a new
// block is made; blocks are given back when the module shuts down
// (FinalizeWinUtils). EOutOfMemory when no new block can be had.
WNDPROC CreateObjectWndProc(TWndMethod Method);
// Gives an entry back for reuse; no window may call it any more. Asserts
// "Not a window procedure entry in use" for anything else.
void FreeObjectWndProc(WNDPROC Entry);
// The blocks of entries this module holds, each one page of code.
size_t ObjectWndProcBlockCount();

// Receives an exception that a message method let out of a window procedure
// entry; the entry then returns the message's Result as it stands. Unset, the
// exception is shown in a message box (caption: its class name) and the
// program goes on. The host side sets its own application's handling here.
using TWndProcErrorHandler = TMethod<void(const std::exception&)>;
void SetWndProcErrorHandler(TWndProcErrorHandler Handler);
TWndProcErrorHandler WndProcErrorHandler();

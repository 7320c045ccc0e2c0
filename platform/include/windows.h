// The Windows API of the native build: our own stand-in of the small part of
// user32, kernel32 and gdi32 that this system calls, with Win32's types,
// constants and semantics (written from the public Win32 documentation).
// Code includes it through "WinApi.h", exactly as the real header in the
// win32 build. Test controls (fault injection, observers) are in vxwin_test.h.
//
// Differences from Win32 that callers may meet:
// - Handles, WPARAM, LPARAM and LRESULT are 64 bits wide (x86-64 Linux).
// - A sent message is delivered on the sending thread, also to a window of
//   another thread (there is one process; no thread marshalling).
// - Paths are the host's: "/" separates folders; files have no short names
//   unless a test gives one (vxwin_test.h).
// - HMODULE is the load base of an ELF module (see dladdr); GetModuleFileNameA
//   gives its real path. "KERNEL32" and "USER32" are this library.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(VXWIN_BUILD)
#define VXWIN_API extern "C" __attribute__((visibility("default")))
#else
#define VXWIN_API extern "C"
#endif

// Calling conventions: x86-64 Linux has one.
#define WINAPI
#define CALLBACK
#define APIENTRY

// ---- Basic types -------------------------------------------------------------
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Distinct handle types, as with STRICT: one cannot be passed for another.
#define VXWIN_DECLARE_HANDLE(Name) \
  struct Name##__ {                \
    int unused;                    \
  };                               \
  typedef struct Name##__* Name
typedef void* HANDLE;
VXWIN_DECLARE_HANDLE(HWND);
VXWIN_DECLARE_HANDLE(HINSTANCE);
VXWIN_DECLARE_HANDLE(HHOOK);
VXWIN_DECLARE_HANDLE(HMONITOR);
VXWIN_DECLARE_HANDLE(HICON);
VXWIN_DECLARE_HANDLE(HBRUSH);
VXWIN_DECLARE_HANDLE(HMENU);
VXWIN_DECLARE_HANDLE(HRSRC);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
#undef VXWIN_DECLARE_HANDLE

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(CALLBACK* HOOKPROC)(int, WPARAM, LPARAM);
typedef INT_PTR(WINAPI* FARPROC)();

// Resource names and types: a string, or a number of 16 bits in the pointer.
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)

// ---- Records -----------------------------------------------------------------
typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;

typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA;

typedef struct tagCOPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  PVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct tagMOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
} MOUSEHOOKSTRUCT, *LPMOUSEHOOKSTRUCT;

typedef struct tagMONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

#define MAX_PATH 260
typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

// ---- Constants ---------------------------------------------------------------
// Error codes (GetLastError).
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_INVALID_ADDRESS 487
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_INVALID_HOOK_HANDLE 1404
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_INDEX 1413
#define ERROR_HOOK_NEEDS_HMOD 1428
#define ERROR_INVALID_HOOK_FILTER 1426
#define ERROR_TIMEOUT 1460
#define ERROR_MR_MID_NOT_FOUND 317

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_COPYDATA 0x004A
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCMOUSEMOVE 0x00A0
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400
#define WM_APP 0x8000

// Class and window styles.
#define CS_GLOBALCLASS 0x4000
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CHILD 0x40000000u
#define WS_CLIPSIBLINGS 0x04000000u

// Window data (GetWindowLongPtrA/SetWindowLongPtrA).
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_USERDATA GWLP_USERDATA

// SendMessageTimeoutA.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

// PeekMessageA.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Hooks.
#define WH_MOUSE 7
#define HC_ACTION 0
#define HTCLIENT 1

// Message boxes.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_TASKMODAL 0x00002000u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Monitors.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

// Files.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080

// FormatMessageA.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000

// Virtual memory.
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40

// ---- Errors ------------------------------------------------------------------
// The last error is the run-time layer's (GetLastOSError), so that both the
// file functions and these calls report through one per-thread code.
VXWIN_API DWORD WINAPI GetLastError(void);
VXWIN_API void WINAPI SetLastError(DWORD dwErrCode);
// FORMAT_MESSAGE_FROM_SYSTEM only; the text ends with ".\r\n" as Windows' do.
VXWIN_API DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId,
                                      DWORD dwLanguageId, LPSTR lpBuffer, DWORD nSize,
                                      void* Arguments);

// ---- Processes, threads, modules -------------------------------------------
VXWIN_API DWORD WINAPI GetCurrentProcessId(void);
VXWIN_API DWORD WINAPI GetCurrentThreadId(void);
// Null: the program; "KERNEL32", "USER32" (with or without ".DLL", any case):
// this library.
VXWIN_API HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
VXWIN_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
VXWIN_API DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
VXWIN_API DWORD WINAPI GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath,
                                        DWORD cchBuffer);
// Exact names only (no wildcards).
VXWIN_API HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
VXWIN_API BOOL WINAPI FindClose(HANDLE hFindFile);
VXWIN_API DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);

// Resources: what a module registered (vxwin_test.h, VXRegisterResource).
VXWIN_API HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
VXWIN_API HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
VXWIN_API LPVOID WINAPI LockResource(HGLOBAL hResData);
VXWIN_API DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// ---- Virtual memory ----------------------------------------------------------
VXWIN_API LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType,
                                     DWORD flProtect);
VXWIN_API BOOL WINAPI VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect,
                                     PDWORD lpflOldProtect);
VXWIN_API BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
VXWIN_API BOOL WINAPI FlushInstructionCache(HANDLE hProcess, LPCVOID lpBaseAddress, SIZE_T dwSize);
VXWIN_API HANDLE WINAPI GetCurrentProcess(void);

// ---- Window classes and windows ----------------------------------------------
VXWIN_API ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
VXWIN_API BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName,
                                    LPWNDCLASSA lpWndClass);
VXWIN_API BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
VXWIN_API HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                      DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                      HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                      LPVOID lpParam);
// Fails (ERROR_ACCESS_DENIED) for a window of another thread, as in Win32.
VXWIN_API BOOL WINAPI DestroyWindow(HWND hWnd);
VXWIN_API BOOL WINAPI IsWindow(HWND hWnd);
VXWIN_API HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
VXWIN_API HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpClassName,
                                    LPCSTR lpWindowName);
VXWIN_API LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
VXWIN_API LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
VXWIN_API DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
// Answers WM_NCCREATE, WM_QUERYOPEN, WM_QUERYENDSESSION with TRUE and keeps the
// window text (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH); 0 for the rest.
VXWIN_API LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VXWIN_API LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg,
                                         WPARAM wParam, LPARAM lParam);

// ---- Messages ----------------------------------------------------------------
VXWIN_API LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VXWIN_API LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                                             UINT fuFlags, UINT uTimeout, PDWORD_PTR lpdwResult);
// Posted messages wait in the queue of the window's thread.
VXWIN_API BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
VXWIN_API BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                   UINT wRemoveMsg);
VXWIN_API BOOL WINAPI TranslateMessage(const MSG* lpMsg);
// Posts WM_QUIT with the exit code to the calling thread.
VXWIN_API void WINAPI PostQuitMessage(int nExitCode);
VXWIN_API LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);

// ---- Foreground and input ----------------------------------------------------
VXWIN_API HWND WINAPI GetForegroundWindow(void);
VXWIN_API BOOL WINAPI SetForegroundWindow(HWND hWnd);
VXWIN_API BOOL WINAPI AttachThreadInput(DWORD idAttach, DWORD idAttachTo, BOOL fAttach);

// ---- Hooks (thread-local, or of all threads with thread id 0) ---------------
VXWIN_API HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod,
                                         DWORD dwThreadId);
VXWIN_API BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk);
VXWIN_API LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// ---- Message boxes and monitors ------------------------------------------------
// Recorded, never shown; answers what vxwin_test.h sets (IDOK by default).
VXWIN_API int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// One monitor, whose bounds and work area tests can set.
VXWIN_API HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags);
VXWIN_API HMONITOR WINAPI MonitorFromRect(const RECT* lprc, DWORD dwFlags);
VXWIN_API BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);

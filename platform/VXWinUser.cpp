// user32's share of the stand-in: window classes and windows, messages, the
// foreground window, hooks, message boxes and the monitor.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "VXWinState.h"

using vxwin::Lock;
using vxwin::SameName;

namespace {
using TGuard = std::lock_guard<std::recursive_mutex>;

struct TClass {
  std::string Name;
  ATOM Atom;
  WNDCLASSA Info;  // lpszClassName points at Name
  int Windows = 0;
};

struct TWindow {
  HWND Handle;
  TClass* Class;
  std::string Text;
  DWORD Style, ExStyle;
  WNDPROC Proc;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HINSTANCE Instance;
  HWND Parent;
  DWORD Thread;
  bool Hung = false;
  bool Destroying = false;
};

struct THook {
  HHOOK Handle;
  int Type;
  HOOKPROC Proc;
  DWORD Thread;  // 0: all threads
};

std::vector<std::unique_ptr<TClass>> Classes;
std::map<HWND, std::unique_ptr<TWindow>> Windows;
std::vector<HWND> CreationOrder;
uintptr_t NextWindow = 0x10010;
ATOM NextAtom = 0xC000;
std::map<DWORD, std::deque<MSG>> Queues;  // posted messages per thread
std::vector<THook> Hooks;                 // in installation order
uintptr_t NextHook = 0x20000;
HWND Foreground = nullptr;

// Test state.
DWORD ClassFault = 0, WindowFault = 0;
std::vector<VXMessageBoxCall> Boxes;
int BoxAnswer = IDOK;
std::vector<VXForegroundEvent> ForegroundLog;
const RECT DefaultBounds{0, 0, 1280, 1024}, DefaultWork{0, 0, 1280, 984};
RECT MonitorBounds = DefaultBounds, MonitorWork = DefaultWork;
const HMONITOR PrimaryMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

// The chain of hooks being called on this thread and the position of the
// running hook, for CallNextHookEx (which, as since Windows NT, ignores its
// handle argument).
thread_local const std::vector<THook>* CurrentChain = nullptr;
thread_local size_t CurrentIndex = 0;

TWindow* Find(HWND H) {
  auto It = Windows.find(H);
  return It == Windows.end() ? nullptr : It->second.get();
}

TWindow* FindOrFail(HWND H) {
  TWindow* W = Find(H);
  if (!W) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return W;
}

bool ClassNameIs(const TClass& C, LPCSTR Name) {
  if (IS_INTRESOURCE(Name)) return C.Atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(Name));
  return SameName(C.Name.c_str(), Name);
}

// As Windows looks a class up: a local class of the instance, then a global one.
TClass* LookUpClass(HINSTANCE Instance, LPCSTR Name) {
  for (auto& C : Classes)
    if ((C->Info.style & CS_GLOBALCLASS) == 0 && C->Info.hInstance == Instance &&
        ClassNameIs(*C, Name))
      return C.get();
  for (auto& C : Classes)
    if ((C->Info.style & CS_GLOBALCLASS) != 0 && ClassNameIs(*C, Name)) return C.get();
  return nullptr;
}

// The procedure of a window, read under the lock; null for no window.
WNDPROC ProcOf(HWND H) {
  TGuard G(Lock());
  TWindow* W = FindOrFail(H);
  return W ? W->Proc : nullptr;
}

void RemoveWindow(HWND H) {
  TGuard G(Lock());
  TWindow* W = Find(H);
  if (!W) return;
  W->Class->Windows--;
  if (Foreground == H) Foreground = nullptr;
  for (auto& Q : Queues)
    for (auto It = Q.second.begin(); It != Q.second.end();)
      It = It->hwnd == H ? Q.second.erase(It) : It + 1;
  CreationOrder.erase(std::find(CreationOrder.begin(), CreationOrder.end(), H));
  Windows.erase(H);
}

// Calls the chain from position Index; 0 past its end.
LRESULT CallChain(const std::vector<THook>& Chain, size_t Index, int Code, WPARAM WParam,
                  LPARAM LParam) {
  for (; Index < Chain.size(); ++Index) {
    bool Installed = false;
    {
      TGuard G(Lock());
      for (const THook& H : Hooks) Installed = Installed || H.Handle == Chain[Index].Handle;
    }
    if (!Installed) continue;  // removed while the chain runs
    const std::vector<THook>* SavedChain = CurrentChain;
    const size_t SavedIndex = CurrentIndex;
    CurrentChain = &Chain;
    CurrentIndex = Index;
    LRESULT R = Chain[Index].Proc(Code, WParam, LParam);
    CurrentChain = SavedChain;
    CurrentIndex = SavedIndex;
    return R;
  }
  return 0;
}
}  // namespace

void vxwin::ResetUser() {
  TGuard G(Lock());
  ClassFault = WindowFault = 0;
  Boxes.clear();
  BoxAnswer = IDOK;
  ForegroundLog.clear();
  MonitorBounds = DefaultBounds;
  MonitorWork = DefaultWork;
  for (auto& W : Windows) W.second->Hung = false;
}

// ---- Window classes ------------------------------------------------------------
ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(lpWndClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TGuard G(Lock());
  if (ClassFault != 0) {
    SetLastError(ClassFault);
    return 0;
  }
  const bool Global = (lpWndClass->style & CS_GLOBALCLASS) != 0;
  for (auto& C : Classes) {
    const bool OtherGlobal = (C->Info.style & CS_GLOBALCLASS) != 0;
    if (ClassNameIs(*C, lpWndClass->lpszClassName) &&
        (Global ? OtherGlobal : !OtherGlobal && C->Info.hInstance == lpWndClass->hInstance)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto C = std::make_unique<TClass>();
  C->Name = lpWndClass->lpszClassName;
  C->Atom = NextAtom++;
  C->Info = *lpWndClass;
  C->Info.lpszClassName = C->Name.c_str();
  C->Info.lpszMenuName = nullptr;
  ATOM A = C->Atom;
  Classes.push_back(std::move(C));
  return A;
}

BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  TGuard G(Lock());
  TClass* C = lpClassName ? LookUpClass(hInstance, lpClassName) : nullptr;
  if (!C || !lpWndClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpWndClass = C->Info;
  return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  TGuard G(Lock());
  for (auto It = Classes.begin(); lpClassName && It != Classes.end(); ++It) {
    if (!ClassNameIs(**It, lpClassName) || (*It)->Info.hInstance != hInstance) continue;
    if ((*It)->Windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    Classes.erase(It);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// ---- Windows ---------------------------------------------------------------------
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                            HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  HWND H;
  CREATESTRUCTA Create{};
  {
    TGuard G(Lock());
    if (WindowFault != 0) {
      SetLastError(WindowFault);
      return nullptr;
    }
    TClass* C = lpClassName ? LookUpClass(hInstance, lpClassName) : nullptr;
    if (!C) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (hWndParent && !Find(hWndParent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    H = reinterpret_cast<HWND>(NextWindow);
    NextWindow += 4;
    auto W = std::make_unique<TWindow>();
    W->Handle = H;
    W->Class = C;
    W->Text = lpWindowName ? lpWindowName : "";
    W->Style = dwStyle;
    W->ExStyle = dwExStyle;
    W->Proc = C->Info.lpfnWndProc;
    W->Instance = hInstance;
    W->Parent = hWndParent;
    W->Thread = GetCurrentThreadId();
    C->Windows++;
    Windows[H] = std::move(W);
    CreationOrder.push_back(H);
    Create = CREATESTRUCTA{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                           static_cast<LONG>(dwStyle), lpWindowName, C->Name.c_str(), dwExStyle};
  }
  LPARAM CreateParam = reinterpret_cast<LPARAM>(&Create);
  if (!SendMessageA(H, WM_NCCREATE, 0, CreateParam)) {
    SendMessageA(H, WM_NCDESTROY, 0, 0);
    RemoveWindow(H);
    return nullptr;
  }
  if (SendMessageA(H, WM_CREATE, 0, CreateParam) == -1) {
    DestroyWindow(H);
    return nullptr;
  }
  return H;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  std::vector<HWND> Children;
  {
    TGuard G(Lock());
    TWindow* W = FindOrFail(hWnd);
    if (!W) return FALSE;
    if (W->Thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (W->Destroying) return TRUE;
    W->Destroying = true;
    for (auto& Other : Windows)
      if (Other.second->Parent == hWnd) Children.push_back(Other.first);
  }
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  for (HWND C : Children) DestroyWindow(C);
  SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
  RemoveWindow(hWnd);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
  TGuard G(Lock());
  return Find(hWnd) != nullptr;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  return FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName);
}

// Top-level windows only (a parent is refused), the newest first.
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpClassName,
                          LPCSTR lpWindowName) {
  TGuard G(Lock());
  if (hWndParent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto It = CreationOrder.rbegin();
  if (hWndChildAfter) {
    It = std::find(CreationOrder.rbegin(), CreationOrder.rend(), hWndChildAfter);
    if (It == CreationOrder.rend()) return nullptr;
    ++It;
  }
  for (; It != CreationOrder.rend(); ++It) {
    TWindow* W = Find(*It);
    if (W->Parent) continue;
    if (lpClassName && !ClassNameIs(*W->Class, lpClassName)) continue;
    if (lpWindowName && !SameName(W->Text.c_str(), lpWindowName)) continue;
    return W->Handle;
  }
  return nullptr;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  TGuard G(Lock());
  TWindow* W = FindOrFail(hWnd);
  if (!W) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(W->Proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(W->Instance);
    case GWLP_ID: return W->Id;
    case GWL_STYLE: return static_cast<LONG>(W->Style);
    case GWL_EXSTYLE: return static_cast<LONG>(W->ExStyle);
    case GWLP_USERDATA: return W->UserData;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  TGuard G(Lock());
  TWindow* W = FindOrFail(hWnd);
  if (!W) return 0;
  LONG_PTR Old;
  switch (nIndex) {
    case GWLP_WNDPROC:
      Old = reinterpret_cast<LONG_PTR>(W->Proc);
      W->Proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return Old;
    case GWLP_HINSTANCE:
      Old = reinterpret_cast<LONG_PTR>(W->Instance);
      W->Instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return Old;
    case GWLP_ID: Old = W->Id; W->Id = dwNewLong; return Old;
    case GWL_STYLE:
      Old = static_cast<LONG>(W->Style);
      W->Style = static_cast<DWORD>(dwNewLong);
      return Old;
    case GWL_EXSTYLE:
      Old = static_cast<LONG>(W->ExStyle);
      W->ExStyle = static_cast<DWORD>(dwNewLong);
      return Old;
    case GWLP_USERDATA: Old = W->UserData; W->UserData = dwNewLong; return Old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  TGuard G(Lock());
  TWindow* W = FindOrFail(hWnd);
  if (!W) return 0;
  if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
  return W->Thread;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE:
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      TGuard G(Lock());
      TWindow* W = FindOrFail(hWnd);
      if (!W) return 0;
      if (Msg == WM_SETTEXT) {
        W->Text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
      }
      if (Msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(W->Text.size());
      if (wParam == 0 || lParam == 0) return 0;
      size_t N = std::min<size_t>(W->Text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), W->Text.data(), N);
      reinterpret_cast<char*>(lParam)[N] = 0;
      return static_cast<LRESULT>(N);
    }
  }
  return 0;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

// ---- Messages ------------------------------------------------------------------
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC P = ProcOf(hWnd);
  return P ? P(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT, PDWORD_PTR lpdwResult) {
  WNDPROC P;
  {
    TGuard G(Lock());
    TWindow* W = FindOrFail(hWnd);
    if (!W) return 0;
    if (W->Hung) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
    P = W->Proc;
  }
  LRESULT R = P ? P(hWnd, Msg, wParam, lParam) : 0;
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(R);
  return 1;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TGuard G(Lock());
  DWORD Thread = GetCurrentThreadId();
  if (hWnd) {
    TWindow* W = FindOrFail(hWnd);
    if (!W) return FALSE;
    Thread = W->Thread;
  }
  Queues[Thread].push_back(MSG{hWnd, Msg, wParam, lParam, 0, POINT{0, 0}});
  return TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  TGuard G(Lock());
  auto& Q = Queues[GetCurrentThreadId()];
  for (auto It = Q.begin(); It != Q.end(); ++It) {
    if (hWnd && It->hwnd != hWnd) continue;
    if ((wMsgFilterMin || wMsgFilterMax) &&
        (It->message < wMsgFilterMin || It->message > wMsgFilterMax))
      continue;
    *lpMsg = *It;
    if (wRemoveMsg & PM_REMOVE) Q.erase(It);
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

void WINAPI PostQuitMessage(int nExitCode) {
  TGuard G(Lock());
  Queues[GetCurrentThreadId()].push_back(
      MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, 0, POINT{0, 0}});
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// ---- Foreground ------------------------------------------------------------------
HWND WINAPI GetForegroundWindow(void) {
  TGuard G(Lock());
  return Foreground;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  TGuard G(Lock());
  if (!Find(hWnd)) return FALSE;
  Foreground = hWnd;
  ForegroundLog.push_back(VXForegroundEvent{VXForegroundEvent::SetForeground, hWnd, 0, 0});
  return TRUE;
}

BOOL WINAPI AttachThreadInput(DWORD idAttach, DWORD idAttachTo, BOOL fAttach) {
  TGuard G(Lock());
  if (idAttach == 0 || idAttachTo == 0 || idAttach == idAttachTo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ForegroundLog.push_back(VXForegroundEvent{
      fAttach ? VXForegroundEvent::Attach : VXForegroundEvent::Detach, nullptr, idAttach,
      idAttachTo});
  return TRUE;
}

// ---- Hooks ---------------------------------------------------------------------
HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  if (idHook < -1 || idHook > 14) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (lpfn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwThreadId == 0 && hmod == nullptr) {
    SetLastError(ERROR_HOOK_NEEDS_HMOD);
    return nullptr;
  }
  TGuard G(Lock());
  HHOOK H = reinterpret_cast<HHOOK>(NextHook);
  NextHook += 4;
  Hooks.push_back(THook{H, idHook, lpfn, dwThreadId});
  return H;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
  TGuard G(Lock());
  for (auto It = Hooks.begin(); It != Hooks.end(); ++It) {
    if (It->Handle == hhk) {
      Hooks.erase(It);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT WINAPI CallNextHookEx(HHOOK, int nCode, WPARAM wParam, LPARAM lParam) {
  if (!CurrentChain) return 0;
  return CallChain(*CurrentChain, CurrentIndex + 1, nCode, wParam, lParam);
}

int VXHookCount(int HookType, DWORD ThreadId) {
  TGuard G(Lock());
  int N = 0;
  for (const THook& H : Hooks) N += H.Type == HookType && H.Thread == ThreadId;
  return N;
}

bool VXDeliverMouseMessage(UINT Msg, LONG X, LONG Y, HWND Window, int HookCode) {
  std::vector<THook> Chain;
  {
    TGuard G(Lock());
    const DWORD Self = GetCurrentThreadId();
    for (DWORD Thread : {Self, DWORD(0)})
      for (auto It = Hooks.rbegin(); It != Hooks.rend(); ++It)
        if (It->Type == WH_MOUSE && It->Thread == Thread) Chain.push_back(*It);
  }
  MOUSEHOOKSTRUCT Info{POINT{X, Y}, Window, HTCLIENT, 0};
  return CallChain(Chain, 0, HookCode, Msg, reinterpret_cast<LPARAM>(&Info)) != 0;
}

// ---- Message boxes and the monitor ----------------------------------------------
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  TGuard G(Lock());
  Boxes.push_back(
      VXMessageBoxCall{hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType});
  return BoxAnswer;
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  if (!IsWindow(hwnd) && dwFlags == MONITOR_DEFAULTTONULL) return nullptr;
  return PrimaryMonitor;
}

// Every rectangle is nearest to the one monitor; MONITOR_DEFAULTTONULL finds
// it only for a rectangle that meets it.
HMONITOR WINAPI MonitorFromRect(const RECT* lprc, DWORD dwFlags) {
  if (lprc == nullptr) return nullptr;
  if (dwFlags == MONITOR_DEFAULTTONULL) {
    TGuard G(Lock());
    const RECT& M = MonitorBounds;
    if (lprc->right <= M.left || lprc->left >= M.right || lprc->bottom <= M.top ||
        lprc->top >= M.bottom)
      return nullptr;
  }
  return PrimaryMonitor;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (hMonitor != PrimaryMonitor || lpmi == nullptr || lpmi->cbSize != sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TGuard G(Lock());
  lpmi->rcMonitor = MonitorBounds;
  lpmi->rcWork = MonitorWork;
  lpmi->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

// ---- Test controls ---------------------------------------------------------------
void VXFailClassRegistration(DWORD ErrorCode) {
  TGuard G(Lock());
  ClassFault = ErrorCode;
}

void VXFailWindowCreation(DWORD ErrorCode) {
  TGuard G(Lock());
  WindowFault = ErrorCode;
}

void VXSetWindowHung(HWND Window, bool Hung) {
  TGuard G(Lock());
  if (TWindow* W = Find(Window)) W->Hung = Hung;
}

std::vector<VXMessageBoxCall> VXMessageBoxes() {
  TGuard G(Lock());
  return Boxes;
}

void VXSetMessageBoxAnswer(int Answer) {
  TGuard G(Lock());
  BoxAnswer = Answer;
}

std::vector<VXForegroundEvent> VXForegroundEvents() {
  TGuard G(Lock());
  return ForegroundLog;
}

void VXSetForegroundWindow(HWND Window) {
  TGuard G(Lock());
  Foreground = Window;
}

void VXSetMonitor(const RECT& Bounds, const RECT& WorkArea) {
  TGuard G(Lock());
  MonitorBounds = Bounds;
  MonitorWork = WorkArea;
}

// What the auto-hide tests share: the work area the forms stretch over, the
// delivery of mouse messages through the thread's mouse hooks, and the
// watching of events and errors.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"
#include "VXAutoHider.h"
#include "WinApi.h"
#ifndef _WIN32
#include "vxwin_test.h"
#endif

// Natively the stand-in's one monitor gets task bars on the left and at the
// top, so that its work area differs from every form's bounds; under Wine
// the screen's own work area is used as it is.
inline void PrepareMonitor() {
#ifndef _WIN32
  VXResetStandIn();
  RECT Bounds{0, 0, 1600, 1200};
  RECT Work{60, 20, 1600, 1160};
  VXSetMonitor(Bounds, Work);
#endif
}

// The work area of the monitor that holds the forms.
inline TRect MonitorWorkArea() {
  MONITORINFO Info{};
  Info.cbSize = sizeof(Info);
  GetMonitorInfoA(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &Info);
  return Rect(Info.rcWork.left, Info.rcWork.top, Info.rcWork.right, Info.rcWork.bottom);
}

// Hands a mouse message at screen point X, Y to the thread's mouse hooks as
// the system does before it queues the message (HC_ACTION unless told
// otherwise). Natively the stand-in runs the installed hook chain; on
// Windows the auto-hider's hook procedure is called the same way (real
// pointer motion is tested separately). True when the chain answered
// non-zero.
inline bool DeliverMouse(UINT Msg, LONG X, LONG Y, int Code = HC_ACTION) {
#ifdef _WIN32
  MOUSEHOOKSTRUCT Info{};
  Info.pt.x = X;
  Info.pt.y = Y;
  return MouseHookProc(Code, Msg, reinterpret_cast<LPARAM>(&Info)) != 0;
#else
  return VXDeliverMouseMessage(Msg, X, Y, nullptr, Code);
#endif
}

inline void MoveMouse(LONG X, LONG Y) { DeliverMouse(WM_MOUSEMOVE, X, Y); }

// The error Fn raises, as "ClassName: message", or "no error".
template <typename F>
std::string ErrorOf(F&& Fn) {
  try {
    Fn();
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.Message();
  }
  return "no error";
}

// The senders of a notify event (a form's OnShow, OnDestroy ...), in order.
struct TEventWatch {
  std::vector<TObject*> Senders;
  void Happened(TObject* Sender) { Senders.push_back(Sender); }
  TNotifyEvent Handler() { return MakeMethod<&TEventWatch::Happened>(this); }
};

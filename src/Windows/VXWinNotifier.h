// A hidden window through which other processes reach this one with window
// messages: found by its class name, it hands every WM_COPYDATA to an
// overridable hook and answers the WM_USER handshake with this process's id.
#pragma once

#include <cstdint>
#include <string>

#include "System.h"
#include "VXWinUtils.h"
#include "WinApi.h"

using TCopyDataEvent = TMethod<void(COPYDATASTRUCT&)>;

class TWinNotifier : public TObject {
  VX_CLASS(TWinNotifier)
 public:
  // The window's class name is this prefix followed by the notifier's name.
  static constexpr const char ClassNamePrefix[] = "VEXOSW.WinNotifier.";
  // The window's user-data word (GWL_USERDATA), by which others recognise it.
  static constexpr LONG_PTR UserDataMarker = 420673591;  // 0x1912F837

  // Registers the class (or finds it) and makes the hidden window bound to
  // WndProc. Name has at least 4 characters (else EAssertionFailed
  // "Assertion failure"). A class or window that cannot be made is reported
  // in a message box (ReportLastError); the notifier then has no window.
  explicit TWinNotifier(const std::string& Name);
  // Destroys the window and unregisters the class (which fails, harmlessly,
  // while another window of the class exists). The window's procedure is
  // put back to the default one first, so no message can reach the freed
  // object even if the window outlives it; the object's entry is then given
  // back for reuse.
  ~TWinNotifier() override;

  // Called once per WM_COPYDATA with CopyData filled and Handled false;
  // decides Handled, the message's result. Here: calls OnCopyData if
  // assigned (Handled stays false), else sets Handled.
  virtual void DoCopyData();
  // The window's message method: WM_COPYDATA, the WM_USER handshake, and the
  // default window procedure for everything else.
  virtual void WndProc(TWndMessage& Message);

  // Shows the calling thread's last system error in a message box without
  // owner, captioned with this object's class name, with an OK button.
  void ReportLastError();

  const COPYDATASTRUCT& CopyData() const { return FCopyData; }
  const std::string& NotifierName() const { return FNotifierName; }
  bool Handled() const { return FHandled; }
  DWORD ProcessId() const { return FProcessId; }
  const std::string& WindowClassName() const { return FWindowClassName; }
  // Null when the window could not be made.
  HWND Handle() const { return FHandle; }

  // Not assigned anywhere in this system.
  TCopyDataEvent OnCopyData;

 protected:
  // For descendants: OwnClassName (their StaticClassName()) captions the
  // reports made while the window is made, before the object is complete.
  TWinNotifier(const std::string& Name, const char* OwnClassName);

  COPYDATASTRUCT FCopyData{};
  std::string FNotifierName;
  bool FHandled = false;

 private:
  void ReportLastErrorAs(const char* Caption);

  DWORD FProcessId = 0;
  std::string FWindowClassName;
  HWND FHandle = nullptr;
  WNDPROC FEntry = nullptr;
};

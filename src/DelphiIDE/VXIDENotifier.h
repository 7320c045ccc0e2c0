// The edit-request listener: a notifier window that other programs send
// 280-byte edit requests to. It checks each request, filters it by host
// version, brings the IDE forward when asked and hands file name, line and
// column to its OnEditRequest handler.
#pragma once

#include <cstdint>
#include <string>

#include "VXIDENotifyRec.h"
#include "VXWinNotifier.h"
#include "WinApi.h"

// Handler of an accepted edit request: file name, line, column.
using TEditRequestEvent = TMethod<void(const std::string& FileName, int32_t Line, int32_t Column)>;

class TIDENotifier : public TWinNotifier {
  VX_CLASS(TIDENotifier)
 public:
  explicit TIDENotifier(const std::string& Name);

  // Brings ForegroundWindow to the foreground, when there is one.
  void BringToFront();

  HWND ForegroundWindow = nullptr;
  // A request buffer in the form in which a request travels; SendData points
  // at it.
  TIDENotifyRec Request;
  // The host version this listener answers for; 0 until the owner sets it.
  int32_t IDEVersion = 0;
  COPYDATASTRUCT SendData;
  TEditRequestEvent OnEditRequest;

 protected:
  void DoCopyData() override;

 private:
  void RunEditRequest(const std::string& FileName, int32_t Line, int32_t Column);
};

// A new listener named Name that brings ForegroundWindow forward on request;
// owned by the caller.
TIDENotifier* CreateIDENotifier(const std::string& Name, HWND ForegroundWindow);

#include "VXIDENotifier.h"

#include <cstring>

#include "Forms.h"
#include "VXWinUtils.h"

TIDENotifier::TIDENotifier(const std::string& Name) : TWinNotifier(Name, StaticClassName()) {
  std::memset(&Request, 0, sizeof Request);
  SendData.dwData = 0;
  SendData.cbData = IDENotifyRecSize;
  SendData.lpData = &Request;
}

void TIDENotifier::BringToFront() {
  if (ForegroundWindow) ForceForegroundWindow(ForegroundWindow);
}

void TIDENotifier::DoCopyData() {
  TWinNotifier::DoCopyData();
  FHandled = false;
  if (FCopyData.cbData != IDENotifyRecSize || !FCopyData.lpData) return;
  // The sender's bytes are read once, within the record's 280 bytes.
  TIDENotifyRec R;
  std::memcpy(&R, FCopyData.lpData, sizeof R);
  if (R.IDEVersion != 0 && R.IDEVersion != IDEVersion) return;
  const bool Foreground = (R.Flags & IDENotifyForeground) != 0;
  if (R.Command == IDENotifyEdit) {
    if (Foreground) BringToFront();
    if (OnEditRequest) {
      const size_t NameLength = strnlen(R.FileName, IDENotifyFileNameSize);
      RunEditRequest(std::string(R.FileName, NameLength), R.Line, R.Column);
    }
  }
  if (Foreground) BringToFront();
  FHandled = true;
}

// The handler runs inside the window procedure: an error it raises is shown
// through the host application and goes no further, so the sender still gets
// its answer and the IDE keeps running.
void TIDENotifier::RunEditRequest(const std::string& FileName, int32_t Line, int32_t Column) {
  try {
    OnEditRequest(FileName, Line, Column);
  } catch (const Exception& E) {
    Application->ShowException(E);
  } catch (const std::exception& E) {
    Application->ShowException(Exception(E.what()));
  }
}

TIDENotifier* CreateIDENotifier(const std::string& Name, HWND ForegroundWindow) {
  TIDENotifier* Notifier = new TIDENotifier(Name);
  Notifier->ForegroundWindow = ForegroundWindow;
  return Notifier;
}

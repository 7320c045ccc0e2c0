#include "VXWinNotifier.h"

#include "SysUtils.h"

TWinNotifier::TWinNotifier(const std::string& Name) : TWinNotifier(Name, StaticClassName()) {}

TWinNotifier::TWinNotifier(const std::string& Name, const char* OwnClassName) {
  Assert(Name.size() >= 4);
  FNotifierName = Name;
  FProcessId = GetCurrentProcessId();
  FWindowClassName = ClassNamePrefix + Name;

  WNDCLASSA Class{};
  if (!GetClassInfoA(HInstance(), FWindowClassName.c_str(), &Class)) {
    Class = WNDCLASSA{};
    Class.style = CS_GLOBALCLASS;
    Class.lpfnWndProc = &DefWindowProcA;
    Class.hInstance = HInstance();
    Class.lpszClassName = FWindowClassName.c_str();
    if (RegisterClassA(&Class) == 0) ReportLastErrorAs(OwnClassName);
  }

  FHandle = CreateWindowExA(0, FWindowClassName.c_str(), "", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, HInstance(), nullptr);
  if (FHandle == nullptr) {
    ReportLastErrorAs(OwnClassName);
    return;
  }
  try {
    FEntry = CreateObjectWndProc(MakeMethod<&TWinNotifier::WndProc>(this));
  } catch (...) {
    DestroyWindow(FHandle);
    UnregisterClassA(FWindowClassName.c_str(), HInstance());
    throw;
  }
  SetWindowLongPtrA(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FEntry));
  SetWindowLongPtrA(FHandle, GWL_USERDATA, UserDataMarker);
}

TWinNotifier::~TWinNotifier() {
  if (FHandle) {
    // The entry is reused only when the window certainly no longer calls it.
    const bool EntryUnused =
        SetWindowLongPtrA(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA)) != 0;
    DestroyWindow(FHandle);
    FHandle = nullptr;
    if (FEntry && EntryUnused) FreeObjectWndProc(FEntry);
  }
  UnregisterClassA(FWindowClassName.c_str(), HInstance());
}

void TWinNotifier::DoCopyData() {
  if (OnCopyData)
    OnCopyData(FCopyData);
  else
    FHandled = true;
}

void TWinNotifier::WndProc(TWndMessage& Message) {
  switch (Message.Msg) {
    case WM_COPYDATA: {
      // A sender in this process may pass no record: then there is no data.
      const auto* Data = reinterpret_cast<const COPYDATASTRUCT*>(Message.LParam);
      FCopyData = Data ? *Data : COPYDATASTRUCT{};
      FHandled = false;
      DoCopyData();
      Message.Result = FHandled ? 1 : 0;
      break;
    }
    case WM_USER:  // the handshake: wParam is the asking program's window
      FCopyData = COPYDATASTRUCT{FProcessId, 0, nullptr};
      Message.Result = SendMessageIfResponding(reinterpret_cast<HWND>(Message.WParam),
                                               WM_COPYDATA, reinterpret_cast<WPARAM>(FHandle),
                                               reinterpret_cast<LPARAM>(&FCopyData));
      break;
    default:
      Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

void TWinNotifier::ReportLastError() { ReportLastErrorAs(ClassName()); }

void TWinNotifier::ReportLastErrorAs(const char* Caption) {
  const DWORD Code = GetLastError();
  char Buffer[512];
  DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                Code, 0, Buffer, sizeof Buffer, nullptr);
  // Without the line break and period that end the system's texts.
  while (Length > 0 && (static_cast<unsigned char>(Buffer[Length - 1]) <= 32 ||
                        Buffer[Length - 1] == '.'))
    --Length;
  const std::string Text = Length > 0 ? std::string(Buffer, Length)
                                      : Format("System error %d", {static_cast<int64_t>(Code)});
  MessageBoxA(nullptr, Text.c_str(), Caption, MB_OK);
}

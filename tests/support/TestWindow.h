// A hidden window of the test program, of a class of its own with the default
// window procedure: something to hand out as an application or foreground
// window. Needs the Windows API (link vxwinapi).
#pragma once

#include <cstring>

#include "WinApi.h"

inline HWND MakeTestWindow(const char* ClassName) {
  WNDCLASSA Class;
  std::memset(&Class, 0, sizeof Class);
  Class.lpfnWndProc = DefWindowProcA;
  Class.lpszClassName = ClassName;
  RegisterClassA(&Class);  // a second window of the class finds it registered
  return CreateWindowExA(0, ClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr);
}

// A hidden window of the test program, of a class of its own with the default
// window procedure: something to hand out as an application or foreground
// window; and the windows of a class that this process owns. Needs the
// Windows API (link vxwinapi).
#pragma once

#include <cstring>
#include <vector>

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

// The top-level windows of the class that belong to this process (other test
// programs may run at the same time under one Wine server).
inline std::vector<HWND> ProcessWindowsOfClass(const char* ClassName) {
  std::vector<HWND> Found;
  HWND W = nullptr;
  while ((W = FindWindowExA(nullptr, W, ClassName, nullptr)) != nullptr) {
    DWORD Process = 0;
    GetWindowThreadProcessId(W, &Process);
    if (Process == GetCurrentProcessId()) Found.push_back(W);
  }
  return Found;
}

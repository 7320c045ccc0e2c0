// Helpers of the Windows unit tests, for both builds: a window that records
// what it receives, a fresh folder, loading a library, this program's path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VXWinUtils.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "vxwin_test.h"
#endif

// A fresh start for a test: natively the stand-in forgets every window,
// class and hook; then the window utilities are set up again.
inline void RestartWinUtils() {
#if !defined(_WIN32)
  VXResetStandIn();
#endif
  InitWinUtils();
}

// A window of this thread whose procedure records every message and answers
// Answer (the default procedure's answer for creation and destruction).
class TRecordingWindow {
 public:
  struct TReceived {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    COPYDATASTRUCT CopyData;  // for WM_COPYDATA; lpData as it was, not to be read
    std::string Bytes;        // for WM_COPYDATA: the data, copied
  };

  explicit TRecordingWindow(DWORD Style = WS_POPUP) {
    static const char* const Class = RegisterOnce();
    Handle = CreateWindowExA(0, Class, "", Style, 0, 0, 0, 0, nullptr, nullptr, HInstance(),
                             nullptr);
    EXPECT_NE(Handle, nullptr);
    SetWindowLongPtrA(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TRecordingWindow() {
    if (Handle) DestroyWindow(Handle);
  }
  TRecordingWindow(const TRecordingWindow&) = delete;
  TRecordingWindow& operator=(const TRecordingWindow&) = delete;

  // The messages received other than those of creation, painting and the like.
  std::vector<UINT> Messages() const {
    std::vector<UINT> R;
    for (const TReceived& M : Received) R.push_back(M.Msg);
    return R;
  }
  bool Got(UINT Msg) const {
    for (const TReceived& M : Received)
      if (M.Msg == Msg) return true;
    return false;
  }

  HWND Handle = nullptr;
  LRESULT Answer = 0;
  std::vector<TReceived> Received;
  // Only WM_NULL, WM_COPYDATA and messages from WM_USER on are recorded and
  // answered.
  static bool Recorded(UINT Msg) { return Msg == WM_NULL || Msg == WM_COPYDATA || Msg >= WM_USER; }

 private:
  static const char* RegisterOnce() {
    static const char Name[] = "VXTest.RecordingWindow";
    WNDCLASSA C{};
    C.lpfnWndProc = &Proc;
    C.hInstance = HInstance();
    C.lpszClassName = Name;
    EXPECT_NE(RegisterClassA(&C), 0);
    return Name;
  }
  static LRESULT CALLBACK Proc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
    auto* Self = reinterpret_cast<TRecordingWindow*>(GetWindowLongPtrA(H, GWLP_USERDATA));
    if (Self && Recorded(Msg)) {
      TReceived R{Msg, WP, LP, COPYDATASTRUCT{}, std::string()};
      if (Msg == WM_COPYDATA && LP) {
        R.CopyData = *reinterpret_cast<const COPYDATASTRUCT*>(LP);
        if (R.CopyData.lpData)
          R.Bytes.assign(static_cast<const char*>(R.CopyData.lpData), R.CopyData.cbData);
      }
      Self->Received.push_back(R);
      return Self->Answer;
    }
    return DefWindowProcA(H, Msg, WP, LP);
  }
};

// A fresh folder under the system's temporary folder, removed at the end.
class TTestFolder {
 public:
  TTestFolder() {
    static int Serial = 0;
#if defined(_WIN32)
    const int Pid = _getpid();
#else
    const int Pid = getpid();
#endif
    Dir = std::filesystem::temp_directory_path() /
          ("vxwin-" + std::to_string(Pid) + "-" + std::to_string(++Serial));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  ~TTestFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

  std::filesystem::path Dir;
};

// The path of this program, in long form.
inline std::string ProgramPath() {
#if defined(_WIN32)
  char Buf[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, Buf, MAX_PATH);
  char Long[MAX_PATH + 1] = {};
  GetLongPathNameA(Buf, Long, MAX_PATH);
  return Long;
#else
  char Buf[PATH_MAX];
  return realpath("/proc/self/exe", Buf);
#endif
}

// The test library beside this program.
inline std::string TestModulePath() {
  const std::string Program = ProgramPath();
  const std::string Folder = Program.substr(0, Program.find_last_of("\\/") + 1);
#if defined(_WIN32)
  return Folder + "vxtestmodule.dll";
#else
  return Folder + "vxtestmodule.so";
#endif
}

// The test library loaded from some path, and its two functions.
class TTestModule {
 public:
  explicit TTestModule(const std::string& Path) {
#if defined(_WIN32)
    Handle = LoadLibraryA(Path.c_str());
#else
    Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    EXPECT_NE(Handle, nullptr) << Path;
    Instance = reinterpret_cast<HINSTANCE (*)()>(Symbol("VXTestModuleInstance"));
    FileName = reinterpret_cast<const char* (*)()>(Symbol("VXTestModuleFileName"));
  }
  ~TTestModule() {
#if defined(_WIN32)
    if (Handle) FreeLibrary(Handle);
#else
    if (Handle) dlclose(Handle);
#endif
  }
  TTestModule(const TTestModule&) = delete;
  TTestModule& operator=(const TTestModule&) = delete;

#if defined(_WIN32)
  HMODULE Handle = nullptr;
#else
  void* Handle = nullptr;
#endif
  HINSTANCE (*Instance)() = nullptr;
  const char* (*FileName)() = nullptr;

 private:
  void (*Symbol(const char* Name))() {
#if defined(_WIN32)
    return reinterpret_cast<void (*)()>(GetProcAddress(Handle, Name));
#else
    return reinterpret_cast<void (*)()>(dlsym(Handle, Name));
#endif
  }
};

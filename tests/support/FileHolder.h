// TFileHolder: holds an existing file so that it cannot be opened, for the
// lifetime of the object.
//
// Natively through the file layer's fault injection (SetFileFault: opening or
// creating exactly that path fails with a sharing violation). In the win32
// build for real: a helper process, vxholdfile.exe beside the test program,
// opens the file without sharing; the constructor returns once the helper
// says "ready", the destructor closes the helper's input and waits for it to
// end, so the file is free again afterwards.
#pragma once

#include <string>

#include "SysUtils.h"

#if defined(_WIN32)
#include "WinApi.h"
#else
#include <set>
#endif

class TFileHolder {
 public:
  explicit TFileHolder(const std::string& Path);
  ~TFileHolder();
  TFileHolder(const TFileHolder&) = delete;
  TFileHolder& operator=(const TFileHolder&) = delete;

 private:
#if defined(_WIN32)
  // Closes the helper's input and waits for it to end.
  void Release();
  HANDLE Input_ = nullptr;    // the helper's standard input, our end
  HANDLE Process_ = nullptr;
#else
  // Paths held by all holders: the file layer can only clear every fault at
  // once, so the others are set again when one holder lets go.
  static std::multiset<std::string>& Held() {
    static std::multiset<std::string> H;
    return H;
  }
  std::string Path_;
#endif
};

#if defined(_WIN32)

inline TFileHolder::TFileHolder(const std::string& Path) {
  char Self[MAX_PATH];
  const DWORD Len = GetModuleFileNameA(nullptr, Self, MAX_PATH);
  std::string Exe(Self, Len);
  Exe = Exe.substr(0, Exe.find_last_of("\\/") + 1) + "vxholdfile.exe";

  SECURITY_ATTRIBUTES SA = {sizeof SA, nullptr, TRUE};
  HANDLE InRead, InWrite, OutRead, OutWrite;
  if (!CreatePipe(&InRead, &InWrite, &SA, 0)) RaiseLastOSError();
  if (!CreatePipe(&OutRead, &OutWrite, &SA, 0)) {
    CloseHandle(InRead);
    CloseHandle(InWrite);
    RaiseLastOSError();
  }
  // Only the helper's ends are inherited.
  SetHandleInformation(InWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(OutRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA SI = {};
  SI.cb = sizeof SI;
  SI.dwFlags = STARTF_USESTDHANDLES;
  SI.hStdInput = InRead;
  SI.hStdOutput = OutWrite;
  SI.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION PI = {};
  std::string Cmd = "\"" + Exe + "\" \"" + Path + "\"";
  const BOOL Started = CreateProcessA(Exe.c_str(), &Cmd[0], nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &SI, &PI);
  const DWORD StartError = GetLastError();
  CloseHandle(InRead);
  CloseHandle(OutWrite);
  if (!Started) {
    CloseHandle(InWrite);
    CloseHandle(OutRead);
    throw Exception(Format("Cannot start %s (error %d)", {Exe, StartError}));
  }
  CloseHandle(PI.hThread);
  Input_ = InWrite;
  Process_ = PI.hProcess;

  // The first line of the helper's output; the pipe breaks if it ends early.
  std::string Line;
  char C;
  DWORD Got = 0;
  while (ReadFile(OutRead, &C, 1, &Got, nullptr) && Got == 1 && C != '\n') Line += C;
  CloseHandle(OutRead);
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  if (Line != "ready") {
    Release();
    throw Exception(Format("vxholdfile could not hold %s", {Path}));
  }
}

inline TFileHolder::~TFileHolder() { Release(); }

inline void TFileHolder::Release() {
  if (Input_) CloseHandle(Input_);
  Input_ = nullptr;
  if (Process_) {
    if (WaitForSingleObject(Process_, 60000) != WAIT_OBJECT_0) TerminateProcess(Process_, 1);
    CloseHandle(Process_);
  }
  Process_ = nullptr;
}

#else

inline TFileHolder::TFileHolder(const std::string& Path) : Path_(Path) {
  Held().insert(Path_);
  SetFileFault(Path_);
}

inline TFileHolder::~TFileHolder() {
  Held().erase(Held().find(Path_));
  ClearFileFaults();
  for (const std::string& P : Held()) SetFileFault(P);
}

#endif

// Another process for the cross-process tests of the window notifier and of
// SendMessageIfResponding (win32 build only). Exit code 0 when every check
// held; otherwise the number of the failed check, with a line on stderr.
//
//   vxwinpeer talk CLASS PID      find the notifier of class CLASS (in process
//                                 PID), check its marker, send WM_COPYDATA of
//                                 279, 280, 281 bytes, then the WM_USER handshake
//   vxwinpeer many PREFIX COUNT   send a 280-byte WM_COPYDATA with dwData I to
//                                 the notifier of class PREFIX + I, each I < COUNT
//   vxwinpeer busy CLASS READY RELEASE
//                                 make a window of class CLASS, signal the event
//                                 READY, stay busy (handle no message) until the
//                                 event RELEASE, then answer WM_APP + 2 with 100
//                                 plus the number of WM_APP + 1 received, and end
//   vxwinpeer slow CLASS RELEASE  send the notifier of class CLASS the WM_USER
//                                 handshake and keep its reply waiting until the
//                                 event RELEASE; the handshake must answer 0
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WinApi.h"

namespace {
int Failed(int Step, const std::string& What) {
  std::fprintf(stderr, "vxwinpeer: check %d failed: %s (last error %lu)\n", Step, What.c_str(),
               GetLastError());
  return Step;
}

// What this process's own window received as the handshake's reply.
struct TReply {
  int Count = 0;
  WPARAM From = 0;
  COPYDATASTRUCT Data{};
} Reply;

constexpr LRESULT ReplyAnswer = 77;

LRESULT CALLBACK AskerProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_COPYDATA) {
    ++Reply.Count;
    Reply.From = WP;
    Reply.Data = *reinterpret_cast<const COPYDATASTRUCT*>(LP);
    return ReplyAnswer;
  }
  return DefWindowProcA(H, Msg, WP, LP);
}

// The handshake's reply to a window that takes its time: it waits for the
// event until the test lets it go.
HANDLE SlowRelease = nullptr;

LRESULT CALLBACK SlowAskerProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_COPYDATA) {
    ++Reply.Count;
    WaitForSingleObject(SlowRelease, 30000);
    return ReplyAnswer;
  }
  return DefWindowProcA(H, Msg, WP, LP);
}

int BusyAppMessages = 0;
bool BusyDone = false;

LRESULT CALLBACK BusyProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_APP + 1) {
    ++BusyAppMessages;
    return 1;
  }
  if (Msg == WM_APP + 2) {
    BusyDone = true;
    return 100 + BusyAppMessages;
  }
  return DefWindowProcA(H, Msg, WP, LP);
}

HWND MakeWindow(const char* Class, WNDPROC Proc) {
  WNDCLASSA C{};
  C.lpfnWndProc = Proc;
  C.hInstance = GetModuleHandleA(nullptr);
  C.lpszClassName = Class;
  if (!RegisterClassA(&C)) return nullptr;
  return CreateWindowExA(0, Class, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, C.hInstance,
                         nullptr);
}

LRESULT SendBytes(HWND To, ULONG_PTR DwData, size_t Size) {
  std::string Bytes(Size, '\0');
  for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 7 + Size) & 0xFF);
  COPYDATASTRUCT C{DwData, static_cast<DWORD>(Size), &Bytes[0]};
  return SendMessageA(To, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&C));
}

int Talk(const std::string& Class, DWORD ExpectedPid) {
  HWND Notifier = FindWindowA(Class.c_str(), nullptr);
  if (!Notifier) return Failed(1, "no window of class " + Class);
  if (GetWindowLongA(Notifier, GWL_USERDATA) != 420673591) return Failed(2, "user-data word");
  DWORD Pid = 0;
  GetWindowThreadProcessId(Notifier, &Pid);
  if (Pid != ExpectedPid) return Failed(3, "owner process " + std::to_string(Pid));
  if (SendBytes(Notifier, 279, 279) != 0) return Failed(4, "279 bytes not refused");
  if (SendBytes(Notifier, 280, 280) != 1) return Failed(5, "280 bytes not taken");
  if (SendBytes(Notifier, 281, 281) != 0) return Failed(6, "281 bytes not refused");

  HWND Asker = MakeWindow("VXTest.PeerAsker", &AskerProc);
  if (!Asker) return Failed(7, "own window");
  const LRESULT R = SendMessageA(Notifier, WM_USER, reinterpret_cast<WPARAM>(Asker), 0);
  if (R != ReplyAnswer) return Failed(8, "handshake answered " + std::to_string(R));
  if (Reply.Count != 1) return Failed(9, "replies: " + std::to_string(Reply.Count));
  if (Reply.From != reinterpret_cast<WPARAM>(Notifier)) return Failed(10, "reply's wParam");
  if (Reply.Data.dwData != ExpectedPid) return Failed(11, "reply's process id");
  if (Reply.Data.cbData != 0) return Failed(12, "reply's cbData");
  DestroyWindow(Asker);
  return 0;
}

int Many(const std::string& Prefix, int Count) {
  for (int I = 0; I < Count; ++I) {
    HWND N = FindWindowA((Prefix + std::to_string(I)).c_str(), nullptr);
    if (!N) return Failed(20, "no notifier " + std::to_string(I));
    if (SendBytes(N, static_cast<ULONG_PTR>(I), 280) != 1)
      return Failed(21, "notifier " + std::to_string(I) + " did not take its record");
  }
  return 0;
}

int Slow(const std::string& Class, const char* ReleaseName) {
  SlowRelease = OpenEventA(SYNCHRONIZE, FALSE, ReleaseName);
  if (!SlowRelease) return Failed(40, "event");
  HWND Notifier = FindWindowA(Class.c_str(), nullptr);
  if (!Notifier) return Failed(41, "no window of class " + Class);
  HWND Asker = MakeWindow("VXTest.SlowAsker", &SlowAskerProc);
  if (!Asker) return Failed(42, "own window");
  const LRESULT R = SendMessageA(Notifier, WM_USER, reinterpret_cast<WPARAM>(Asker), 0);
  if (Reply.Count != 1) return Failed(43, "replies: " + std::to_string(Reply.Count));
  if (R != 0) return Failed(44, "the listener waited for the reply: " + std::to_string(R));
  DestroyWindow(Asker);
  return 0;
}

int Busy(const std::string& Class, const char* ReadyName, const char* ReleaseName) {
  HANDLE Ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ReadyName);
  HANDLE Release = OpenEventA(SYNCHRONIZE, FALSE, ReleaseName);
  if (!Ready || !Release) return Failed(30, "events");
  if (!MakeWindow(Class.c_str(), &BusyProc)) return Failed(31, "window");
  SetEvent(Ready);
  // Busy: no message is handled while waiting.
  if (WaitForSingleObject(Release, 60000) != WAIT_OBJECT_0) return Failed(32, "never released");
  const DWORD Start = GetTickCount();
  while (!BusyDone && GetTickCount() - Start < 60000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&M);
  }
  return BusyDone ? 0 : Failed(33, "no final message");
}
}  // namespace

int main(int argc, char** argv) {
  const std::string Mode = argc > 1 ? argv[1] : "";
  if (Mode == "talk" && argc == 4) return Talk(argv[2], std::strtoul(argv[3], nullptr, 10));
  if (Mode == "many" && argc == 4) return Many(argv[2], std::atoi(argv[3]));
  if (Mode == "busy" && argc == 5) return Busy(argv[2], argv[3], argv[4]);
  if (Mode == "slow" && argc == 4) return Slow(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: vxwinpeer talk CLASS PID | many PREFIX COUNT | busy CLASS READY RELEASE"
               " | slow CLASS RELEASE\n");
  return 64;
}

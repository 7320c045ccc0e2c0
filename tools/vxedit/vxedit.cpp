// vxedit: asks a running IDE, through the VX wizard's listener window, to open
// files at a line and column.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "WinApi.h"
#include "VXEditArgs.h"

namespace {

// Exit codes.
constexpr int ExitAccepted = 0;
constexpr int ExitRefused = 1;
constexpr int ExitNoListener = 2;
constexpr int ExitUsage = 64;

// A request blocks until the IDE has finished with it, which includes an
// error box that waits for the user: there is no time limit as long as the
// IDE keeps handling messages. An IDE whose thread is hung when the request
// is sent is not waited for (SMTO_ABORTIFHUNG); one that stops handling
// messages while we wait is given up on after HungLimitMs without an answer
// to a probe.
constexpr DWORD HungLimitMs = 10000;
constexpr DWORD ProbeEveryMs = 1000;
constexpr UINT ProbeTimeoutMs = 2000;
// Polling interval while waiting for a listener to appear.
constexpr DWORD PollMs = 50;

std::string SystemText(DWORD Code) {
  char Buf[512];
  DWORD Len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             Code, 0, Buf, sizeof Buf, nullptr);
  while (Len > 0 && (Buf[Len - 1] == '\n' || Buf[Len - 1] == '\r' || Buf[Len - 1] == '.')) --Len;
  return Len ? std::string(Buf, Len) : "system error " + std::to_string(Code);
}

void Fail(const std::string& Text) { std::fprintf(stderr, "vxedit: %s\n", Text.c_str()); }

std::string WindowText(HWND W) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(W)));
  return Buf;
}

std::string AbsoluteName(const std::string& Name) {
  DWORD Size = GetFullPathNameA(Name.c_str(), 0, nullptr, nullptr);
  std::string Buf(Size, '\0');
  DWORD Len = Size ? GetFullPathNameA(Name.c_str(), Size, &Buf[0], nullptr) : 0;
  if (Len == 0 || Len >= Size) {
    DWORD Error = GetLastError();
    if (Error == ERROR_FILENAME_EXCED_RANGE)
      throw EUsageError("file name too long for an edit request: " + Name);
    throw EUsageError("cannot make '" + Name + "' absolute: " + SystemText(Error));
  }
  Buf.resize(Len);
  return Buf;
}

// Watches a window while this thread waits in a send to it: probes it with
// WM_NULL from a thread of its own and ends the process when the window has
// not answered for HungLimitMs.
class TSendWatch {
 public:
  TSendWatch(HWND W, const std::string& What) : W_(W), What_(What) {
    Done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Thread_ = Done_ ? CreateThread(nullptr, 0, Run, this, 0, nullptr) : nullptr;
  }
  ~TSendWatch() {
    if (Thread_) {
      SetEvent(Done_);
      WaitForSingleObject(Thread_, INFINITE);
      CloseHandle(Thread_);
    }
    if (Done_) CloseHandle(Done_);
  }
  TSendWatch(const TSendWatch&) = delete;
  TSendWatch& operator=(const TSendWatch&) = delete;

 private:
  HWND W_;
  std::string What_;
  HANDLE Done_ = nullptr;
  HANDLE Thread_ = nullptr;

  static DWORD WINAPI Run(void* Self) {
    TSendWatch* S = static_cast<TSendWatch*>(Self);
    DWORD LastAnswer = GetTickCount();
    while (WaitForSingleObject(S->Done_, ProbeEveryMs) == WAIT_TIMEOUT) {
      DWORD_PTR Ignored = 0;
      if (SendMessageTimeoutA(S->W_, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, ProbeTimeoutMs,
                              &Ignored))
        LastAnswer = GetTickCount();
      else if (GetTickCount() - LastAnswer >= HungLimitMs) {
        Fail(S->What_ + ": the IDE window " + WindowText(S->W_) + " stopped responding");
        std::fflush(stdout);
        ExitProcess(ExitRefused);
      }
    }
    return 0;
  }
};

// Sends a message and waits for its answer while the window keeps handling
// messages; false when the window is hung or gone.
bool SendWatched(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam, const std::string& What,
                 DWORD_PTR& Result) {
  TSendWatch Watch(W, What);
  return SendMessageTimeoutA(W, Msg, WParam, LParam, SMTO_ABORTIFHUNG, INFINITE, &Result) != 0;
}

// A listener window: a top-level window of the listener's class whose
// user-data word has been set (its procedure is bound by then).
BOOL CALLBACK CollectListener(HWND W, LPARAM Param) {
  char Name[64];
  int Len = GetClassNameA(W, Name, sizeof Name);
  if (Len > 0 && lstrcmpiA(Name, IDENotifierClassName) == 0 &&
      GetWindowLongA(W, GWL_USERDATA) == WinNotifierUserData)
    reinterpret_cast<std::vector<HWND>*>(Param)->push_back(W);
  return TRUE;
}

std::vector<HWND> FindListeners() {
  std::vector<HWND> Found;
  EnumWindows(CollectListener, reinterpret_cast<LPARAM>(&Found));
  return Found;
}

// The handshake reply: the listener sends WM_COPYDATA with its process id in
// dwData to this window while our WM_USER send is still waiting.
struct THandshake {
  HWND Listener = nullptr;
  bool Answered = false;
  DWORD ProcessId = 0;
};
THandshake Pending;

LRESULT CALLBACK ReplyWndProc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_COPYDATA) {
    const COPYDATASTRUCT* Cds = reinterpret_cast<const COPYDATASTRUCT*>(LParam);
    if (Cds && Cds->cbData == 0 && reinterpret_cast<HWND>(WParam) == Pending.Listener) {
      Pending.Answered = true;
      Pending.ProcessId = static_cast<DWORD>(Cds->dwData);
      return 1;
    }
    return 0;
  }
  return DefWindowProcA(W, Msg, WParam, LParam);
}

// A message-only window of our own to receive the handshake reply.
HWND CreateReplyWindow() {
  WNDCLASSA C = {};
  C.lpfnWndProc = ReplyWndProc;
  C.hInstance = GetModuleHandleA(nullptr);
  C.lpszClassName = "VXEditReply";
  if (!RegisterClassA(&C)) return nullptr;
  return CreateWindowExA(0, C.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         C.hInstance, nullptr);
}

class TClient {
 public:
  explicit TClient(const TVXEditOptions& O) : Options_(O) {}

  int Run() {
    if (Options_.Handshake) {
      Reply_ = CreateReplyWindow();
      if (!Reply_) {
        Fail("cannot create the window for the handshake: " + SystemText(GetLastError()));
        return ExitRefused;
      }
    }
    int Result = ExitAccepted;
    for (const TVXEditTarget& T : Options_.Targets) {
      int R = Send(T);
      if (R == ExitNoListener) return R;
      if (R != ExitAccepted) Result = R;
    }
    return Result;
  }

 private:
  const TVXEditOptions& Options_;
  HWND Reply_ = nullptr;
  std::set<HWND> HandshakeDone_;
  std::set<HWND> Reported_;

  // Sends one request to the listeners until one takes it, waiting for new
  // listeners while the time-out lasts.
  int Send(const TVXEditTarget& T) {
    TIDENotifyRec Rec = MakeNotifyRec(T, Options_.IDEVersion, Options_.Foreground);
    DWORD Start = GetTickCount();
    DWORD Wait = static_cast<DWORD>(Options_.TimeoutSeconds) * 1000;
    std::set<HWND> Tried;
    bool SawListener = false;
    for (;;) {
      for (HWND W : FindListeners()) {
        SawListener = true;
        if (!Tried.insert(W).second) continue;
        if (Offer(W, Rec, T)) return ExitAccepted;
      }
      if (GetTickCount() - Start >= Wait) break;
      Sleep(PollMs);
    }
    if (!SawListener) {
      Fail("no IDE is listening (no window of class \"" + std::string(IDENotifierClassName) +
           "\")");
      return ExitNoListener;
    }
    if (Options_.IDEVersion != 0)
      Fail(T.FileName + ": no listening IDE of host version " + std::to_string(Options_.IDEVersion) +
           " took the request");
    else
      Fail(T.FileName + ": no listening IDE took the request");
    return ExitRefused;
  }

  // Offers the request to one listener; true when it accepted it.
  bool Offer(HWND W, TIDENotifyRec& Rec, const TVXEditTarget& T) {
    DWORD Pid = 0;
    if (Options_.Handshake && !Handshake(W, Pid)) return false;
    if (Options_.Foreground) {
      // Let the IDE take the foreground from us.
      DWORD Owner = 0;
      GetWindowThreadProcessId(W, &Owner);
      AllowSetForegroundWindow(Owner);
    }
    COPYDATASTRUCT Cds;
    Cds.dwData = 0;
    Cds.cbData = sizeof Rec;
    Cds.lpData = &Rec;
    DWORD_PTR Result = 0;
    if (!SendWatched(W, WM_COPYDATA, reinterpret_cast<WPARAM>(Reply_),
                     reinterpret_cast<LPARAM>(&Cds), T.FileName, Result)) {
      Fail(T.FileName + ": the IDE window " + WindowText(W) + " is not responding");
      return false;
    }
    if (Result != 1) return false;
    if (Options_.Handshake && Reported_.insert(W).second) {
      std::printf("%lu\n", static_cast<unsigned long>(Pid));
      std::fflush(stdout);
    }
    return true;
  }

  // WM_USER with our window: the listener answers with its process id.
  bool Handshake(HWND W, DWORD& Pid) {
    Pending = THandshake();
    Pending.Listener = W;
    DWORD_PTR Result = 0;
    bool Sent = SendWatched(W, WM_USER, reinterpret_cast<WPARAM>(Reply_), 0, "handshake", Result);
    if (!Sent || Result != 1 || !Pending.Answered) {
      Fail("the IDE window " + WindowText(W) + " did not answer the handshake");
      return false;
    }
    Pid = Pending.ProcessId;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  try {
    TVXEditOptions Options = ParseEditArgs(Args);
    if (Options.Help) {
      std::fputs(VXEditUsage, stdout);
      return ExitAccepted;
    }
    // Every name is checked before anything is sent.
    for (TVXEditTarget& T : Options.Targets) {
      T.FileName = AbsoluteName(T.FileName);
      MakeNotifyRec(T, Options.IDEVersion, Options.Foreground);
    }
    return TClient(Options).Run();
  } catch (const EUsageError& E) {
    Fail(E.Message());
    std::fputs("Try 'vxedit --help'.\n", stderr);
    return ExitUsage;
  }
}

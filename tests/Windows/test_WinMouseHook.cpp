// A thread-local mouse hook installed through TStaticWndHook receives real
// pointer motion (xdotool moves the X server's pointer) over a window of the
// installing thread, and nothing after Unhook (win32 build, under Wine).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "VXWinHooks.h"
#include "WinTestSupport.h"

namespace {

TStaticWndHook* MouseHook = nullptr;
std::vector<POINT> HookMoves;    // screen points the hook saw
std::vector<POINT> WindowMoves;  // screen points the window got

LRESULT CALLBACK MouseProc(int Code, WPARAM WP, LPARAM LP) {
  if (Code == HC_ACTION && (WP == WM_MOUSEMOVE || WP == WM_NCMOUSEMOVE))
    HookMoves.push_back(reinterpret_cast<MOUSEHOOKSTRUCT*>(LP)->pt);
  return CallNextHookEx(MouseHook ? MouseHook->HookHandle() : nullptr, Code, WP, LP);
}

LRESULT CALLBACK WindowProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_MOUSEMOVE) {
    POINT P{static_cast<short>(LP & 0xFFFF), static_cast<short>((LP >> 16) & 0xFFFF)};
    ClientToScreen(H, &P);
    WindowMoves.push_back(P);
    return 0;
  }
  return DefWindowProcA(H, Msg, WP, LP);
}

// Moves the X server's pointer to 5, 5 (outside the window) and then to X, Y,
// so that reaching X, Y is a motion. xdotool is a program of the host system,
// which Wine starts as it is, on this process's own standard files; the shell
// keeps it off them (else what this program writes afterwards is lost).
void XMove(int X, int Y) {
  std::string Command = "/bin/sh -c \"exec /usr/bin/xdotool mousemove 5 5 mousemove " +
                        std::to_string(X) +
                        " " + std::to_string(Y) + " </dev/null >/dev/null 2>&1\"";
  STARTUPINFOA Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Info{};
  ASSERT_TRUE(CreateProcessA(nullptr, &Command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &Startup, &Info))
      << Command;
  CloseHandle(Info.hThread);
  CloseHandle(Info.hProcess);
}

bool Saw(const std::vector<POINT>& Moves, int X, int Y) {
  for (const POINT& P : Moves)
    if (P.x == X && P.y == Y) return true;
  return false;
}

// Moves the pointer to X, Y and handles messages until the window has got the
// move there. A move made before the window is on the screen is lost, so it
// is made again (from elsewhere) while none has arrived; 30 s at most.
bool MoveAndWait(int X, int Y) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto Retry = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < Deadline) {
    if (std::chrono::steady_clock::now() >= Retry) {
      XMove(X, Y);
      Retry = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&M);
    if (Saw(WindowMoves, X, Y)) return true;
  }
  return false;
}

TEST(WinMouseHook, ThreadHookSeesRealPointerMotionUntilUnhooked) {
  WNDCLASSA C{};
  C.lpfnWndProc = &WindowProc;
  C.hInstance = HInstance();
  C.lpszClassName = "VXTest.MouseHookWindow";
  ASSERT_NE(RegisterClassA(&C), 0);
  HWND W = CreateWindowExA(WS_EX_TOPMOST, C.lpszClassName, "", WS_POPUP | WS_VISIBLE, 200, 200,
                           400, 400, nullptr, nullptr, HInstance(), nullptr);
  ASSERT_NE(W, nullptr);
  UpdateWindow(W);

  TStaticWndHook Hook(WH_MOUSE);
  MouseHook = &Hook;
  ASSERT_TRUE(Hook.Hook(&MouseProc, false));
  ASSERT_TRUE(MoveAndWait(300, 310)) << "the window never got the pointer";
  EXPECT_TRUE(Saw(HookMoves, 300, 310)) << "the hook runs before the window gets the move";

  EXPECT_TRUE(Hook.Unhook());
  const size_t Seen = HookMoves.size();
  ASSERT_TRUE(MoveAndWait(350, 330));
  EXPECT_EQ(HookMoves.size(), Seen) << "no hook call after Unhook";
  MouseHook = nullptr;
  DestroyWindow(W);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "VXWinHooks.h"
#include "WinTestSupport.h"

namespace {

// What the hook procedures saw, and the wrapper they pass events on with.
struct THookLog {
  std::vector<char> Procs;  // 'A' or 'B'
  std::vector<POINT> Points;
  TStaticWndHook* OwnerA = nullptr;  // the wrappers of ProcA and ProcB
  TStaticWndHook* OwnerB = nullptr;
};
THookLog Log;

LRESULT Pass(TStaticWndHook* Owner, int Code, WPARAM WP, LPARAM LP) {
  return CallNextHookEx(Owner ? Owner->HookHandle() : nullptr, Code, WP, LP);
}

LRESULT CALLBACK ProcA(int Code, WPARAM WP, LPARAM LP) {
  Log.Procs.push_back('A');
  if (Code == HC_ACTION) Log.Points.push_back(reinterpret_cast<MOUSEHOOKSTRUCT*>(LP)->pt);
  return Pass(Log.OwnerA, Code, WP, LP);
}

LRESULT CALLBACK ProcB(int Code, WPARAM WP, LPARAM LP) {
  Log.Procs.push_back('B');
  return Pass(Log.OwnerB, Code, WP, LP);
}

class WinHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    Log = THookLog();
#if !defined(_WIN32)
    VXResetStandIn();
#endif
  }
  void TearDown() override { Log = THookLog(); }
};

TEST_F(WinHooks, ConstructionInstallsNothing) {
  TStaticWndHook H(WH_MOUSE);
  EXPECT_EQ(H.HookType(), WH_MOUSE);
  EXPECT_EQ(H.HookHandle(), nullptr);
  EXPECT_FALSE(H.Unhook()) << "never hooked";
}

TEST_F(WinHooks, HookTwiceKeepsTheFirstProcedure) {
  TStaticWndHook H(WH_MOUSE);
  EXPECT_TRUE(H.Hook(&ProcA, false));
  const HHOOK First = H.HookHandle();
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(H.Hook(&ProcB, false));
  EXPECT_EQ(H.HookHandle(), First);
#if !defined(_WIN32)
  EXPECT_EQ(VXHookCount(WH_MOUSE, GetCurrentThreadId()), 1);
  Log.OwnerA = &H;
  VXDeliverMouseMessage(WM_MOUSEMOVE, 10, 20);
  EXPECT_EQ(Log.Procs, std::vector<char>{'A'});
#endif
}

TEST_F(WinHooks, UnhookThenHookInstallsANewHook) {
  TStaticWndHook H(WH_MOUSE);
  ASSERT_TRUE(H.Hook(&ProcA, false));
  EXPECT_TRUE(H.Unhook());
  EXPECT_EQ(H.HookHandle(), nullptr);
  EXPECT_FALSE(H.Unhook()) << "nothing left to remove";
  EXPECT_TRUE(H.Hook(&ProcB, false));
  EXPECT_NE(H.HookHandle(), nullptr);
#if !defined(_WIN32)
  Log.OwnerB = &H;
  VXDeliverMouseMessage(WM_MOUSEMOVE, 1, 2);
  EXPECT_EQ(Log.Procs, std::vector<char>{'B'});
#endif
}

// A hook removed behind the wrapper's back: the removal fails, and the
// wrapper forgets the handle all the same.
TEST_F(WinHooks, AFailedRemovalStillForgetsTheHandle) {
  TStaticWndHook H(WH_MOUSE);
  ASSERT_TRUE(H.Hook(&ProcA, false));
  ASSERT_TRUE(UnhookWindowsHookEx(H.HookHandle()));
  EXPECT_FALSE(H.Unhook());
  EXPECT_EQ(H.HookHandle(), nullptr);
  EXPECT_FALSE(H.Unhook()) << "nothing left to remove";
}

// A handle that is still installed can be removed once more; one that is gone
// cannot: so the destruction's removal shows under Wine as well.
TEST_F(WinHooks, DestroyingAHookedWrapperRemovesTheHook) {
  auto H = std::make_unique<TStaticWndHook>(WH_MOUSE);
  ASSERT_TRUE(H->Hook(&ProcA, false));
  const HHOOK Handle = H->HookHandle();
#if !defined(_WIN32)
  const DWORD Self = GetCurrentThreadId();
  EXPECT_EQ(VXHookCount(WH_MOUSE, Self), 1);
#endif
  H.reset();
  EXPECT_FALSE(UnhookWindowsHookEx(Handle)) << "the hook outlived its wrapper";
#if !defined(_WIN32)
  EXPECT_EQ(VXHookCount(WH_MOUSE, Self), 0);
  EXPECT_FALSE(VXDeliverMouseMessage(WM_MOUSEMOVE, 1, 2));
  EXPECT_TRUE(Log.Procs.empty());
#endif
}

TEST_F(WinHooks, RefusedHookLeavesTheWrapperUnhooked) {
  TStaticWndHook H(1234);  // no such hook type
  EXPECT_FALSE(H.Hook(&ProcA, false));
  EXPECT_EQ(H.HookHandle(), nullptr);
  EXPECT_FALSE(H.Unhook());
}

#if !defined(_WIN32)
TEST_F(WinHooks, AllThreadsHookIsInstalledForThreadZero) {
  TStaticWndHook H(WH_MOUSE);
  ASSERT_TRUE(H.Hook(&ProcA, true));
  EXPECT_EQ(VXHookCount(WH_MOUSE, 0), 1);
  EXPECT_EQ(VXHookCount(WH_MOUSE, GetCurrentThreadId()), 0);
}

// Two wrappers: the newer hook runs first and passes the event on through
// its own handle.
TEST_F(WinHooks, EventsPassOnThroughTheHookHandle) {
  TStaticWndHook Older(WH_MOUSE), Newer(WH_MOUSE);
  ASSERT_TRUE(Older.Hook(&ProcA, false));
  ASSERT_TRUE(Newer.Hook(&ProcB, false));
  Log.OwnerA = &Older;
  Log.OwnerB = &Newer;
  VXDeliverMouseMessage(WM_MOUSEMOVE, 30, 40);
  EXPECT_EQ(Log.Procs, (std::vector<char>{'B', 'A'}));
  ASSERT_EQ(Log.Points.size(), 1u);
  EXPECT_EQ(Log.Points[0].x, 30);
  EXPECT_EQ(Log.Points[0].y, 40);
}
#endif

}  // namespace

// A mouse move that keeps both forms' hidden state allocates nothing and
// touches no form property. This program replaces the global allocation
// functions to count every allocation made while the hook procedure runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "AutoHideTesting.h"
#include "TestHost.h"

namespace {
long Allocations = 0;

void* Allocate(std::size_t Size) {
  ++Allocations;
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }

namespace {

class QuietMove : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareMonitor();
    Host.Install();
    Host.App()->SetActive(true);
    Hider.reset(GetAutoHider(Host.HostVersion(), true));
    Host.AppBuilder()->Show();
    ASSERT_NE(Hider->InspectorHider(), nullptr);
  }
  int32_t SetterCalls() {
    return Host.AppBuilder()->SetterCalls() + Host.PropertyInspector()->SetterCalls();
  }
  // Calls the hook procedure as the system does for each point; gives the
  // allocations made meanwhile.
  long HookCalls(std::initializer_list<POINT> Points) {
    MOUSEHOOKSTRUCT Info{};
    const long Before = Allocations;
    for (const POINT& P : Points) {
      Info.pt = P;
      MouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&Info));
    }
    return Allocations - Before;
  }

  TTestHost Host{9};
  std::unique_ptr<TAutoHider> Hider;
};

TEST_F(QuietMove, WhileBothFormsAreShown) {
  // Inside both forms' 50-pixel margins (toolbar 96 high, inspector 240 wide).
  const int32_t Calls = SetterCalls();
  EXPECT_EQ(HookCalls({{100, 100}, {3, 3}, {289, 145}, {200, 50}}), 0);
  EXPECT_EQ(SetterCalls(), Calls);
  EXPECT_FALSE(Hider->ToolbarHider()->Hidden());
  EXPECT_FALSE(Hider->InspectorHider()->Hidden());
}

TEST_F(QuietMove, WhileBothFormsAreHidden) {
  HookCalls({{700, 600}});
  ASSERT_TRUE(Hider->ToolbarHider()->Hidden());
  ASSERT_TRUE(Hider->InspectorHider()->Hidden());
  const int32_t Calls = SetterCalls();
  EXPECT_EQ(HookCalls({{700, 601}, {3, 3}, {1000, 900}, {3, 500}}), 0);
  EXPECT_EQ(SetterCalls(), Calls);
}

TEST_F(QuietMove, WhileAnotherApplicationIsActive) {
  Host.App()->SetActive(false);
  const int32_t Calls = SetterCalls();
  EXPECT_EQ(HookCalls({{700, 600}, {0, 0}}), 0);
  EXPECT_EQ(SetterCalls(), Calls);
}

TEST_F(QuietMove, TheCounterSeesAllocations) {
  const long Before = Allocations;
  ::operator delete(::operator new(16));
  EXPECT_EQ(Allocations - Before, 1);
}

}  // namespace

// The cost of the auto-hider's mouse hook for a move that changes nothing,
// beside a hook procedure that only passes the event on (the floor).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFigures.h"
#include "TestHost.h"
#include "VXAutoHider.h"
#include "WinApi.h"
#include "vxwin_test.h"

namespace {

LRESULT CALLBACK EmptyHookProc(int Code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, Code, wParam, lParam);
}

// The model IDE with the auto-hider switched on and both forms wrapped;
// hidden or shown as asked.
struct TScene {
  explicit TScene(bool Hidden) : Host(9) {
    VXResetStandIn();
    Host.Install();
    Host.App()->SetActive(true);
    Hider.reset(GetAutoHider(9, true));
    Host.AppBuilder()->Show();
    if (Hidden) VXDeliverMouseMessage(WM_MOUSEMOVE, 700, 600);
  }
  TTestHost Host;
  std::unique_ptr<TAutoHider> Hider;
};

// Calls Proc directly, as the system calls a hook procedure, at a point that
// keeps both forms as they are (range(0): 1 = both hidden, 0 = both shown).
void CallHook(benchmark::State& State, HOOKPROC Proc) {
  const bool Hidden = State.range(0) != 0;
  TScene Scene(Hidden);
  MOUSEHOOKSTRUCT Info{};
  Info.pt.x = Hidden ? 700 : 100;
  Info.pt.y = Hidden ? 500 : 60;
  HOOKPROC volatile Target = Proc;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Target(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&Info)));
    benchmark::ClobberMemory();
  }
  if (Scene.Hider->ToolbarHider()->Hidden() != Hidden) State.SkipWithError("the state changed");
}

void BM_EmptyHookProc(benchmark::State& State) { CallHook(State, EmptyHookProc); }
void BM_MouseHookProc(benchmark::State& State) { CallHook(State, MouseHookProc); }

// The same move delivered through the stand-in's hook chain, with the
// auto-hider's hook installed, or with only an empty hook installed.
void BM_DeliveredToAutoHider(benchmark::State& State) {
  const bool Hidden = State.range(0) != 0;
  TScene Scene(Hidden);
  for (auto _ : State)
    benchmark::DoNotOptimize(VXDeliverMouseMessage(WM_MOUSEMOVE, Hidden ? 700 : 100,
                                                   Hidden ? 500 : 60));
  if (Scene.Hider->ToolbarHider()->Hidden() != Hidden) State.SkipWithError("the state changed");
}

void BM_DeliveredToEmptyHook(benchmark::State& State) {
  HHOOK Hook = SetWindowsHookExA(WH_MOUSE, EmptyHookProc, nullptr, GetCurrentThreadId());
  for (auto _ : State) benchmark::DoNotOptimize(VXDeliverMouseMessage(WM_MOUSEMOVE, 100, 60));
  UnhookWindowsHookEx(Hook);
}

BENCHMARK(BM_EmptyHookProc)->Arg(0);
BENCHMARK(BM_MouseHookProc)->Arg(0)->Arg(1);
BENCHMARK(BM_DeliveredToEmptyHook);
BENCHMARK(BM_DeliveredToAutoHider)->Arg(0)->Arg(1);

}  // namespace

// A mouse move reaches a hook procedure through the system's hook chain; the
// procedures called alone show what the auto-hider's own test of the move
// costs beside a procedure that only passes the event on.
int main(int argc, char** argv) {
  return vxbench::RunBenchmarks(
      argc, argv,
      {{"quiet mouse move, forms shown: auto-hider vs empty hook", "BM_DeliveredToAutoHider/0",
        "BM_DeliveredToEmptyHook", 1.5},
       {"quiet mouse move, forms hidden: auto-hider vs empty hook", "BM_DeliveredToAutoHider/1",
        "BM_DeliveredToEmptyHook", 1.5},
       {"  the hook procedures alone, forms shown", "BM_MouseHookProc/0", "BM_EmptyHookProc/0", 0},
       {"  the hook procedures alone, forms hidden", "BM_MouseHookProc/1", "BM_EmptyHookProc/0",
        0}});
}

// The plug-in's install and teardown as the entry point runs them, on the
// model IDE, in a program whose module starts up as a deliverable's does.
#include <gtest/gtest.h>

#include "SysUtils.h"
#include "TestHost.h"
#include "VXBorlandWizard.h"
#include "VXWinUtils.h"

#if !defined(_WIN32)
#  include "vxwin_test.h"
#endif

namespace {

// A message method that fails, as one of the plug-in's windows might.
class TFailingWindow : public TObject {
  VX_CLASS(TFailingWindow)
 public:
  void WndProc(TWndMessage&) { throw EConvertError("bad value"); }
};

// No exception crosses the system's window procedure call: while the plug-in
// is installed, those of its windows reach the host application's handling.
TEST(WizardInstall, WindowProcedureErrorsGoToTheApplicationWhileInstalled) {
  TTestHost Host(7);
  Host.Install();
#if !defined(_WIN32)
  VXResetStandIn();
#endif
  TFailingWindow Failing;
  const WNDPROC Entry = CreateObjectWndProc(MakeMethod<&TFailingWindow::WndProc>(&Failing));
  InstallWizard();
  // Without a handler the error would be shown in a box of the system's.
  ASSERT_TRUE(WndProcErrorHandler().Assigned());
  CallWindowProcA(Entry, nullptr, WM_USER, 0, 0);
  ASSERT_EQ(Host.MessageBoxes.size(), 1u);
  EXPECT_EQ(Host.MessageBoxes[0].Text, "bad value");
  EXPECT_EQ(Host.MessageBoxes[0].Flags, static_cast<int32_t>(MB_OK | MB_ICONERROR));

  UninstallWizard();
  EXPECT_FALSE(WndProcErrorHandler().Assigned());
#if !defined(_WIN32)
  EXPECT_TRUE(VXMessageBoxes().empty());
  CallWindowProcA(Entry, nullptr, WM_USER, 0, 0);
  EXPECT_EQ(VXMessageBoxes().size(), 1u) << "shown by the dispatcher itself";
  EXPECT_EQ(Host.MessageBoxes.size(), 1u);
#endif
  FreeObjectWndProc(Entry);
}

}  // namespace

// The edit-request listener through its real window: requests are sent with
// SendMessageA as another program sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestHost.h"
#include "TestWindow.h"
#include "VXIDENotifier.h"
#include "WinApi.h"

#if !defined(_WIN32)
#  include "vxwin_test.h"
#endif

namespace {

struct TCall {
  std::string FileName;
  int32_t Line;
  int32_t Column;
};

LRESULT Send(HWND Window, const void* Data, DWORD Size) {
  COPYDATASTRUCT C;
  C.dwData = 0;
  C.cbData = Size;
  C.lpData = const_cast<void*>(Data);
  return SendMessageA(Window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&C));
}

LRESULT Send(HWND Window, const TIDENotifyRec& R) { return Send(Window, &R, sizeof R); }

class Listener : public ::testing::Test {
 public:
  void SetUp() override {
#if !defined(_WIN32)
    VXResetStandIn();
#endif
    Host.Install();
    Target = MakeTestWindow("VXTestForegroundTarget");
    Other = MakeTestWindow("VXTestForegroundTarget");
    Notifier.reset(CreateIDENotifier(IDENotifierName, Target));
    Notifier->IDEVersion = 9;
    Notifier->OnEditRequest = MakeMethod<&Listener::Record>(this);
  }
  void TearDown() override {
    Notifier.reset();
    DestroyWindow(Target);
    DestroyWindow(Other);
  }

  void Record(const std::string& FileName, int32_t Line, int32_t Column) {
    Calls.push_back({FileName, Line, Column});
    if (Failure) throw EConvertError(Failure);
  }

  // The other window takes the foreground, as another program may have it.
  void GiveForegroundToOther() {
    ASSERT_TRUE(SetForegroundWindow(Other));
    ASSERT_EQ(GetForegroundWindow(), Other);
  }
  // A handler that notes the foreground window and gives the foreground away.
  void GiveAwayForeground(const std::string&, int32_t, int32_t) {
    ForegroundInHandler = GetForegroundWindow();
    SetForegroundWindow(Other);
  }
#if !defined(_WIN32)
  // Successful SetForegroundWindow calls for the target, as the stand-in saw them.
  int ForegroundCalls() const {
    int Count = 0;
    for (const VXForegroundEvent& E : VXForegroundEvents())
      if (E.Kind == VXForegroundEvent::SetForeground && E.Window == Target) ++Count;
    return Count;
  }
#endif

  TTestHost Host{9};
  HWND Target = nullptr;
  HWND Other = nullptr;  // another window of this thread
  std::unique_ptr<TIDENotifier> Notifier;
  std::vector<TCall> Calls;
  const char* Failure = nullptr;
  HWND ForegroundInHandler = nullptr;
};

TEST_F(Listener, PreparesItsRequestBufferAndTakesTheForegroundWindow) {
  EXPECT_EQ(Notifier->ForegroundWindow, Target);
  EXPECT_EQ(Notifier->SendData.dwData, 0u);
  EXPECT_EQ(Notifier->SendData.cbData, 280u);
  EXPECT_EQ(Notifier->SendData.lpData, &Notifier->Request);
  const TIDENotifyRec Zero = IDENotifyRequest("", 0, 0);
  EXPECT_EQ(std::memcmp(&Notifier->Request, &Zero, sizeof Zero), 0);
#if defined(_WIN32)
  char ClassName[64] = {};
  GetClassNameA(Notifier->Handle(), ClassName, sizeof ClassName);
  EXPECT_STREQ(ClassName, IDENotifierClassName);
#else
  EXPECT_EQ(FindWindowA(IDENotifierClassName, nullptr), Notifier->Handle());
#endif
}

TEST_F(Listener, ChecksSizeVersionAndCommand) {
  struct TCase {
    const char* Name;
    TIDENotifyRec Record;
    DWORD Size;
    LRESULT Result;
    size_t Calls;
  };
  const TCase Cases[] = {
      {"any version", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3), 280, 1, 1},
      {"this version", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3, 9), 280, 1, 1},
      {"another version", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3, 8), 280, 0, 0},
      {"279 bytes", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3), 279, 0, 0},
      {"281 bytes", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3), 281, 0, 0},
      {"no bytes", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3), 0, 0, 0},
      {"command 1", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3, 0, 1), 280, 1, 0},
      {"command 255", IDENotifyRequest("C:\\a\\Unit1.pas", 12, 3, 9, 255), 280, 1, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    std::vector<char> Bytes(sizeof C.Record + 1, 0);
    std::memcpy(Bytes.data(), &C.Record, sizeof C.Record);
    EXPECT_EQ(Send(Notifier->Handle(), Bytes.data(), C.Size), C.Result);
    ASSERT_EQ(Calls.size(), C.Calls);
    if (C.Calls) {
      EXPECT_EQ(Calls[0].FileName, "C:\\a\\Unit1.pas");
      EXPECT_EQ(Calls[0].Line, 12);
      EXPECT_EQ(Calls[0].Column, 3);
    }
  }
}

TEST_F(Listener, NoDataIsRefused) {
  COPYDATASTRUCT C;
  C.dwData = 0;
  C.cbData = 280;
  C.lpData = nullptr;
  EXPECT_EQ(SendMessageA(Notifier->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&C)), 0);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(Listener, BeforeItsVersionIsSetItTakesOnlyRequestsForAnyVersion) {
  Notifier->IDEVersion = 0;
  EXPECT_EQ(Send(Notifier->Handle(), IDENotifyRequest("x.pas", 1, 1, 9)), 0);
  EXPECT_EQ(Send(Notifier->Handle(), IDENotifyRequest("x.pas", 1, 1, 0)), 1);
  EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(Listener, FileNameEndsAtTheFirstZeroOrFillsAllItsBytes) {
  TIDENotifyRec R = IDENotifyRequest("", 1, 1);
  std::memset(R.FileName, 'a', sizeof R.FileName);
  // Non-zero bytes follow the name: it ends with its 262 bytes all the same.
  R.Flags = 0xFE;
  R.Reserved1 = 'b';
  EXPECT_EQ(Send(Notifier->Handle(), R), 1);
  R.FileName[5] = 0;
  EXPECT_EQ(Send(Notifier->Handle(), R), 1);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].FileName, std::string(262, 'a'));
  EXPECT_EQ(Calls[1].FileName, "aaaaa");
}

TEST_F(Listener, OtherFlagBitsAndReservedBytesChangeNothing) {
  GiveForegroundToOther();
  TIDENotifyRec R = IDENotifyRequest("Unit2.pas", 7, 8);
  R.Flags = 0xFE;
  R.Reserved1 = 0xFF;
  std::memset(R.Reserved2, 0xFF, sizeof R.Reserved2);
  EXPECT_EQ(Send(Notifier->Handle(), R), 1);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].FileName, "Unit2.pas");
  EXPECT_EQ(GetForegroundWindow(), Other);
#if !defined(_WIN32)
  EXPECT_EQ(ForegroundCalls(), 0);
#endif
}

TEST_F(Listener, WithoutAHandlerItStillAnswersOne) {
  Notifier->OnEditRequest = TEditRequestEvent();
  EXPECT_EQ(Send(Notifier->Handle(), IDENotifyRequest("x.pas", 1, 1)), 1);
}

TEST_F(Listener, ForegroundFlagBringsTheWindowForwardAroundTheHandler) {
  // For an edit the window comes forward before the handler and again after
  // it; to see the second time, the handler gives the foreground away. The
  // windows share a thread, so natively each time is one SetForegroundWindow.
  GiveForegroundToOther();
#if !defined(_WIN32)
  VXResetStandIn();
#endif
  Notifier->OnEditRequest = MakeMethod<&Listener::GiveAwayForeground>(this);
  EXPECT_EQ(Send(Notifier->Handle(),
                 IDENotifyRequest("x.pas", 1, 1, 0, 0, IDENotifyForeground)),
            1);
  EXPECT_EQ(ForegroundInHandler, Target) << "forward before the handler";
  EXPECT_EQ(GetForegroundWindow(), Target) << "and again after it";
#if !defined(_WIN32)
  EXPECT_EQ(ForegroundCalls(), 2);
#endif
  GiveForegroundToOther();
#if !defined(_WIN32)
  VXResetStandIn();
#endif
  ForegroundInHandler = nullptr;
  EXPECT_EQ(Send(Notifier->Handle(),
                 IDENotifyRequest("x.pas", 1, 1, 0, 1, IDENotifyForeground)),
            1);
  EXPECT_EQ(ForegroundInHandler, nullptr) << "command 1 edits nothing";
  EXPECT_EQ(GetForegroundWindow(), Target);
#if !defined(_WIN32)
  EXPECT_EQ(ForegroundCalls(), 1);
#endif
}

TEST_F(Listener, WithoutAForegroundWindowTheFlagDoesNothing) {
  GiveForegroundToOther();
  Notifier->ForegroundWindow = nullptr;
  EXPECT_EQ(Send(Notifier->Handle(),
                 IDENotifyRequest("x.pas", 1, 1, 0, 0, IDENotifyForeground)),
            1);
  EXPECT_EQ(Calls.size(), 1u);
  EXPECT_EQ(GetForegroundWindow(), Other);
#if !defined(_WIN32)
  EXPECT_EQ(ForegroundCalls(), 0);
#endif
}

TEST_F(Listener, HandlerErrorIsShownThroughTheHostAndTheRequestIsStillAnswered) {
  Failure = "the editor is gone";
  EXPECT_EQ(Send(Notifier->Handle(), IDENotifyRequest("x.pas", 1, 1)), 1);
  ASSERT_EQ(Host.MessageBoxes.size(), 1u);
  EXPECT_EQ(Host.MessageBoxes[0].Text, "the editor is gone");
  EXPECT_EQ(Host.MessageBoxes[0].Flags, static_cast<int32_t>(MB_OK | MB_ICONERROR));
  Failure = nullptr;
  EXPECT_EQ(Send(Notifier->Handle(), IDENotifyRequest("x.pas", 1, 1)), 1);
  EXPECT_EQ(Calls.size(), 2u);
}

}  // namespace

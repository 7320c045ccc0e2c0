#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "SysUtils.h"
#include "VXWinNotifier.h"
#include "WinTestSupport.h"

namespace {

// A descendant as the listener is one: it records what DoCopyData sees and
// takes only 280-byte records.
class TRecordingNotifier : public TWinNotifier {
  VX_CLASS(TRecordingNotifier)
 public:
  explicit TRecordingNotifier(const std::string& Name) : TWinNotifier(Name, StaticClassName()) {}
  void DoCopyData() override {
    HandledOnEntry.push_back(Handled());
    Seen.push_back(CopyData());
    Bytes.emplace_back(CopyData().lpData ? static_cast<const char*>(CopyData().lpData) : "",
                       CopyData().lpData ? CopyData().cbData : 0);
    FHandled = CopyData().cbData == 280;
  }
  std::vector<bool> HandledOnEntry;
  std::vector<COPYDATASTRUCT> Seen;
  std::vector<std::string> Bytes;
};

class WinNotifier : public ::testing::Test {
 protected:
  void SetUp() override { RestartWinUtils(); }
  void TearDown() override {
#if !defined(_WIN32)
    VXResetStandIn();
#endif
  }

  static LRESULT SendCopyData(HWND To, ULONG_PTR DwData, const std::string& Bytes) {
    COPYDATASTRUCT C{DwData, static_cast<DWORD>(Bytes.size()),
                     const_cast<char*>(Bytes.data())};
    return SendMessageA(To, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&C));
  }
};

bool ClassRegistered(const std::string& Name) {
  WNDCLASSA C;
  return GetClassInfoA(HInstance(), Name.c_str(), &C) != FALSE;
}

TEST_F(WinNotifier, ClassAndWindowAreFoundByName) {
  TWinNotifier N("VEXOSW IDE");
  EXPECT_EQ(N.NotifierName(), "VEXOSW IDE");
  EXPECT_EQ(N.WindowClassName(), "VEXOSW.WinNotifier.VEXOSW IDE");
  EXPECT_EQ(N.ProcessId(), GetCurrentProcessId());
  ASSERT_NE(N.Handle(), nullptr);
  EXPECT_EQ(GetWindowLongPtrA(N.Handle(), GWL_USERDATA), 420673591);
  // Found by class name alone (a name of this process's own: other programs
  // may run listeners of the real name meanwhile).
  TWinNotifier Unique("VXTest.Found." + std::to_string(GetCurrentProcessId()));
  EXPECT_EQ(FindWindowA(Unique.WindowClassName().c_str(), nullptr), Unique.Handle());

  WNDCLASSA C{};
  ASSERT_TRUE(GetClassInfoA(HInstance(), N.WindowClassName().c_str(), &C));
  EXPECT_EQ(C.style, static_cast<UINT>(CS_GLOBALCLASS));
  EXPECT_EQ(C.cbClsExtra, 0);
  EXPECT_EQ(C.cbWndExtra, 0);
  EXPECT_EQ(C.hIcon, nullptr);
  EXPECT_EQ(C.hCursor, nullptr);
  EXPECT_EQ(C.hbrBackground, nullptr);

  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(N.Handle(), GWL_STYLE)) & ~WS_CLIPSIBLINGS,
            WS_POPUP);
  EXPECT_EQ(GetWindowLongPtrA(N.Handle(), GWL_EXSTYLE), 0);
  EXPECT_EQ(SendMessageA(N.Handle(), WM_GETTEXTLENGTH, 0, 0), 0) << "no window name";
  EXPECT_NE(GetWindowLongPtrA(N.Handle(), GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&DefWindowProcA))
      << "the window's procedure is the object's entry";
  DWORD Pid = 0;
  GetWindowThreadProcessId(N.Handle(), &Pid);
  EXPECT_EQ(Pid, GetCurrentProcessId());
}

TEST_F(WinNotifier, NameShorterThanFourCharactersIsRefused) {
  for (const char* Name : {"", "abc"}) {
    SCOPED_TRACE(Name);
    try {
      TWinNotifier N(Name);
      ADD_FAILURE() << "made";
    } catch (const EAssertionFailed& E) {
      EXPECT_EQ(E.Message(), "Assertion failure");
    }
    EXPECT_FALSE(ClassRegistered(std::string(TWinNotifier::ClassNamePrefix) + Name));
  }
  TWinNotifier Four("abcd");
  EXPECT_NE(Four.Handle(), nullptr);
}

TEST_F(WinNotifier, CopyDataWithoutOverrideOrEventIsHandled) {
  TWinNotifier N("VXTest.Plain");
  EXPECT_EQ(SendCopyData(N.Handle(), 7, "abc"), 1);
  EXPECT_EQ(N.CopyData().dwData, 7u);
  EXPECT_EQ(N.CopyData().cbData, 3u);
  EXPECT_TRUE(N.Handled());
  EXPECT_EQ(SendMessageA(N.Handle(), WM_COPYDATA, 0, 0), 1) << "no record: no data, no crash";
  EXPECT_EQ(N.CopyData().cbData, 0u);
}

TEST_F(WinNotifier, CopyDataEventGetsTheRecordAndLeavesItUnhandled) {
  struct TSink {
    void Got(COPYDATASTRUCT& C) {
      Data = C;
      Text.assign(static_cast<const char*>(C.lpData), C.cbData);
    }
    COPYDATASTRUCT Data{};
    std::string Text;
  } Sink;
  TWinNotifier N("VXTest.Event");
  N.OnCopyData = TCopyDataEvent(&Sink, [](void* S, COPYDATASTRUCT& C) {
    static_cast<TSink*>(S)->Got(C);
  });
  EXPECT_EQ(SendCopyData(N.Handle(), 99, "payload"), 0);
  EXPECT_EQ(Sink.Data.dwData, 99u);
  EXPECT_EQ(Sink.Text, "payload");
  EXPECT_FALSE(N.Handled());
}

TEST_F(WinNotifier, DescendantDecidesTheResult) {
  TRecordingNotifier N("VXTest.Recording");
  for (size_t Size : {279u, 280u, 281u}) {
    const std::string Bytes(Size, static_cast<char>('a' + Size % 26));
    EXPECT_EQ(SendCopyData(N.Handle(), Size, Bytes), Size == 280 ? 1 : 0) << Size;
    EXPECT_EQ(N.Bytes.back(), Bytes);
  }
  EXPECT_EQ(N.HandledOnEntry, (std::vector<bool>{false, false, false}));
}

TEST_F(WinNotifier, HandshakeToNoWindowAnswersZero) {
  TWinNotifier N("VXTest.Handshake0");
  HWND Gone;
  {
    TRecordingWindow W;
    Gone = W.Handle;
  }
  EXPECT_EQ(SendMessageA(N.Handle(), WM_USER, reinterpret_cast<WPARAM>(Gone), 0), 0);
  EXPECT_EQ(SendMessageA(N.Handle(), WM_USER, 0, 0), 0);
}

TEST_F(WinNotifier, HandshakeRepliesWithTheProcessId) {
  TRecordingNotifier N("VXTest.Handshake");
  TRecordingWindow Asker;
  Asker.Answer = 55;
  SendCopyData(N.Handle(), 1, std::string(280, 'x'));  // an earlier request
  EXPECT_EQ(SendMessageA(N.Handle(), WM_USER, reinterpret_cast<WPARAM>(Asker.Handle), 0), 55);
  ASSERT_EQ(Asker.Messages(), (std::vector<UINT>{WM_NULL, WM_COPYDATA}));
  const auto& Reply = Asker.Received[1];
  EXPECT_EQ(Reply.WParam, reinterpret_cast<WPARAM>(N.Handle()));
  EXPECT_EQ(Reply.CopyData.dwData, GetCurrentProcessId());
  EXPECT_EQ(Reply.CopyData.cbData, 0u);
  EXPECT_EQ(Reply.CopyData.lpData, nullptr);
  EXPECT_EQ(N.CopyData().dwData, GetCurrentProcessId()) << "the reply is the notifier's CopyData";
  EXPECT_EQ(N.Seen.size(), 1u) << "the handshake is no request";
}

TEST_F(WinNotifier, OtherMessagesGetTheDefaultAnswer) {
  TWinNotifier N("VXTest.Default");
  EXPECT_EQ(SendMessageA(N.Handle(), WM_QUERYOPEN, 0, 0), TRUE);
  EXPECT_EQ(SendMessageA(N.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc")), TRUE);
  EXPECT_EQ(SendMessageA(N.Handle(), WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_EQ(SendMessageA(N.Handle(), WM_USER + 1, 0, 0), 0);
}

TEST_F(WinNotifier, SecondNotifierOfTheNameSharesTheClass) {
  auto First = std::make_unique<TWinNotifier>("VXTest.Twice");
  TWinNotifier Second("VXTest.Twice");
  ASSERT_NE(Second.Handle(), nullptr);
  EXPECT_NE(Second.Handle(), First->Handle());
  First.reset();
  EXPECT_TRUE(ClassRegistered(Second.WindowClassName())) << "the other window keeps it";
  EXPECT_EQ(SendCopyData(Second.Handle(), 0, "x"), 1);
}

TEST_F(WinNotifier, DestructionRemovesWindowAndClass) {
  auto N = std::make_unique<TWinNotifier>("VXTest.Gone");
  const HWND H = N->Handle();
  N.reset();
  EXPECT_FALSE(IsWindow(H));
  EXPECT_FALSE(ClassRegistered("VEXOSW.WinNotifier.VXTest.Gone"));
  EXPECT_EQ(FindWindowA("VEXOSW.WinNotifier.VXTest.Gone", nullptr), nullptr);
}

// Freed on another thread, which may not destroy the window: the window
// stays, but answers with the default procedure, never the freed object.
TEST_F(WinNotifier, WindowThatOutlivesItsNotifierNoLongerReachesIt) {
  auto* N = new TRecordingNotifier("VXTest.Outlived");
  const HWND H = N->Handle();
  std::thread([N] { delete N; }).join();
  ASSERT_TRUE(IsWindow(H)) << "only its own thread destroys a window";
  EXPECT_EQ(SendCopyData(H, 0, std::string(280, 'x')), 0);
  EXPECT_EQ(SendMessageA(H, WM_QUERYOPEN, 0, 0), TRUE);
  DestroyWindow(H);
  UnregisterClassA("VEXOSW.WinNotifier.VXTest.Outlived", HInstance());
}

TEST_F(WinNotifier, ThreeHundredFifteenNotifiersEachGetTheirOwnMessages) {
  constexpr int Count = 315;
  std::vector<std::unique_ptr<TRecordingNotifier>> All;
  for (int I = 0; I < Count; ++I)
    All.push_back(std::make_unique<TRecordingNotifier>("VXTest.Many." + std::to_string(I)));
  for (int I = 0; I < Count; ++I) {
    HWND H = FindWindowA(All[I]->WindowClassName().c_str(), nullptr);
    ASSERT_EQ(H, All[I]->Handle()) << I;
    EXPECT_EQ(SendCopyData(H, static_cast<ULONG_PTR>(I), std::string(280, 'm')), 1);
  }
  for (int I = 0; I < Count; ++I) {
    ASSERT_EQ(All[I]->Seen.size(), 1u) << I;
    EXPECT_EQ(All[I]->Seen[0].dwData, static_cast<ULONG_PTR>(I));
  }
}

// A notifier gives its window procedure entry back: any number of notifiers,
// one after the other, keep to one block of entries. More of them than a
// block holds (314) would need a new block if the entries were not reused.
TEST_F(WinNotifier, NotifiersOneAfterTheOtherKeepToOneBlockOfEntries) {
  const size_t Blocks = std::max<size_t>(ObjectWndProcBlockCount(), 1);
  for (int I = 0; I < 400; ++I) {
    TRecordingNotifier N("VXTest.Cycle");
    ASSERT_EQ(SendCopyData(N.Handle(), static_cast<ULONG_PTR>(I), std::string(280, 'c')), 1);
    ASSERT_EQ(N.Seen.size(), 1u) << "the entry reaches this notifier";
  }
  EXPECT_EQ(ObjectWndProcBlockCount(), Blocks);
}

#if !defined(_WIN32)
TEST_F(WinNotifier, FailedRegistrationAndCreationAreReportedAndSurvived) {
  VXFailClassRegistration(ERROR_NOT_ENOUGH_MEMORY);
  auto N = std::make_unique<TRecordingNotifier>("VXTest.NoClass");
  EXPECT_EQ(N->Handle(), nullptr);
  const auto Boxes = VXMessageBoxes();
  ASSERT_EQ(Boxes.size(), 2u) << "registration, then creation";
  EXPECT_EQ(Boxes[0].Text, "Not enough memory resources are available to process this command");
  EXPECT_EQ(Boxes[1].Text, "Cannot find window class");
  for (const auto& B : Boxes) {
    EXPECT_EQ(B.Caption, "TRecordingNotifier");
    EXPECT_EQ(B.Owner, nullptr);
    EXPECT_EQ(B.Type, MB_OK);
  }
  N.reset();  // nothing to destroy
}

TEST_F(WinNotifier, FailedWindowCreationLeavesANotifierWithoutWindow) {
  VXFailWindowCreation(ERROR_NOT_ENOUGH_MEMORY);
  auto N = std::make_unique<TWinNotifier>("VXTest.NoWindow");
  EXPECT_EQ(N->Handle(), nullptr);
  ASSERT_EQ(VXMessageBoxes().size(), 1u);
  EXPECT_EQ(VXMessageBoxes()[0].Caption, "TWinNotifier");
  EXPECT_TRUE(ClassRegistered(N->WindowClassName()));
  N.reset();
  EXPECT_FALSE(ClassRegistered("VEXOSW.WinNotifier.VXTest.NoWindow"));
}

TEST_F(WinNotifier, ReportLastErrorShowsTheSystemText) {
  TRecordingNotifier N("VXTest.Report");
  SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  N.ReportLastError();
  SetLastError(0x1234567);  // a code the system has no text for
  N.ReportLastError();
  const auto Boxes = VXMessageBoxes();
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0].Text, "Class already exists");
  EXPECT_EQ(Boxes[0].Caption, "TRecordingNotifier");
  EXPECT_EQ(Boxes[1].Text, "System error 19088743");
}

// No entry can be had: nothing of the notifier is left behind. The notifiers
// made meanwhile hold the entries that are free (314 a block).
TEST_F(WinNotifier, NoEntryLeavesNoWindow) {
  VXFailVirtualAlloc(true);
  std::vector<std::unique_ptr<TWinNotifier>> Holders;
  bool Raised = false;
  for (size_t I = 0; I <= 314 * ObjectWndProcBlockCount() && !Raised; ++I) {
    try {
      Holders.push_back(std::make_unique<TWinNotifier>("VXTest.NoEntry"));
    } catch (const EOutOfMemory&) {
      Raised = true;
    }
  }
  VXFailVirtualAlloc(false);
  Holders.clear();
  EXPECT_TRUE(Raised);
  EXPECT_EQ(FindWindowA("VEXOSW.WinNotifier.VXTest.NoEntry", nullptr), nullptr);
  EXPECT_FALSE(ClassRegistered("VEXOSW.WinNotifier.VXTest.NoEntry"));
}
#endif

}  // namespace

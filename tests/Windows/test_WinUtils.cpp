#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "MessageOf.h"
#include "SysUtils.h"
#include "VXWinUtils.h"
#include "WinTestSupport.h"

namespace {

class WinUtils : public ::testing::Test {
 protected:
  void SetUp() override { RestartWinUtils(); }
  void TearDown() override {
    SetWndProcErrorHandler(TWndProcErrorHandler());
    RestartWinUtils();
  }
};

// ---- The module ----------------------------------------------------------------

TEST_F(WinUtils, ModuleFileNameIsThisProgram) {
  EXPECT_EQ(ModuleFileName(), ProgramPath());
  EXPECT_TRUE(IsExistingFile(ModuleFileName()));
}

TEST_F(WinUtils, EachModuleHasItsOwnInstanceAndName) {
  TTestModule Module(TestModulePath());
  ASSERT_NE(Module.Handle, nullptr);
  const HINSTANCE Instance = Module.Instance();
  EXPECT_NE(Instance, HInstance());
#if defined(_WIN32)
  EXPECT_EQ(Instance, Module.Handle);
#endif
  EXPECT_EQ(std::string(Module.FileName()), TestModulePath());
  EXPECT_EQ(ModuleFileName(), ProgramPath()) << "this program's cache is its own";

  ResetModuleFileName(Instance);
  EXPECT_EQ(ModuleFileName(), TestModulePath());
}

TEST_F(WinUtils, ModuleThatIsNoModuleGivesTheProgramPath) {
  ResetModuleFileName(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1230000)));
  EXPECT_EQ(ModuleFileName(), ProgramPath());
}

// A module loaded under its short (8.3) name is named in long form.
TEST_F(WinUtils, ShortModuleNameBecomesLong) {
  TTestFolder Folder;
  std::filesystem::create_directories(Folder.Dir / "A Long Folder Name");
  const std::string Long = (Folder.Dir / "A Long Folder Name" / "A Long Module Name.dll").string();
  std::filesystem::copy_file(TestModulePath(), Long);
#if defined(_WIN32)
  char Short[MAX_PATH + 1] = {};
  ASSERT_NE(GetShortPathNameA(Long.c_str(), Short, MAX_PATH), 0u);
  TTestModule Module(Short);  // loaded by its short name
#else
  VXSetShortName(Long, Folder.Path("ALONGF~1/ALONGM~1.DLL"));
  TTestModule Module(Long);  // the stand-in names it in short form
#endif
  ASSERT_NE(Module.Handle, nullptr);
  char Reported[MAX_PATH + 1] = {};
  GetModuleFileNameA(Module.Instance(), Reported, MAX_PATH);
  SCOPED_TRACE(std::string("the system names the module ") + Reported);

  ResetModuleFileName(Module.Instance());
  EXPECT_EQ(ModuleFileName(), Long);
}

#if !defined(_WIN32)
// Without GetLongPathNameA, the search for the file gives its long name
// (the folder part stays as the system gave it).
TEST_F(WinUtils, WithoutLongPathFunctionTheFileSearchNamesTheFile) {
  const std::string Program = ProgramPath();
  const std::string Short = "/VXSHORT~1/TESTWI~1";
  VXSetShortName(Program, Short);
  VXSetNoGetLongPathName(true);
  InitWinUtils();
  EXPECT_EQ(ModuleFileName(), "/VXSHORT~1/" + Program.substr(Program.rfind('/') + 1));

  VXSetNoGetLongPathName(false);
  InitWinUtils();
  EXPECT_EQ(ModuleFileName(), Program) << "GetLongPathNameA makes the whole path long";
}

// When neither the long-path function nor the search knows the file (it is
// gone), the name stays as the system gave it.
TEST_F(WinUtils, NameOfAVanishedModuleStaysAsGiven) {
  TTestFolder Folder;
  const std::string Copy = Folder.Path("vanishing.so");
  std::filesystem::copy_file(TestModulePath(), Copy);
  TTestModule Module(Copy);
  ASSERT_NE(Module.Handle, nullptr);
  std::filesystem::remove(Copy);
  for (bool Missing : {false, true}) {
    SCOPED_TRACE(Missing ? "without GetLongPathNameA" : "with GetLongPathNameA");
    VXSetNoGetLongPathName(Missing);
    InitWinUtils();
    ResetModuleFileName(Module.Instance());
    EXPECT_EQ(ModuleFileName(), Copy);
  }
}

TEST_F(WinUtils, SecondCallAnswersFromTheCache) {
  const std::string First = ModuleFileName();
  VXSetShortName(ProgramPath(), "/ELSEWH~1/X");
  VXSetNoGetLongPathName(true);
  EXPECT_EQ(ModuleFileName(), First);
  InitWinUtils();
  EXPECT_NE(ModuleFileName(), First) << "a new start asks the system again";
}
#endif

// ---- Files -------------------------------------------------------------------------

TEST_F(WinUtils, IsExistingFileOnlyForFiles) {
  TTestFolder Folder;
  const std::string File = Folder.Path("a file.txt");
  { std::ofstream(std::filesystem::path(File)) << "x"; }
  const struct {
    std::string Path;
    bool Exists;
  } Cases[] = {
      {File, true},
      {Folder.Dir.string(), false},
      {Folder.Path("missing.txt"), false},
      {(Folder.Dir / "missing" / "deeper.txt").string(), false},
      {"", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(IsExistingFile(C.Path), C.Exists);
  }
}

// ---- Sending -------------------------------------------------------------------------

TEST_F(WinUtils, SendMessageIfRespondingProbesThenSends) {
  TRecordingWindow Target;
  Target.Answer = 1234;
  EXPECT_EQ(SendMessageIfResponding(Target.Handle, WM_USER + 7, 11, 22), 1234);
  ASSERT_EQ(Target.Messages(), (std::vector<UINT>{WM_NULL, WM_USER + 7}));
  EXPECT_EQ(Target.Received[1].WParam, 11u);
  EXPECT_EQ(Target.Received[1].LParam, 22);
}

TEST_F(WinUtils, SendMessageIfRespondingToNoWindowGivesZero) {
  HWND Gone;
  {
    TRecordingWindow W;
    Gone = W.Handle;
  }
  EXPECT_EQ(SendMessageIfResponding(Gone, WM_USER, 0, 0), 0);
}

#if !defined(_WIN32)
TEST_F(WinUtils, SendMessageIfRespondingToAHungWindowSendsNothing) {
  TRecordingWindow Target;
  Target.Answer = 5;
  VXSetWindowHung(Target.Handle, true);
  EXPECT_EQ(SendMessageIfResponding(Target.Handle, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(Target.Received.empty());
}

// A window that answers the probe and then hangs over the message itself:
// the wait for its answer has a limit too (real time-outs: test_WinPeers).
TEST_F(WinUtils, SendMessageIfRespondingGivesUpOnAWindowThatHangsAfterTheProbe) {
  static int Messages;
  Messages = 0;
  TRecordingWindow Target;
  SetWindowLongPtrA(Target.Handle, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND H, UINT Msg, WPARAM, LPARAM) -> LRESULT {
                      ++Messages;
                      if (Msg == WM_NULL) VXSetWindowHung(H, true);
                      return 5;
                    }));
  EXPECT_EQ(SendMessageIfResponding(Target.Handle, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(Messages, 1) << "the probe only";
  SetWindowLongPtrA(Target.Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}
#endif

// ---- Foreground ----------------------------------------------------------------------

// Under Wine, other test programs running meanwhile may take the foreground
// at any moment, so only the outcome reported is checked there.
TEST_F(WinUtils, ForceForegroundWindowBringsAWindowForward) {
  TRecordingWindow First(WS_POPUP | WS_VISIBLE), Second(WS_POPUP | WS_VISIBLE);
  EXPECT_TRUE(ForceForegroundWindow(First.Handle));
#if !defined(_WIN32)
  EXPECT_EQ(GetForegroundWindow(), First.Handle);
#endif
  EXPECT_TRUE(ForceForegroundWindow(Second.Handle));
#if !defined(_WIN32)
  EXPECT_EQ(GetForegroundWindow(), Second.Handle);
#endif
  EXPECT_TRUE(ForceForegroundWindow(Second.Handle)) << "already in front";
}

TEST_F(WinUtils, ForceForegroundWindowFailsForNoWindow) {
  HWND Gone;
  {
    TRecordingWindow W;
    Gone = W.Handle;
  }
  EXPECT_FALSE(ForceForegroundWindow(Gone));
}

#if !defined(_WIN32)
TEST_F(WinUtils, ForceForegroundWindowAttachesToAnotherThreadsInput) {
  TRecordingWindow Current;
  HWND Other = nullptr;
  DWORD OtherThread = 0;
  std::thread([&] {
    Other = CreateWindowExA(0, "VXTest.RecordingWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, HInstance(), nullptr);
    OtherThread = GetCurrentThreadId();
  }).join();
  ASSERT_NE(Other, nullptr);
  VXSetForegroundWindow(Current.Handle);

  EXPECT_TRUE(ForceForegroundWindow(Other));
  const auto Events = VXForegroundEvents();
  ASSERT_EQ(Events.size(), 4u);
  const DWORD Self = GetCurrentThreadId();
  EXPECT_EQ(Events[0].Kind, VXForegroundEvent::Attach);
  EXPECT_EQ(Events[0].ThreadFrom, Self);
  EXPECT_EQ(Events[0].ThreadTo, OtherThread);
  EXPECT_EQ(Events[1].Kind, VXForegroundEvent::SetForeground);
  EXPECT_EQ(Events[1].Window, Other);
  EXPECT_EQ(Events[2].Kind, VXForegroundEvent::Detach);
  EXPECT_EQ(Events[2].ThreadFrom, Self);
  EXPECT_EQ(Events[2].ThreadTo, OtherThread);
  EXPECT_EQ(Events[3].Kind, VXForegroundEvent::SetForeground);
  EXPECT_EQ(GetForegroundWindow(), Other);
}

TEST_F(WinUtils, ForceForegroundWindowOfTheSameThreadSetsOnce) {
  TRecordingWindow Current, Target;
  VXSetForegroundWindow(Current.Handle);
  EXPECT_TRUE(ForceForegroundWindow(Target.Handle));
  const auto Events = VXForegroundEvents();
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0].Kind, VXForegroundEvent::SetForeground);

  EXPECT_TRUE(ForceForegroundWindow(Target.Handle));
  EXPECT_EQ(VXForegroundEvents().size(), 1u) << "already in front: nothing more is done";
}
#endif

// ---- Window procedure entries ------------------------------------------------------

// An object whose message method records and answers. TWndMessage is packed:
// its fields are compared as copies, since a reference to one may be misaligned.
class TReceiver : public TObject {
  VX_CLASS(TReceiver)
 public:
  void WndProc(TWndMessage& Message) {
    EXPECT_EQ(LRESULT{Message.Result}, 0) << "Result starts at 0";
    Got.push_back(Message);
    Message.Result = Answer;
    if (Throw == 1) throw EConvertError("bad value");
    if (Throw == 2) throw 42;
    if (Throw == 3) throw std::runtime_error("plain");
  }
  std::vector<TWndMessage> Got;
  LRESULT Answer = 0;
  int Throw = 0;
};

TEST_F(WinUtils, EntryDispatchesToItsObject) {
  TReceiver R;
  R.Answer = -77;
  WNDPROC Entry = CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(&R));
  TRecordingWindow W;
  SetWindowLongPtrA(W.Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Entry));
  const WPARAM WP = static_cast<WPARAM>(-2);
  const LPARAM LP = static_cast<LPARAM>(0x12345678);
  EXPECT_EQ(SendMessageA(W.Handle, WM_USER + 3, WP, LP), -77);
  ASSERT_EQ(R.Got.size(), 1u);
  EXPECT_EQ(UINT{R.Got[0].Msg}, static_cast<UINT>(WM_USER + 3));
  EXPECT_EQ(WPARAM{R.Got[0].WParam}, WP);
  EXPECT_EQ(LPARAM{R.Got[0].LParam}, LP);
  EXPECT_EQ(CallWindowProcA(Entry, W.Handle, WM_USER + 4, 1, 2), -77);
  EXPECT_EQ(R.Got.size(), 2u);
  SetWindowLongPtrA(W.Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}

// The pages of the entries are never writable and executable at once.
bool PageIsExecuteRead(const void* Address) {
#if defined(_WIN32)
  MEMORY_BASIC_INFORMATION Info{};
  if (VirtualQuery(Address, &Info, sizeof Info) == 0) return false;
  return Info.Protect == PAGE_EXECUTE_READ;
#else
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  const auto A = reinterpret_cast<uintptr_t>(Address);
  while (std::getline(Maps, Line)) {
    uintptr_t From = 0, To = 0;
    char Perms[5] = {};
    if (std::sscanf(Line.c_str(), "%lx-%lx %4s", &From, &To, Perms) == 3 && A >= From && A < To)
      return std::strncmp(Perms, "r-x", 3) == 0;
  }
  return false;
#endif
}

TEST_F(WinUtils, ThreeHundredFifteenEntriesEachReachTheirOwnObject) {
  constexpr int Count = 315;
  std::vector<std::unique_ptr<TReceiver>> Receivers;
  std::vector<WNDPROC> Entries;
  for (int I = 0; I < Count; ++I) {
    Receivers.push_back(std::make_unique<TReceiver>());
    Receivers.back()->Answer = 1000 + I;
    Entries.push_back(CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(Receivers.back().get())));
  }
  std::set<uintptr_t> Pages;
  for (WNDPROC E : Entries) Pages.insert(reinterpret_cast<uintptr_t>(E) & ~uintptr_t(4095));
  EXPECT_GE(Pages.size(), 2u) << "one block holds 314 entries";
  for (int I = 1; I < Count; ++I) {
    const auto Prev = reinterpret_cast<uintptr_t>(Entries[I - 1]);
    const auto Cur = reinterpret_cast<uintptr_t>(Entries[I]);
    if ((Prev & ~uintptr_t(4095)) == (Cur & ~uintptr_t(4095))) {
      EXPECT_LT(Cur, Prev) << "a block's last entry is handed out first";
    }
  }
  for (WNDPROC E : Entries) EXPECT_TRUE(PageIsExecuteRead(reinterpret_cast<void*>(E)));
  TRecordingWindow W;
  for (int I = 0; I < Count; ++I)
    EXPECT_EQ(CallWindowProcA(Entries[I], W.Handle, WM_USER, static_cast<WPARAM>(I), 0),
              1000 + I);
  for (int I = 0; I < Count; ++I) {
    ASSERT_EQ(Receivers[I]->Got.size(), 1u) << I;
    EXPECT_EQ(WPARAM{Receivers[I]->Got[0].WParam}, static_cast<WPARAM>(I));
  }
  // Given back and made again: the same blocks serve.
  const size_t Blocks = ObjectWndProcBlockCount();
  for (WNDPROC E : Entries) FreeObjectWndProc(E);
  for (int I = 0; I < Count; ++I)
    Entries[I] = CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(Receivers[I].get()));
  EXPECT_EQ(ObjectWndProcBlockCount(), Blocks);
  for (int I = 0; I < Count; ++I)
    EXPECT_EQ(CallWindowProcA(Entries[I], W.Handle, WM_USER, 0, 0), 1000 + I);
  for (WNDPROC E : Entries) FreeObjectWndProc(E);
}

TEST_F(WinUtils, AFreedEntryServesItsNextObject) {
  TReceiver First, Second;
  First.Answer = 1;
  Second.Answer = 2;
  WNDPROC Entry = CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(&First));
  const size_t Blocks = ObjectWndProcBlockCount();
  FreeObjectWndProc(Entry);
  EXPECT_EQ(CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(&Second)), Entry)
      << "the entry freed last is handed out first";
  EXPECT_EQ(ObjectWndProcBlockCount(), Blocks);
  EXPECT_TRUE(PageIsExecuteRead(reinterpret_cast<void*>(Entry)));
  TRecordingWindow W;
  EXPECT_EQ(CallWindowProcA(Entry, W.Handle, WM_USER, 0, 0), 2);
  EXPECT_TRUE(First.Got.empty());

  // Only an entry in use can be given back.
  FreeObjectWndProc(Entry);
  const WNDPROC NoEntries[] = {Entry, nullptr, &DefWindowProcA,
                               reinterpret_cast<WNDPROC>(reinterpret_cast<uintptr_t>(Entry) + 1)};
  for (WNDPROC E : NoEntries)
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { FreeObjectWndProc(E); }),
              "Not a window procedure entry in use");
}

// An exception that a method lets out goes to the handler; the entry returns
// the Result as the method left it.
TEST_F(WinUtils, EntryHandsExceptionsToTheHandler) {
  struct THandler {
    void Handle(const std::exception& E) {
      Messages.push_back(E.what());
      const auto* Obj = dynamic_cast<const TObject*>(&E);
      Classes.push_back(Obj ? Obj->ClassName() : "");
    }
    std::vector<std::string> Messages, Classes;
  } Handler;
  SetWndProcErrorHandler(
      TWndProcErrorHandler(&Handler, [](void* H, const std::exception& E) {
        static_cast<THandler*>(H)->Handle(E);
      }));
  TReceiver R;
  R.Answer = 9;
  WNDPROC Entry = CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(&R));
  TRecordingWindow W;
  for (int Kind : {1, 2, 3}) {
    R.Throw = Kind;
    EXPECT_EQ(CallWindowProcA(Entry, W.Handle, WM_USER, 0, 0), 9);
  }
  EXPECT_EQ(Handler.Messages, (std::vector<std::string>{
                                  "bad value", "Unknown exception in a window procedure", "plain"}));
  EXPECT_EQ(Handler.Classes, (std::vector<std::string>{"EConvertError", "Exception", ""}));
}

#if !defined(_WIN32)
TEST_F(WinUtils, UnhandledEntryExceptionIsShownAndTheProgramGoesOn) {
  TReceiver R;
  R.Throw = 1;
  WNDPROC Entry = CreateObjectWndProc(MakeMethod<&TReceiver::WndProc>(&R));
  TRecordingWindow W;
  CallWindowProcA(Entry, W.Handle, WM_USER, 0, 0);
  // A handler that fails itself: the exception is shown all the same.
  SetWndProcErrorHandler(TWndProcErrorHandler(
      nullptr, [](void*, const std::exception&) { throw std::runtime_error("handler"); }));
  CallWindowProcA(Entry, W.Handle, WM_USER, 0, 0);
  const auto Boxes = VXMessageBoxes();
  ASSERT_EQ(Boxes.size(), 2u);
  for (const auto& B : Boxes) {
    EXPECT_EQ(B.Text, "bad value");
    EXPECT_EQ(B.Caption, "EConvertError");
    EXPECT_EQ(B.Owner, nullptr);
    EXPECT_EQ(B.Type & MB_ICONERROR, MB_ICONERROR);
  }
}

// No new block: EOutOfMemory, and the free list is not damaged. The free
// entries (314 a block) are used up first.
TEST_F(WinUtils, NoNewBlockRaisesOutOfMemory) {
  TReceiver R;
  const TWndMethod M = MakeMethod<&TReceiver::WndProc>(&R);
  VXFailVirtualAlloc(true);
  bool Raised = false;
  for (size_t I = 0; I <= 314 * ObjectWndProcBlockCount() && !Raised; ++I) {
    try {
      CreateObjectWndProc(M);
    } catch (const EOutOfMemory&) {
      Raised = true;
    }
  }
  EXPECT_TRUE(Raised);
  VXFailVirtualAlloc(false);
  WNDPROC Entry = CreateObjectWndProc(M);
  R.Answer = 3;
  EXPECT_EQ(CallWindowProcA(Entry, nullptr, WM_USER, 0, 0), 3);
}
#endif

}  // namespace

// The six deliverables as the host uses them: each library is copied into a
// folder of its own, with its settings and translation files beside it,
// loaded into the model IDE of its host version (dlopen natively, LoadLibrary
// under Wine) and driven through its one export and its listener's window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestDir.h"
#include "TestHost.h"
#include "TestWindow.h"
#include "ToolsAPI.h"
#include "VXIDENotifyRec.h"
#include "WinApi.h"

#if defined(_WIN32)
#  define VX_LIB_SUFFIX ".dll"
#else
#  include <dlfcn.h>
#  include <unistd.h>

#  include "vxwin_test.h"
#  define VX_LIB_SUFFIX ".so"
#endif

namespace {

struct TDeliverable {
  const char* Name;
  int32_t Version;
  // A host whose main-menu services have another identifier: the first
  // version-specific service the library asks for.
  int32_t ForeignVersion;
};

void PrintTo(const TDeliverable& D, std::ostream* Out) { *Out << D.Name; }

const TDeliverable Deliverables[] = {
    {"VXWIDED5", 5, 8}, {"VXWIDED6", 6, 10}, {"VXWIDED7", 7, 9},
    {"VXWIDEB2", 8, 5}, {"VXWIDEB3", 9, 10}, {"VXWIDEB4", 10, 7},
};

const char* const DefaultCaption = "VEX&O Software";
const char* const Message1 =
    "The IDE was unable to edit the file %s because an application is currently being debugged.";
const char* const Message2 = "The IDE failed to edit the file %s for some reason.";

// The folder of this test program, where the build puts the deliverables.
std::filesystem::path ProgramFolder() {
#if defined(_WIN32)
  char Buffer[MAX_PATH];
  DWORD Length = GetModuleFileNameA(nullptr, Buffer, MAX_PATH);
  return std::filesystem::path(std::string(Buffer, Length)).parent_path();
#else
  return std::filesystem::canonical("/proc/self/exe").parent_path();
#endif
}

// A loaded library, unloaded at the latest when this goes.
class TLibrary {
 public:
  explicit TLibrary(const std::string& Path) : Path_(Path) {
#if defined(_WIN32)
    Handle_ = LoadLibraryA(Path.c_str());
#else
    Handle_ = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~TLibrary() { Unload(); }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  bool Loaded() const { return Handle_ != nullptr; }
  void* Symbol(const char* Name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(Handle_, Name));
#else
    return dlsym(Handle_, Name);
#endif
  }
  void Unload() {
    if (!Handle_) return;
#if defined(_WIN32)
    FreeLibrary(Handle_);
#else
    dlclose(Handle_);
#endif
    Handle_ = nullptr;
  }
  // Whether the library is still mapped into the process.
  bool Mapped() const {
#if defined(_WIN32)
    return GetModuleHandleA(Path_.c_str()) != nullptr;
#else
    void* H = dlopen(Path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (H) dlclose(H);
    return H != nullptr;
#endif
  }

 private:
  std::string Path_;
#if defined(_WIN32)
  HMODULE Handle_ = nullptr;
#else
  void* Handle_ = nullptr;
#endif
};

std::vector<HWND> ListenerWindows() { return ProcessWindowsOfClass(IDENotifierClassName); }

// Sends the record as Size bytes (a longer size sends zero bytes after it).
LRESULT Send(HWND Window, const TIDENotifyRec& R, DWORD Size = IDENotifyRecSize) {
  std::vector<char> Bytes(std::max<size_t>(Size, sizeof R), 0);
  std::memcpy(Bytes.data(), &R, sizeof R);
  COPYDATASTRUCT Data;
  Data.dwData = 0;
  Data.cbData = Size;
  Data.lpData = Bytes.data();
  return SendMessageA(Window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&Data));
}

std::string Replaced(std::string Text, const std::string& Pattern, const std::string& By) {
  const size_t At = Text.find(Pattern);
  if (At != std::string::npos) Text.replace(At, Pattern.size(), By);
  return Text;
}

// A window of the test that stands for the IDE's application window.
HWND MakeAppWindow() { return MakeTestWindow("VXTestIDEApplication"); }

#if !defined(_WIN32)
// Successful SetForegroundWindow calls for Window, as the stand-in saw them.
int CountForegroundCalls(HWND Window) {
  int Count = 0;
  for (const VXForegroundEvent& E : VXForegroundEvents())
    if (E.Kind == VXForegroundEvent::SetForeground && E.Window == Window) ++Count;
  return Count;
}
#endif

class Deliverable : public ::testing::TestWithParam<TDeliverable> {
 protected:
  void SetUp() override {
    Source = (ProgramFolder() / (std::string(GetParam().Name) + VX_LIB_SUFFIX)).string();
    ASSERT_TRUE(std::filesystem::exists(Source)) << Source;
    LibraryPath = Folder.Path(std::string(GetParam().Name) + VX_LIB_SUFFIX);
    std::filesystem::copy_file(Source, LibraryPath);
    AppWindow = MakeAppWindow();
    ASSERT_NE(AppWindow, nullptr);
#if !defined(_WIN32)
    VXResetStandIn();
#endif
  }

  void TearDown() override {
    Unload();
    if (AppWindow) DestroyWindow(AppWindow);
  }

  // The model IDE of version Version, made the process's host.
  void StartHost(int32_t Version) {
    Host.reset(new TTestHost(Version));
    Host->App()->SetHandle(AppWindow);
    Host->Install();
    StartReferences = Host->LiveReferences();
  }

  void WriteSettings(const std::string& Text) {
    Folder.Write(std::string(GetParam().Name) + ".ini", Text);
  }
  void WriteTranslation(const std::string& Text) { Folder.Write("English.lng", Text); }

  void Load() {
    Library.reset(new TLibrary(LibraryPath));
    ASSERT_TRUE(Library->Loaded()) << LibraryPath;
    Entry = reinterpret_cast<TWizardInitProc>(Library->Symbol(WizardEntryPoint));
    ASSERT_NE(Entry, nullptr);
  }

  // Loads the library into the model of its own version and calls the entry.
  void Install() {
    if (!Host) StartHost(GetParam().Version);
    Load();
    ASSERT_TRUE(Entry(Host->Services(), nullptr, &Terminate));
    ASSERT_NE(Terminate, nullptr);
  }

  // Unloads the library; it is gone from the process afterwards, it left no
  // singleton registered, and the model holds no reference of it any more.
  void Unload() {
    if (!Library) return;
    testing::internal::CaptureStderr();
    Library->Unload();
    const std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Errors, "");
    EXPECT_FALSE(Library->Mapped());
    Library.reset();
    Entry = nullptr;
    Terminate = nullptr;
    if (Host) {
      EXPECT_EQ(Host->LiveReferences(), StartReferences);
      EXPECT_TRUE(ListenerWindows().empty());
    }
  }

  HWND Listener() {
    std::vector<HWND> Windows = ListenerWindows();
    EXPECT_EQ(Windows.size(), 1u);
    return Windows.empty() ? nullptr : Windows[0];
  }

  TMenuItem* PluginMenu(const std::string& Caption = DefaultCaption) {
    return Host->MainMenu()->Items()->Find(Caption);
  }

  TTestDir Folder;
  std::string Source;
  std::string LibraryPath;
  HWND AppWindow = nullptr;
  std::unique_ptr<TTestHost> Host;
  int32_t StartReferences = 0;
  std::unique_ptr<TLibrary> Library;
  TWizardInitProc Entry = nullptr;
  TWizardTerminateProc Terminate = nullptr;
};

TEST_P(Deliverable, NullServicesGiveFalseAndCreateNothing) {
  StartHost(GetParam().Version);
  Load();
  TWizardTerminateProc Untouched = reinterpret_cast<TWizardTerminateProc>(&MakeAppWindow);
  Terminate = Untouched;
  EXPECT_FALSE(Entry(nullptr, nullptr, &Terminate));
  EXPECT_EQ(Terminate, Untouched);
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(PluginMenu(), nullptr);
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
  Terminate = nullptr;
}

// Another host's services root is a valid services object, but not the one
// the host holds: refused before anything is made.
TEST_P(Deliverable, AnotherServicesObjectThanTheHostsIsRefused) {
  StartHost(GetParam().Version);
  TTestHost Stranger(GetParam().Version);
  Load();
  TWizardTerminateProc Untouched = reinterpret_cast<TWizardTerminateProc>(&MakeAppWindow);
  Terminate = Untouched;
  try {
    Entry(Stranger.Services(), nullptr, &Terminate);
    ADD_FAILURE() << "the entry call succeeded";
  } catch (const EAssertionFailed& E) {
    EXPECT_STREQ(E.what(), "Assertion failure");
  }
  EXPECT_EQ(Terminate, Untouched);
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(PluginMenu(), nullptr);
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
  EXPECT_EQ(Stranger.LiveReferences(), 0);
  Terminate = nullptr;
}

TEST_P(Deliverable, DefaultSettingsBuildTheMenuWithoutInsertingItAndListen) {
  Install();
  EXPECT_EQ(PluginMenu(), nullptr);
  HWND W = Listener();
  EXPECT_EQ(static_cast<int32_t>(GetWindowLongPtrA(W, GWLP_USERDATA)), WinNotifierUserData);
#if !defined(_WIN32)
  EXPECT_EQ(VXHookCount(WH_MOUSE, GetCurrentThreadId()), 0);  // auto-hide is off
#endif
  EXPECT_TRUE(Host->Messages.empty());
  EXPECT_TRUE(Host->MessageBoxes.empty());
  Terminate();
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
}

TEST_P(Deliverable, SettingsFileBesideTheLibraryIsAppliedOnce) {
  struct TCase {
    const char* Name;
    const char* Settings;
    bool RemoveWindowItem;
    int32_t MenuIndex;  // -1: not inserted
    const char* Caption;
    size_t Listeners;
    int Hooks;
  };
  const TCase Cases[] = {
      {"defaults", "", false, -1, DefaultCaption, 1, 0},
      {"menu before Window", "[Main]\nShowMenu=1\n[IDE Menu]\nMenuCaption=VX &Tools\n", false, 8,
       "VX &Tools", 1, 0},
      {"menu before Help", "[Main]\nShowMenu=1\n", true, 8, DefaultCaption, 1, 0},
      {"no listener", "[Main]\nListenNotify=0\n", false, -1, DefaultCaption, 0, 0},
      {"auto-hide", "[Main]\nAutoHide=1\n", false, -1, DefaultCaption, 1, 1},
      {"names are case-sensitive", "[main]\nlistennotify=0\nShowMenu=1\n", false, -1,
       DefaultCaption, 1, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartHost(GetParam().Version);
    if (C.RemoveWindowItem) {
      TMenuItem* Window = Host->MainMenu()->Items()->Find("Window");
      Host->MainMenu()->Items()->Remove(Window);
      delete Window;
    }
    WriteSettings(C.Settings);
    Install();
    TMenuItem* Menu = PluginMenu(C.Caption);
    if (C.MenuIndex < 0) {
      EXPECT_EQ(Menu, nullptr);
    } else {
      ASSERT_NE(Menu, nullptr);
      EXPECT_EQ(Host->MainMenu()->Items()->IndexOf(Menu), C.MenuIndex);
      EXPECT_EQ(Menu->Caption(), C.Caption);
      EXPECT_EQ(Menu->Name(), "VXWIDEMenu");
      EXPECT_EQ(Host->MainMenu()->Items()->Items(C.MenuIndex + 1)->Caption(),
                C.RemoveWindowItem ? "&Help" : "&Window");
      EXPECT_EQ(Host->MainMenu()->Items()->Count(), C.RemoveWindowItem ? 10 : 11);
    }
    EXPECT_EQ(ListenerWindows().size(), C.Listeners);
#if !defined(_WIN32)
    EXPECT_EQ(VXHookCount(WH_MOUSE, GetCurrentThreadId()), C.Hooks);
#endif
    Terminate();
    EXPECT_EQ(PluginMenu(C.Caption), nullptr);
    Unload();
    Host.reset();
  }
}

TEST_P(Deliverable, MenuCommandsCarryShortcutsPicturesAndHandlers) {
  WriteSettings("[Main]\nShowMenu=1\n");
  Install();
  TMenuItem* Menu = PluginMenu();
  ASSERT_NE(Menu, nullptr);
  ASSERT_EQ(Menu->Count(), 3);
  struct TItem {
    const char* Caption;
    TShortCut ShortCut;
    bool Picture;
  };
  const TItem Items[] = {{"Orvyn's 1st thing", 0x2058, true},
                         {"Orvyn's 2nd thing", 0x4041, true},
                         {"Go to line 100 column 10", 0x6042, false}};
  const int32_t ImagesBefore = 0;
  for (int32_t I = 0; I < 3; ++I) {
    SCOPED_TRACE(Items[I].Caption);
    EXPECT_EQ(Menu->Items(I)->Caption(), Items[I].Caption);
    EXPECT_EQ(Menu->Items(I)->ShortCut(), Items[I].ShortCut);
    if (Items[I].Picture)
      EXPECT_EQ(Menu->Items(I)->ImageIndex(), ImagesBefore + I);
    else
      EXPECT_EQ(Menu->Items(I)->ImageIndex(), -1);
  }

  Menu->Items(0)->Click();
  Menu->Items(1)->Click();
  Menu->Items(2)->Click();  // no file open: nothing
  ASSERT_EQ(Host->Messages.size(), 2u);
  EXPECT_EQ(Host->Messages[0].Text, "** 1 ** TMenuItem");
  EXPECT_FALSE(Host->Messages[0].Tool);
  EXPECT_EQ(Host->Messages[1].Text, "Orvyn's 2nd thing 0");

  const std::string Unit = Folder.Write("Unit1.pas");
  ASSERT_TRUE(Host->OpenFile(Unit));
  Menu->Items(2)->Click();
  TModelEditView& View = *Host->FrontSourceEditor()->Views[0];
  EXPECT_EQ(View.CursorPos.Line, 100);
  EXPECT_EQ(View.CursorPos.Col, 10);
  EXPECT_EQ(View.TopPos.Line, 100 - Host->ViewLines / 2 + 1);
}

TEST_P(Deliverable, AcceptsOnlyWholeRequestsForItsVersion) {
  const std::string Unit = Folder.Write("Unit1.pas");
  Install();
  HWND W = Listener();
  const int32_t Own = GetParam().Version;
  const int32_t Other = Own == 5 ? 6 : 5;
  struct TCase {
    const char* Name;
    TIDENotifyRec Record;
    DWORD Size;
    LRESULT Result;
    bool Opens;
  };
  const TCase Cases[] = {
      {"279 bytes", IDENotifyRequest(Unit, 12, 3), 279, 0, false},
      {"281 bytes", IDENotifyRequest(Unit, 12, 3), 281, 0, false},
      {"another version", IDENotifyRequest(Unit, 12, 3, Other), IDENotifyRecSize, 0, false},
      {"command 1", IDENotifyRequest(Unit, 12, 3, 0, 1), IDENotifyRecSize, 1, false},
      {"own version", IDENotifyRequest(Unit, 12, 3, Own), IDENotifyRecSize, 1, true},
      {"any version", IDENotifyRequest(Unit, 30, 7), IDENotifyRecSize, 1, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int64_t Shown = Host->ShowCount;
    EXPECT_EQ(Send(W, C.Record, C.Size), C.Result);
    EXPECT_EQ(Host->ShowCount > Shown, C.Opens);
    if (C.Opens) {
      ASSERT_NE(Host->FrontSourceEditor(), nullptr);
      EXPECT_EQ(Host->FrontSourceEditor()->Name(), Unit);
      const TModelEditView& View = *Host->FrontSourceEditor()->Views[0];
      EXPECT_EQ(View.CursorPos.Line, C.Record.Line);
      EXPECT_EQ(View.CursorPos.Col, C.Record.Column);
    }
  }
  EXPECT_TRUE(Host->MessageBoxes.empty());
  EXPECT_TRUE(Host->Messages.empty());
}

TEST_P(Deliverable, ForegroundFlagBringsTheIDEForward) {
  const std::string Unit = Folder.Write("Unit1.pas");
  Install();
  HWND W = Listener();
#if !defined(_WIN32)
  // Another window of this thread has the foreground: each time the IDE is
  // brought forward is then one SetForegroundWindow.
  HWND Other = MakeAppWindow();
  VXResetStandIn();
  VXSetForegroundWindow(Other);
#endif
  const int64_t Shown = Host->ShowCount;
  EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 1, 1, 0, 1, IDENotifyForeground)), 1);
  EXPECT_EQ(Host->ShowCount, Shown);  // command 1 opens nothing
#if !defined(_WIN32)
  EXPECT_EQ(CountForegroundCalls(AppWindow), 1);
  // An edit: before the handler, and again after it, here after the other
  // window took the foreground while the file was being opened.
  VXResetStandIn();
  VXSetForegroundWindow(Other);
  Host->QueueCallback([Other] { VXSetForegroundWindow(Other); });
#endif
  EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 1, 1, 0, IDENotifyEdit, IDENotifyForeground)), 1);
  EXPECT_GT(Host->ShowCount, Shown);
#if !defined(_WIN32)
  EXPECT_EQ(CountForegroundCalls(AppWindow), 2);
  DestroyWindow(Other);
#endif
}

// A failure is reported with the IDE brought forward, from wherever the
// foreground was; an opened file brings nothing forward by itself.
TEST_P(Deliverable, FailedRequestsAreReportedInTheIDE) {
  const std::string Project = Folder.Write("Project1.DPR", "program Project1;\n");
  const std::string Package = Folder.Write("Package1.dpk", "package Package1;\n");
  const std::string Missing = Folder.Path("Missing.pas");
  Install();
  HWND W = Listener();
  const HWND Other = MakeAppWindow();
  struct TCase {
    const char* Name;
    std::string File;
    int32_t Processes;
    const char* Message;  // null: opened
  };
  const TCase Cases[] = {
      {"project while debugging", Project, 1, Message1},
      {"package while debugging", Package, 1, Message1},
      {"project while not debugging", Project, 0, nullptr},
      {"package while not debugging", Package, 0, nullptr},
      {"missing file", Missing, 0, Message2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host->Messages.clear();
    Host->MessageBoxes.clear();
    Host->SetProcessCount(C.Processes);
    ASSERT_TRUE(SetForegroundWindow(Other));
    const int64_t Shown = Host->ShowCount;
    EXPECT_EQ(Send(W, IDENotifyRequest(C.File, 42, 5)), 1);
    if (!C.Message) {
      EXPECT_GT(Host->ShowCount, Shown);
      EXPECT_TRUE(Host->Messages.empty());
      EXPECT_TRUE(Host->MessageBoxes.empty());
      EXPECT_EQ(GetForegroundWindow(), Other);
      continue;
    }
    EXPECT_EQ(GetForegroundWindow(), AppWindow);
    EXPECT_EQ(Host->ShowCount, Shown);
    ASSERT_EQ(Host->Messages.size(), 1u);
    const TModelMessage& Line = Host->Messages[0];
    EXPECT_TRUE(Line.Tool);
    EXPECT_EQ(Line.FileName, C.File);
    EXPECT_EQ(Line.Text, Replaced(C.Message, " %s", ""));
    EXPECT_EQ(Line.Prefix, "VEXOSW IDE");
    EXPECT_EQ(Line.Line, 42);
    EXPECT_EQ(Line.Column, 5);
    ASSERT_EQ(Host->MessageBoxes.size(), 1u);
    EXPECT_EQ(Host->MessageBoxes[0].Text, Replaced(C.Message, "%s", C.File));
    EXPECT_EQ(Host->MessageBoxes[0].Caption, "VEXO Software IDE Wizard");
    EXPECT_EQ(Host->MessageBoxes[0].Flags, 16);
  }
  DestroyWindow(Other);
}

TEST_P(Deliverable, ColumnBeyondTheEditorsRangeGoesToTheNearestOne) {
  const std::string Unit = Folder.Write("Unit1.pas");
  Install();
  HWND W = Listener();
  const struct {
    int32_t Column;
    int16_t Expected;
  } Cases[] = {{32767, 32767}, {32768, 32767}, {70000, 32767}, {-32768, -32768}, {-70000, -32768}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Column);
    EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 3, C.Column)), 1);
    ASSERT_NE(Host->FrontSourceEditor(), nullptr);
    EXPECT_EQ(Host->FrontSourceEditor()->Views[0]->CursorPos.Col, C.Expected);
  }
  EXPECT_TRUE(Host->MessageBoxes.empty());
}

TEST_P(Deliverable, HostErrorsDuringARequestAreShownAndStayInside) {
  const std::string Unit = Folder.Write("Unit1.pas");
  Install();
  HWND W = Listener();
  Host->RaiseOn("IOTAActionServices.OpenFile");
  EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 10, 1)), 1);
  ASSERT_EQ(Host->MessageBoxes.size(), 1u);
  EXPECT_NE(Host->MessageBoxes[0].Text.find("IOTAActionServices.OpenFile"), std::string::npos)
      << Host->MessageBoxes[0].Text;
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
  // The IDE and the listener go on.
  Host->ClearRaise();
  EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 10, 1)), 1);
  ASSERT_NE(Host->FrontSourceEditor(), nullptr);
  EXPECT_EQ(Host->FrontSourceEditor()->Name(), Unit);
}

TEST_P(Deliverable, TranslatedMessagesAreTextNotFormats) {
  struct TCase {
    const char* Translation;  // of message 20002
    const char* Box;          // %F: the file name
    const char* Line;
  };
  const TCase Cases[] = {
      {"Kein %s: %d%% %s %x", "Kein %F: %d%% %s %x", "Kein: %d%% %s %x"},
      {"Datei fehlt.", "Datei fehlt.", "Datei fehlt."},
      {"\"  %s fehlt \"", "  %F fehlt ", "  fehlt "},
      {"%A: %s?", "VEXOSW IDE: %F?", "VEXOSW IDE:?"},
  };
  const std::string Missing = Folder.Path("100% %s %d.pas");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Translation);
    StartHost(GetParam().Version);
    WriteTranslation(std::string("[English]\n10001=Allgemein\n20002=") + C.Translation + "\n");
    Install();
    EXPECT_EQ(Send(Listener(), IDENotifyRequest(Missing, 1, 1)), 1);
    ASSERT_EQ(Host->MessageBoxes.size(), 1u);
    EXPECT_EQ(Host->MessageBoxes[0].Text, Replaced(C.Box, "%F", Missing));
    ASSERT_EQ(Host->Messages.size(), 1u);
    EXPECT_EQ(Host->Messages[0].Text, C.Line);
    Terminate();
    Unload();
    Host.reset();
  }
}

TEST_P(Deliverable, TerminationTearsEverythingDownOnce) {
  WriteSettings("[Main]\nShowMenu=1\nAutoHide=1\n");
  Install();
  ASSERT_NE(PluginMenu(), nullptr);
  Terminate();
  EXPECT_EQ(PluginMenu(), nullptr);
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_FALSE(Host->AppBuilder()->OnShow.Assigned());
#if !defined(_WIN32)
  EXPECT_EQ(VXHookCount(WH_MOUSE, 0), 0);
#endif
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
  Terminate();  // again: nothing left to do
  EXPECT_EQ(Host->MainMenu()->Items()->Count(), 10);
}

TEST_P(Deliverable, UnloadWithoutTerminationTearsDownToo) {
  WriteSettings("[Main]\nShowMenu=1\nAutoHide=1\n");
  Install();
  ASSERT_NE(PluginMenu(), nullptr);
  Unload();
  EXPECT_EQ(PluginMenu(), nullptr);
  EXPECT_FALSE(Host->AppBuilder()->OnShow.Assigned());
#if !defined(_WIN32)
  EXPECT_EQ(VXHookCount(WH_MOUSE, 0), 0);
#endif
}

TEST_P(Deliverable, SecondEntryCallFailsAndLeavesTheFirstInstallationWorking) {
  const std::string Unit = Folder.Write("Unit1.pas");
  WriteSettings("[Main]\nShowMenu=1\n");
  Install();
  HWND W = Listener();
  TWizardTerminateProc Second = nullptr;
  try {
    Entry(Host->Services(), nullptr, &Second);
    ADD_FAILURE() << "the second entry call succeeded";
  } catch (const EAssertionFailed& E) {
    EXPECT_STREQ(E.what(), "TDelphiIDE already installed");
  }
  EXPECT_EQ(Second, nullptr);
  EXPECT_EQ(Listener(), W);
  EXPECT_EQ(Send(W, IDENotifyRequest(Unit, 5, 2)), 1);
  ASSERT_NE(Host->FrontSourceEditor(), nullptr);
  EXPECT_EQ(Host->FrontSourceEditor()->Name(), Unit);
  ASSERT_NE(PluginMenu(), nullptr);
  EXPECT_EQ(Host->MainMenu()->Items()->Count(), 11);
  Terminate();
  EXPECT_EQ(PluginMenu(), nullptr);
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
}

TEST_P(Deliverable, HostWithoutWizardServicesFailsAfterInstalling) {
  const std::string Unit = Folder.Write("Unit1.pas");
  StartHost(GetParam().Version);
  Host->SetWizardServicesAvailable(false);
  Load();
  EXPECT_THROW(Entry(Host->Services(), nullptr, &Terminate), EIntfCastError);
  // Installed, with the termination procedure handed out before the check.
  ASSERT_NE(Terminate, nullptr);
  EXPECT_EQ(Send(Listener(), IDENotifyRequest(Unit, 2, 2)), 1);
  ASSERT_NE(Host->FrontSourceEditor(), nullptr);
  Terminate();
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
}

TEST_P(Deliverable, SettingsThatFailToApplyLeaveATeardownThatFreesEverything) {
  // The menu is to be shown, but the host hands out no main menu.
  WriteSettings("[Main]\nShowMenu=1\n");
  StartHost(GetParam().Version);
  Host->SetMainMenuHandedOut(false);
  Load();
  try {
    Entry(Host->Services(), nullptr, &Terminate);
    ADD_FAILURE() << "the entry call succeeded";
  } catch (const EAssertionFailed& E) {
    EXPECT_STREQ(E.what(), "MainMenu component not found");
  }
  EXPECT_EQ(Terminate, nullptr);
  Unload();  // the fall-back teardown frees the partly applied installation
}

TEST_P(Deliverable, HostOfAnotherVersionFailsAtItsFirstVersionSpecificService) {
  StartHost(GetParam().ForeignVersion);
  Load();
  EXPECT_THROW(Entry(Host->Services(), nullptr, &Terminate), EIntfCastError);
  EXPECT_EQ(Terminate, nullptr);
  EXPECT_TRUE(ListenerWindows().empty());
  EXPECT_EQ(Host->LiveReferences(), StartReferences);
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, Deliverable, ::testing::ValuesIn(Deliverables),
                         [](const ::testing::TestParamInfo<TDeliverable>& Info) {
                           return std::string(Info.param.Name);
                         });

}  // namespace

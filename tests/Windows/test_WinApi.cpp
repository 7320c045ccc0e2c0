// The Win32 behaviour that this system's units rely on, checked in both
// builds: under Wine it is the real thing, natively it holds the stand-in to
// the same answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "WinTestSupport.h"

namespace {

std::vector<UINT> Destruction;

LRESULT CALLBACK RecordDestruction(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_DESTROY || Msg == WM_NCDESTROY) Destruction.push_back(Msg);
  return DefWindowProcA(H, Msg, WP, LP);
}

HWND MakeWindow(const char* Class) {
  return CreateWindowExA(0, Class, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, HInstance(),
                         nullptr);
}

class WinApi : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    VXResetStandIn();
#endif
    Destruction.clear();
  }
};

TEST_F(WinApi, ClassLifetime) {
  WNDCLASSA C{};
  C.lpfnWndProc = &RecordDestruction;
  C.hInstance = HInstance();
  C.lpszClassName = "VXTest.ApiClass";
  ASSERT_NE(RegisterClassA(&C), 0);
  EXPECT_EQ(RegisterClassA(&C), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  HWND W = MakeWindow("vxtest.apiclass");  // class names ignore case
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(FindWindowA("VXTEST.APICLASS", nullptr), W);
  // Every window of the class, one after the other.
  HWND Second = MakeWindow("VXTest.ApiClass");
  ASSERT_NE(Second, nullptr);
  HWND Found = FindWindowExA(nullptr, nullptr, "VXTest.ApiClass", nullptr);
  HWND Next = FindWindowExA(nullptr, Found, "VXTest.ApiClass", nullptr);
  EXPECT_THAT((std::vector<HWND>{Found, Next}), ::testing::UnorderedElementsAre(W, Second));
  EXPECT_EQ(FindWindowExA(nullptr, Next, "VXTest.ApiClass", nullptr), nullptr);
  DestroyWindow(Second);
  Destruction.clear();
  EXPECT_FALSE(UnregisterClassA("VXTest.ApiClass", HInstance()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));

  EXPECT_TRUE(DestroyWindow(W));
  EXPECT_EQ(Destruction, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(W));
  EXPECT_TRUE(UnregisterClassA("VXTest.ApiClass", HInstance()));
  EXPECT_FALSE(UnregisterClassA("VXTest.ApiClass", HInstance()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

  EXPECT_EQ(MakeWindow("VXTest.NoSuchClass"), nullptr);
  // Windows documents ERROR_CANNOT_FIND_WND_CLASS; Wine 8 answers
  // ERROR_CLASS_DOES_NOT_EXIST.
  EXPECT_THAT(GetLastError(), ::testing::AnyOf(static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS),
                                               static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST)));
}

// A global class is found from another module's instance; a local one is not.
TEST_F(WinApi, GlobalClassIsSeenFromOtherModules) {
  TTestModule Other(TestModulePath());
  ASSERT_NE(Other.Handle, nullptr);
  WNDCLASSA C{};
  C.lpfnWndProc = &DefWindowProcA;
  C.hInstance = HInstance();
  C.lpszClassName = "VXTest.Global";
  C.style = CS_GLOBALCLASS;
  ASSERT_NE(RegisterClassA(&C), 0);
  C.lpszClassName = "VXTest.Local";
  C.style = 0;
  ASSERT_NE(RegisterClassA(&C), 0);
  WNDCLASSA Found{};
  EXPECT_TRUE(GetClassInfoA(Other.Instance(), "VXTest.Global", &Found));
  EXPECT_FALSE(GetClassInfoA(Other.Instance(), "VXTest.Local", &Found));
  EXPECT_TRUE(GetClassInfoA(HInstance(), "VXTest.Local", &Found));
  EXPECT_TRUE(UnregisterClassA("VXTest.Global", HInstance()));
  EXPECT_TRUE(UnregisterClassA("VXTest.Local", HInstance()));
}

TEST_F(WinApi, WindowWordsGiveBackTheOldValue) {
  TRecordingWindow W;
  const LONG_PTR Marker = 420673591;
  const LONG_PTR Old = SetWindowLongPtrA(W.Handle, GWLP_USERDATA, Marker);
  EXPECT_EQ(Old, reinterpret_cast<LONG_PTR>(&W));
  EXPECT_EQ(GetWindowLongPtrA(W.Handle, GWLP_USERDATA), Marker);
  SetWindowLongPtrA(W.Handle, GWLP_USERDATA, Old);
}

TEST_F(WinApi, SendingToNoWindowFails) {
  HWND Gone;
  {
    TRecordingWindow W;
    Gone = W.Handle;
  }
  DWORD_PTR Result = 12345;
  EXPECT_EQ(SendMessageTimeoutA(Gone, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 2000, &Result),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowThreadProcessId(Gone, nullptr), 0u);
  EXPECT_FALSE(SetForegroundWindow(Gone));
}

TEST_F(WinApi, PostedMessagesWaitInTheThreadsQueue) {
  TRecordingWindow W;
  ASSERT_TRUE(PostMessageA(W.Handle, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessageA(W.Handle, WM_USER + 2, 2, 0));
  MSG M{};
  ASSERT_TRUE(PeekMessageA(&M, W.Handle, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(M.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessageA(&M, W.Handle, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.message, static_cast<UINT>(WM_USER + 1)) << "first in, first out";
  DispatchMessageA(&M);
  ASSERT_TRUE(PeekMessageA(&M, W.Handle, 0, 0, PM_REMOVE));
  DispatchMessageA(&M);
  EXPECT_FALSE(PeekMessageA(&M, W.Handle, 0, 0, PM_REMOVE));
  EXPECT_EQ(W.Messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

  PostQuitMessage(3);
  ASSERT_TRUE(PeekMessageA(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(M.wParam, 3u);
}

LRESULT CALLBACK NoHook(int Code, WPARAM WP, LPARAM LP) { return CallNextHookEx(nullptr, Code, WP, LP); }

TEST_F(WinApi, HookErrors) {
  EXPECT_EQ(SetWindowsHookExA(WH_MOUSE, &NoHook, nullptr, 0), nullptr) << "all threads need a module";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOOK_NEEDS_HMOD));
  HHOOK H = SetWindowsHookExA(WH_MOUSE, &NoHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(H, nullptr);
  EXPECT_TRUE(UnhookWindowsHookEx(H));
  EXPECT_FALSE(UnhookWindowsHookEx(H));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
}

// A name that does not fit gives the buffer's size. (Whether the buffer is
// then terminated differs: Windows since Vista does, Wine 8 does not; the
// module-name code keeps a terminator of its own.)
TEST_F(WinApi, ModuleFileNameThatDoesNotFitGivesTheSize) {
  const std::string Full = ProgramPath();
  char Buffer[8];
  std::memset(Buffer, 'x', sizeof Buffer);
  EXPECT_EQ(GetModuleFileNameA(nullptr, Buffer, 5), 5u);
  EXPECT_EQ(std::string(Buffer, 4), Full.substr(0, 4));
}

TEST_F(WinApi, LongPathNameAsksForRoomAndFailsForMissingFiles) {
  const std::string Full = ProgramPath();
  char Small[4];
  EXPECT_EQ(GetLongPathNameA(Full.c_str(), Small, sizeof Small), Full.size() + 1);
  TTestFolder Folder;
  EXPECT_EQ(GetLongPathNameA(Folder.Path("missing").c_str(), Small, sizeof Small), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(WinApi, FileAttributesAndSearch) {
  TTestFolder Folder;
  const std::string File = Folder.Path("file.txt");
  { std::ofstream(std::filesystem::path(File)) << "12345"; }
  EXPECT_NE(GetFileAttributesA(Folder.Dir.string().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA(File.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA(Folder.Path("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  WIN32_FIND_DATAA Found{};
  HANDLE H = FindFirstFileA(File.c_str(), &Found);
  ASSERT_NE(H, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(Found.cFileName, "file.txt");
  EXPECT_EQ(Found.nFileSizeLow, 5u);
  EXPECT_TRUE(FindClose(H));
  EXPECT_EQ(FindFirstFileA(Folder.Path("missing").c_str(), &Found), INVALID_HANDLE_VALUE);
}

TEST_F(WinApi, SystemTextsEndWithPeriodAndLineBreak) {
  char Buffer[256];
  const DWORD N = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, ERROR_CLASS_ALREADY_EXISTS, 0, Buffer, sizeof Buffer,
                                 nullptr);
  EXPECT_EQ(std::string(Buffer, N), "Class already exists.\r\n");
}

TEST_F(WinApi, WorkAreaLiesInsideTheMonitor) {
  TRecordingWindow W;
  HMONITOR M = MonitorFromWindow(W.Handle, MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(M, nullptr);
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  static_assert(sizeof(MONITORINFO) == 40, "the monitor record is 40 bytes");
  ASSERT_TRUE(GetMonitorInfoA(M, &Info));
  EXPECT_GE(Info.rcWork.left, Info.rcMonitor.left);
  EXPECT_GE(Info.rcWork.top, Info.rcMonitor.top);
  EXPECT_LE(Info.rcWork.right, Info.rcMonitor.right);
  EXPECT_LE(Info.rcWork.bottom, Info.rcMonitor.bottom);
  EXPECT_GT(Info.rcWork.right, Info.rcWork.left);
  Info.cbSize = 12;
  EXPECT_FALSE(GetMonitorInfoA(M, &Info));
}

TEST_F(WinApi, CodeMadeReadExecuteRuns) {
  void* Page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(Page, nullptr);
  const unsigned char Return42[] = {0xB8, 42, 0, 0, 0, 0xC3};  // mov eax, 42 ; ret
  std::memcpy(Page, Return42, sizeof Return42);
  DWORD Old = 0;
  ASSERT_TRUE(VirtualProtect(Page, 4096, PAGE_EXECUTE_READ, &Old));
  EXPECT_EQ(Old, static_cast<DWORD>(PAGE_READWRITE));
  EXPECT_EQ(reinterpret_cast<int (*)()>(Page)(), 42);
  EXPECT_TRUE(VirtualFree(Page, 0, MEM_RELEASE));
}

#if !defined(_WIN32)
// Natively, modules register their resources at load time.
TEST_F(WinApi, RegisteredResourcesAreFoundByTypeAndName) {
  const char Dib[] = "BITMAPINFOHEADER and pixels";
  VXRegisterResource(HInstance(), RT_BITMAP, "VXTEST_PICTURE", Dib, sizeof Dib);
  HRSRC R = FindResourceA(HInstance(), "vxtest_picture", RT_BITMAP);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(SizeofResource(HInstance(), R), sizeof Dib);
  EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(HInstance(), R))), Dib);

  VXRegisterResource(HInstance(), RT_BITMAP, "VXTEST_PICTURE", "new", 4);  // replaces
  EXPECT_EQ(SizeofResource(HInstance(), FindResourceA(HInstance(), "VXTEST_PICTURE", RT_BITMAP)),
            4u);
  EXPECT_EQ(FindResourceA(HInstance(), "VXTEST_PICTURE", MAKEINTRESOURCEA(10)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  TTestModule Other(TestModulePath());
  EXPECT_EQ(FindResourceA(Other.Instance(), "VXTEST_PICTURE", RT_BITMAP), nullptr)
      << "resources are a module's own";
}

TEST_F(WinApi, MonitorIsWhatTheTestSets) {
  VXSetMonitor(RECT{0, 0, 800, 600}, RECT{0, 30, 800, 600});
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &Info));
  EXPECT_EQ(Info.rcWork.top, 30);
  EXPECT_EQ(Info.rcMonitor.right, 800);
  EXPECT_EQ(Info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
}
#endif

}  // namespace

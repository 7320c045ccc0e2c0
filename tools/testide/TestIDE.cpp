#include "TestIDE.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr int FirstCommand = 100;
constexpr UINT_PTR SyncTimer = 1;
constexpr UINT SyncEveryMs = 100;  // also keeps the state file current inside modal loops
constexpr int DockPanelHeight = 32;
constexpr int ToolbarHeight = 28;
constexpr int GutterChars = 6;

TTestIDE* TheIDE = nullptr;

std::string VersionName(int32_t Version) {
  switch (Version) {
    case 9: return "Delphi 2005";
    case 10: return "Delphi 2006";
    default: return "Delphi " + std::to_string(Version);
  }
}

std::string RectText(HWND W) {
  RECT R = {0, 0, 0, 0};
  if (W) GetWindowRect(W, &R);
  return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) +
         "," + std::to_string(R.bottom);
}

std::string MessageText(const TModelMessage& M) {
  if (!M.Tool) return M.Text;
  return "[" + M.Prefix + "] " + M.FileName + "(" + std::to_string(M.Line) + "," +
         std::to_string(M.Column) + "): " + M.Text;
}

// The registration procedure the host offers; nothing registers with it.
bool RegisterWizard(IInterface*) { return true; }

}  // namespace

std::string ShortCutToText(TShortCut ShortCut) {
  std::string Text;
  if (ShortCut & scShift) Text += "Shift+";
  if (ShortCut & scCtrl) Text += "Ctrl+";
  if (ShortCut & scAlt) Text += "Alt+";
  unsigned Key = ShortCut & 0xFF;
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
    Text += static_cast<char>(Key);
  else if (Key >= VK_F1 && Key <= VK_F24)
    Text += "F" + std::to_string(Key - VK_F1 + 1);
  else {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "Key$%02X", Key);
    Text += Buf;
  }
  return Text;
}

// ---- Presenter -------------------------------------------------------------------

void TWindowPresenter::Bind(TControl* Control, HWND Window) {
  Windows_[Control] = Window;
  Control->SetPresenter(this);
}

HWND TWindowPresenter::WindowOf(const TControl* Control) const {
  auto It = Windows_.find(Control);
  return It == Windows_.end() ? nullptr : It->second;
}

void TWindowPresenter::BoundsChanged(TControl* Control) {
  HWND W = WindowOf(Control);
  if (!W || Moving_) return;
  TRect B = Control->BoundsRect();
  Moving_ = true;
  SetWindowPos(W, nullptr, B.Left, B.Top, B.Width(), B.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  Moving_ = false;
}

void TWindowPresenter::BroughtToFront(TControl* Control) {
  if (HWND W = WindowOf(Control))
    SetWindowPos(W, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWindowPresenter::WindowStateChanged(TForm* Form) {
  HWND W = WindowOf(Form);
  if (!W || !Form->Visible()) return;
  int Show = Form->WindowState() == wsMaximized   ? SW_MAXIMIZE
             : Form->WindowState() == wsMinimized ? SW_MINIMIZE
                                                  : SW_RESTORE;
  Moving_ = true;
  ShowWindow(W, Show);
  Moving_ = false;
}

void TWindowPresenter::Shown(TForm* Form) {
  if (HWND W = WindowOf(Form)) {
    ShowWindow(W, SW_SHOWNORMAL);
    UpdateWindow(W);
  }
}

// ---- Test IDE ----------------------------------------------------------------------

TTestIDE::TTestIDE(int32_t Version, bool Debugging, std::string StateFile)
    : Host_(Version), StateFile_(std::move(StateFile)) {
  TheIDE = this;
  if (Debugging) Host_.SetProcessCount(1);
  Host_.RealWindows = true;
  RegisterClasses();
  CreateWindows();
  Host_.MainMenu()->OnChange = MakeMethod<&TTestIDE::MenuChanged>(this);
  RenderMenu();
  Host_.Install();
  Sync();
}

TTestIDE::~TTestIDE() {
  Host_.MainMenu()->OnChange = TNotifyEvent();
  Host_.AppBuilder()->SetPresenter(nullptr);
  Host_.PropertyInspector()->SetPresenter(nullptr);
  Host_.DockBottomPanel()->SetPresenter(nullptr);
  for (HWND W : {Editor_, MessageView_, Inspector_, AppBuilder_})
    if (W && IsWindow(W)) DestroyWindow(W);
  if (Accelerators_) DestroyAcceleratorTable(Accelerators_);
  Host_.Uninstall();
  TheIDE = nullptr;
}

void TTestIDE::RegisterClasses() {
  HINSTANCE Inst = GetModuleHandleA(nullptr);
  for (const char* Name : {"TAppBuilder", "TPropertyInspector", "TEditWindow", "TMessageViewForm"}) {
    WNDCLASSA C = {};
    C.style = CS_HREDRAW | CS_VREDRAW;
    C.lpfnWndProc = WndProc;
    C.hInstance = Inst;
    C.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    C.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    C.lpszClassName = Name;
    RegisterClassA(&C);
  }
}

void TTestIDE::CreateWindows() {
  HINSTANCE Inst = GetModuleHandleA(nullptr);
  Font_ = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font_);
  TEXTMETRICA TM;
  GetTextMetricsA(DC, &TM);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  LineHeight_ = TM.tmHeight;
  CharWidth_ = TM.tmAveCharWidth;

  // Under Wine without a window manager, the frame and caption of a normal
  // top-level window are left to the (absent) manager: not drawn, and not
  // part of the window's X window, so the pointer over them reaches no
  // window. Tool windows and popups get the frame drawn by Wine itself. The
  // main window is therefore a bordered popup with its caption shown in the
  // toolbar strip, so that the strip a hidden toolbar window leaves on
  // screen does take the pointer.
  const DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  const std::string Title = VersionName(Host_.HostVersion()) + " - Project1";
  TForm* AB = Host_.AppBuilder();
  AppBuilder_ = CreateWindowExA(0, "TAppBuilder", Title.c_str(),
                                WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, 1280,
                                128, nullptr, nullptr, Inst, this);
  Host_.App()->SetHandle(AppBuilder_);
  Presenter_.Bind(AB, AppBuilder_);
  AB->SetBounds(0, 0, 1280, 128);

  RECT Client;
  GetClientRect(AppBuilder_, &Client);
  Toolbar_ = CreateWindowExA(0, "STATIC",
                             (" " + Title + "   |  New  Open  Save  |  Run  Pause  |  Standard  "
                              "Additional  Win32  System  Data Access").c_str(),
                             WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | WS_BORDER, 0, 0,
                             Client.right, ToolbarHeight, AppBuilder_, nullptr, Inst, nullptr);
  DockPanel_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, 0, 0, 0,
                               0, AppBuilder_, nullptr, Inst, nullptr);
  Presenter_.Bind(Host_.DockBottomPanel(), DockPanel_);
  Host_.DockBottomPanel()->SetBounds(0, Client.bottom - DockPanelHeight, Client.right,
                                     DockPanelHeight);

  Inspector_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TPropertyInspector", "Object Inspector",
                               FormStyle, 0, 132, 240, 600, AppBuilder_, nullptr, Inst, this);
  Presenter_.Bind(Host_.PropertyInspector(), Inspector_);
  Host_.PropertyInspector()->SetBounds(0, 132, 240, 600);

  RECT E = {0, 0, (GutterChars + 100) * CharWidth_, Host_.ViewLines * LineHeight_};
  AdjustWindowRectEx(&E, FormStyle, FALSE, WS_EX_TOOLWINDOW);
  Editor_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TEditWindow", "Editor", FormStyle, 250, 132, E.right - E.left,
                            E.bottom - E.top, AppBuilder_, nullptr, Inst, this);
  RECT EW;
  GetWindowRect(Editor_, &EW);
  MessageView_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TMessageViewForm", "Messages", FormStyle, 250,
                                 EW.bottom + 4, EW.right - EW.left, 1020 - EW.bottom - 4,
                                 AppBuilder_, nullptr, Inst, this);
  RECT MC;
  GetClientRect(MessageView_, &MC);
  MessageList_ = CreateWindowExA(0, "LISTBOX", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                 MC.right, MC.bottom, MessageView_, nullptr, Inst, nullptr);
  SendMessageA(MessageList_, WM_SETFONT, reinterpret_cast<WPARAM>(Font_), 0);
  SetTimer(AppBuilder_, SyncTimer, SyncEveryMs, nullptr);
}

void TTestIDE::LoadWizard(const std::string& FileName) {
  Library_ = LoadLibraryA(FileName.c_str());
  if (!Library_) {
    WizardState_ = "failed: cannot load " + FileName + " (error " + std::to_string(GetLastError()) + ")";
    ExitCode_ = 1;
    return;
  }
  auto Init = reinterpret_cast<TWizardInitProc>(
      reinterpret_cast<void*>(GetProcAddress(Library_, WizardEntryPoint)));
  if (!Init) {
    WizardState_ = std::string("failed: no ") + WizardEntryPoint + " in " + FileName;
    ExitCode_ = 1;
    FreeLibrary(Library_);
    Library_ = nullptr;
    return;
  }
  try {
    bool Ok = Init(Host_.Services(), RegisterWizard, &Terminate_);
    WizardState_ = Ok ? "loaded" : "refused";
    if (!Ok) {
      FreeLibrary(Library_);
      Library_ = nullptr;
    }
  } catch (const std::exception& E) {
    WizardState_ = std::string("failed: ") + E.what();
    ExitCode_ = 1;
  }
  Sync();
}

void TTestIDE::ShowWindows() {
  // Where the forms were when the wizard had started, before any was shown.
  BeforeShow_ = "appbuilder-before-show: " + RectText(AppBuilder_) +
                "\ninspector-before-show: " + RectText(Inspector_) + "\n";
  // The toolbar window first, as the IDE shows it: its OnShow runs here.
  Host_.AppBuilder()->Show();
  Host_.PropertyInspector()->Show();
  ShowWindow(Editor_, SW_SHOWNOACTIVATE);
  ShowWindow(MessageView_, SW_SHOWNOACTIVATE);
  SetForegroundWindow(AppBuilder_);
  Sync();
}

int TTestIDE::Run() {
  MSG M;
  for (;;) {
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
      if (M.message == WM_QUIT) CloseRequested_ = true;
      if (!(Accelerators_ && TranslateAcceleratorA(AppBuilder_, Accelerators_, &M))) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
      }
    }
    // Closing unloads the library, so it happens here, where no plug-in
    // code is on the stack.
    if (CloseRequested_ || Host_.App()->Terminated()) {
      Close();
      return ExitCode_;
    }
    Sync();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
  }
}

void TTestIDE::Close() {
  if (Terminate_) {
    TWizardTerminateProc T = Terminate_;
    Terminate_ = nullptr;
    try {
      T();
    } catch (const std::exception& E) {
      Error("termination", E);
      ExitCode_ = 1;
    }
  }
  if (Library_) {
    FreeLibrary(Library_);
    Library_ = nullptr;
    if (WizardState_ == "loaded") WizardState_ = "unloaded";
  }
  Closed_ = true;
  KillTimer(AppBuilder_, SyncTimer);
  Sync();
}

// ---- Menu bar --------------------------------------------------------------------

void TTestIDE::MenuChanged(TObject*) { RenderMenu(); }

void TTestIDE::AddMenuItem(HMENU Into, TMenuItem* Item, std::vector<ACCEL>& Accels) {
  if (Item->Caption() == "-") {
    AppendMenuA(Into, MF_SEPARATOR, 0, nullptr);
    return;
  }
  if (Item->Count() > 0) {
    HMENU Popup = CreatePopupMenu();
    for (int32_t I = 0; I < Item->Count(); ++I) AddMenuItem(Popup, Item->Items(I), Accels);
    AppendMenuA(Into, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(Popup),
                Item->Caption().c_str());
    return;
  }
  int Id = FirstCommand + static_cast<int>(Commands_.size());
  Commands_.push_back(Item);
  std::string Text = Item->Caption();
  if (Item->ShortCut()) {
    Text += "\t" + ShortCutToText(Item->ShortCut());
    ACCEL A;
    A.fVirt = FVIRTKEY | ((Item->ShortCut() & scShift) ? FSHIFT : 0) |
              ((Item->ShortCut() & scCtrl) ? FCONTROL : 0) | ((Item->ShortCut() & scAlt) ? FALT : 0);
    A.key = static_cast<WORD>(Item->ShortCut() & 0xFF);
    A.cmd = static_cast<WORD>(Id);
    Accels.push_back(A);
  }
  AppendMenuA(Into, MF_STRING, static_cast<UINT_PTR>(Id), Text.c_str());
}

void TTestIDE::RenderMenu() {
  Commands_.clear();
  std::vector<ACCEL> Accels;
  HMENU Bar = CreateMenu();
  TMenuItem* Root = Host_.MainMenu()->Items();
  for (int32_t I = 0; I < Root->Count(); ++I) AddMenuItem(Bar, Root->Items(I), Accels);
  HMENU Old = MenuBar_;
  MenuBar_ = Bar;
  SetMenu(AppBuilder_, Bar);
  if (Old) DestroyMenu(Old);
  DrawMenuBar(AppBuilder_);
  if (Accelerators_) DestroyAcceleratorTable(Accelerators_);
  Accelerators_ = Accels.empty() ? nullptr
                                 : CreateAcceleratorTableA(Accels.data(), static_cast<int>(Accels.size()));
}

void TTestIDE::Command(int Id) {
  size_t Index = static_cast<size_t>(Id - FirstCommand);
  if (Id < FirstCommand || Index >= Commands_.size()) return;
  Commands_[Index]->Click();
}

// ---- Message boxes ------------------------------------------------------------------

namespace {

// The state lines of a message box of this thread on screen (the box's text
// control has the identifier 0xFFFF).
BOOL CALLBACK FindMessageBox(HWND W, LPARAM Param) {
  char Class[16];
  if (!IsWindowVisible(W) || !GetClassNameA(W, Class, sizeof Class) || std::strcmp(Class, "#32770"))
    return TRUE;
  char Caption[512], Text[2048];
  GetWindowTextA(W, Caption, sizeof Caption);
  GetDlgItemTextA(W, 0xFFFF, Text, sizeof Text);
  std::string& Out = *reinterpret_cast<std::string*>(Param);
  Out = "messagebox: " + std::string(Caption) + " | " + Text + "\n";
  // Where its OK button is, for a script that clicks it.
  if (HWND Ok = GetDlgItem(W, IDOK)) Out += "messagebox-ok: " + RectText(Ok) + "\n";
  return FALSE;
}

}  // namespace

std::string TTestIDE::MessageBoxShown() const {
  std::string Box;
  EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&Box));
  return Box;
}

// ---- State -------------------------------------------------------------------------

std::string TTestIDE::State() {
  std::ostringstream S;
  S << "version: " << Host_.HostVersion() << "\n";
  S << "pid: " << GetCurrentProcessId() << "\n";
  S << "phase: " << (Closed_ ? "closed" : IsWindowVisible(AppBuilder_) ? "running" : "starting") << "\n";
  S << "wizard: " << WizardState_ << "\n";
  S << "debugging: " << (Host_.ProcessCount() > 0 ? 1 : 0) << "\n";
  TModelEditor* Front = Host_.FrontEditor();
  S << "active: " << (Front ? Front->Name() : "") << "\n";
  if (TModelSourceEditor* Src = Host_.FrontSourceEditor()) {
    S << "view: " << Src->Name() << "\n";
    if (!Src->Views.empty()) {
      const TModelEditView& V = *Src->Views[0];
      S << "caret: " << V.CursorPos.Line << ":" << V.CursorPos.Col << "\n";
      S << "top: " << V.TopPos.Line << "\n";
      S << "lines: " << V.Lines << "\n";
    }
  }
  S << "modules: " << Host_.ModuleCount() << "\n";
  std::string Bar;
  TMenuItem* Root = Host_.MainMenu()->Items();
  for (int32_t I = 0; I < Root->Count(); ++I) {
    TMenuItem* Top = Root->Items(I);
    Bar += (I ? " | " : "") + Top->Caption();
  }
  S << "menubar: " << Bar << "\n";
  for (int32_t I = 0; I < Root->Count(); ++I) {
    TMenuItem* Top = Root->Items(I);
    if (Top->Count() == 0) continue;
    S << "menu: " << Top->Caption() << " >";
    for (int32_t J = 0; J < Top->Count(); ++J) {
      TMenuItem* Sub = Top->Items(J);
      S << (J ? " | " : " ") << Sub->Caption();
      if (Sub->ShortCut()) S << " [" << ShortCutToText(Sub->ShortCut()) << "]";
    }
    S << "\n";
  }
  S << "appbuilder: " << RectText(AppBuilder_) << "\n";
  S << "inspector: " << RectText(Inspector_) << "\n";
  S << BeforeShow_;
  S << "appbuilder-active: " << (Host_.AppBuilder()->Active() ? 1 : 0) << "\n";
  S << "inspector-active: " << (Host_.PropertyInspector()->Active() ? 1 : 0) << "\n";
  S << "app-active: " << (Host_.App()->Active() ? 1 : 0) << "\n";
  for (const TModelMessage& M : Host_.Messages) S << "message: " << MessageText(M) << "\n";
  S << MessageBoxShown();
  for (const std::string& E : Errors_) S << "error: " << E << "\n";
  S << "references: " << Host_.LiveReferences() << "\n";
  return S.str();
}

void TTestIDE::WriteState(const std::string& Text) {
  if (StateFile_.empty()) return;
  // Written whole under another name, then renamed into place, so that a
  // reader never sees half of it.
  std::string Temp = StateFile_ + ".tmp";
  {
    std::ofstream F(Temp, std::ios::binary | std::ios::trunc);
    F << Text;
    if (!F) return;
  }
  MoveFileExA(Temp.c_str(), StateFile_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void TTestIDE::Sync() {
  std::string Text = State();
  if (Text == LastState_) return;
  LastState_ = Text;
  if (Host_.Messages.size() != MessagesShown_) {
    SendMessageA(MessageList_, LB_RESETCONTENT, 0, 0);
    for (const TModelMessage& M : Host_.Messages)
      SendMessageA(MessageList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MessageText(M).c_str()));
    MessagesShown_ = Host_.Messages.size();
  }
  std::string Shown;
  if (TModelSourceEditor* Src = Host_.FrontSourceEditor()) {
    Shown = Src->Name();
    if (!Src->Views.empty())
      Shown += " " + std::to_string(Src->Views[0]->CursorPos.Line) + ":" +
               std::to_string(Src->Views[0]->CursorPos.Col);
  }
  if (Shown != EditorShown_) {
    EditorShown_ = Shown;
    SetWindowTextA(Editor_, Shown.empty() ? "Editor" : Shown.c_str());
  }
  InvalidateRect(Editor_, nullptr, TRUE);
  WriteState(Text);
}

// ---- Editor window ------------------------------------------------------------------

const std::vector<std::string>& TTestIDE::FileLines(const std::string& FileName) {
  auto It = Files_.find(FileName);
  if (It != Files_.end()) return It->second;
  std::vector<std::string> Lines;
  std::ifstream F(FileName, std::ios::binary);
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  return Files_[FileName] = std::move(Lines);
}

void TTestIDE::PaintEditor(HDC DC) {
  RECT Client;
  GetClientRect(Editor_, &Client);
  FillRect(DC, &Client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TModelSourceEditor* Src = Host_.FrontSourceEditor();
  if (!Src || Src->Views.empty()) return;
  const TModelEditView& V = *Src->Views[0];
  const std::vector<std::string>& Lines = FileLines(Src->Name());
  HGDIOBJ Old = SelectObject(DC, Font_);
  SetBkMode(DC, TRANSPARENT);
  HBRUSH CaretLine = CreateSolidBrush(RGB(255, 255, 180));
  for (int32_t Row = 0; Row < V.Lines; ++Row) {
    int32_t Line = V.TopPos.Line + Row;
    int Y = Row * LineHeight_;
    if (Line == V.CursorPos.Line) {
      RECT R = {0, Y, Client.right, Y + LineHeight_};
      FillRect(DC, &R, CaretLine);
    }
    if (Line < 1 || Line > static_cast<int32_t>(Lines.size())) continue;
    char Number[16];
    std::snprintf(Number, sizeof Number, "%5d ", static_cast<int>(Line));
    SetTextColor(DC, RGB(128, 128, 128));
    TextOutA(DC, 0, Y, Number, GutterChars);
    SetTextColor(DC, RGB(0, 0, 0));
    const std::string& Text = Lines[static_cast<size_t>(Line - 1)];
    TextOutA(DC, GutterChars * CharWidth_, Y, Text.c_str(), static_cast<int>(Text.size()));
    if (Line == V.CursorPos.Line) {
      int X = (GutterChars + V.CursorPos.Col - 1) * CharWidth_;
      RECT Caret = {X, Y, X + 2, Y + LineHeight_};
      FillRect(DC, &Caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  DeleteObject(CaretLine);
  SelectObject(DC, Old);
}

// ---- Window procedure ----------------------------------------------------------------

void TTestIDE::Error(const std::string& Where, const std::exception& E) {
  Errors_.push_back(Where + ": " + E.what());
  std::fprintf(stderr, "testide: %s: %s\n", Where.c_str(), E.what());
}

LRESULT CALLBACK TTestIDE::WndProc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!TheIDE) return DefWindowProcA(W, Msg, WParam, LParam);
  // No exception leaves a window procedure: the application shows it, as
  // the host does with an error from an event (a menu command's, say).
  try {
    return TheIDE->Handle(W, Msg, WParam, LParam);
  } catch (const Exception& E) {
    TheIDE->Error("message " + std::to_string(Msg), E);
    TheIDE->Host_.App()->ShowException(E);
  } catch (const std::exception& E) {
    TheIDE->Error("message " + std::to_string(Msg), E);
  }
  return 0;
}

LRESULT TTestIDE::Handle(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TForm* Form = W == AppBuilder_ ? Host_.AppBuilder()
                : W == Inspector_ ? Host_.PropertyInspector()
                                  : nullptr;
  switch (Msg) {
    case WM_CLOSE:
      if (W == AppBuilder_) CloseRequested_ = true;
      return 0;
    case WM_ACTIVATE:
      if (Form) Form->SetActive(LOWORD(WParam) != WA_INACTIVE);
      break;
    case WM_ACTIVATEAPP:
      Host_.App()->SetActive(WParam != 0);
      break;
    case WM_WINDOWPOSCHANGED:
      // A window moved by the user or the system: the model follows.
      if (Form && !Presenter_.Moving()) {
        RECT R;
        GetWindowRect(W, &R);
        TRect B = Rect(R.left, R.top, R.right, R.bottom);
        if (B != Form->BoundsRect()) Form->SetBoundsRect(B);
      }
      break;
    case WM_SIZE:
      if (W == MessageView_ && MessageList_)
        MoveWindow(MessageList_, 0, 0, LOWORD(LParam), HIWORD(LParam), TRUE);
      break;
    case WM_COMMAND:
      if (W == AppBuilder_ && LParam == 0) {
        Command(LOWORD(WParam));
        return 0;
      }
      break;
    case WM_TIMER:
      if (WParam == SyncTimer) Sync();
      return 0;
    case WM_PAINT:
      if (W == Editor_) {
        PAINTSTRUCT PS;
        HDC DC = BeginPaint(W, &PS);
        PaintEditor(DC);
        EndPaint(W, &PS);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (W == Editor_) return 1;
      break;
  }
  return DefWindowProcA(W, Msg, WParam, LParam);
}

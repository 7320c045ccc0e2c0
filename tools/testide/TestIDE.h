// The test IDE: the model IDE shown through real Win32 windows, as a host
// program that loads one plug-in library. The model keeps the state; this
// program renders it (menu bar, editor, message view), feeds the real focus
// back into it, moves real windows when its forms are moved, and writes
// what it shows into a state file after every change.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TestHost.h"
#include "WinApi.h"

// Moves and shows the real windows of the model's controls.
class TWindowPresenter : public TControlPresenter {
  VX_CLASS(TWindowPresenter)
 public:
  void Bind(TControl* Control, HWND Window);
  HWND WindowOf(const TControl* Control) const;
  // True while the presenter itself moves a window (so that the move is
  // not fed back into the model).
  bool Moving() const { return Moving_; }

  void BoundsChanged(TControl* Control) override;
  void BroughtToFront(TControl* Control) override;
  void WindowStateChanged(TForm* Form) override;
  void Shown(TForm* Form) override;

 private:
  std::map<const TControl*, HWND> Windows_;
  bool Moving_ = false;
};

class TTestIDE : public TObject {
  VX_CLASS(TTestIDE)
 public:
  TTestIDE(int32_t Version, bool Debugging, std::string StateFile);
  ~TTestIDE() override;

  // Loads the library and calls its entry point with the services root.
  void LoadWizard(const std::string& FileName);
  // Shows the forms (the toolbar window first) and the other windows.
  void ShowWindows();
  // The message loop; the exit code.
  int Run();

 private:
  TTestHost Host_;
  TWindowPresenter Presenter_;
  std::string StateFile_;
  std::string LastState_;
  HMODULE Library_ = nullptr;
  TWizardTerminateProc Terminate_ = nullptr;
  std::string WizardState_ = "none";
  std::vector<std::string> Errors_;
  bool CloseRequested_ = false;
  bool Closed_ = false;
  int ExitCode_ = 0;

  HWND AppBuilder_ = nullptr;
  HWND Toolbar_ = nullptr;
  HWND DockPanel_ = nullptr;
  HWND Inspector_ = nullptr;
  HWND Editor_ = nullptr;
  HWND MessageView_ = nullptr;
  HWND MessageList_ = nullptr;
  HFONT Font_ = nullptr;
  int LineHeight_ = 16;
  int CharWidth_ = 8;

  HMENU MenuBar_ = nullptr;
  HACCEL Accelerators_ = nullptr;
  std::vector<TMenuItem*> Commands_;  // menu command id - FirstCommand
  size_t MessagesShown_ = 0;
  std::string EditorShown_;
  std::string BeforeShow_;
  std::map<std::string, std::vector<std::string>> Files_;

  void RegisterClasses();
  void CreateWindows();
  void Close();
  void RenderMenu();
  void AddMenuItem(HMENU Into, TMenuItem* Item, std::vector<ACCEL>& Accels);
  void MenuChanged(TObject* Sender);
  void Command(int Id);
  std::string MessageBoxShown() const;
  void Sync();
  std::string State();
  void WriteState(const std::string& Text);
  void PaintEditor(HDC DC);
  const std::vector<std::string>& FileLines(const std::string& FileName);
  void Error(const std::string& Where, const std::exception& E);

  static LRESULT CALLBACK WndProc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT Handle(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam);
};

// Delphi's text of a short-cut value ("Shift+Ctrl+B").
std::string ShortCutToText(TShortCut ShortCut);

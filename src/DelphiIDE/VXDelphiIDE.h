// The wizard object: owns the plug-in's features (auto-hider, its menu in the
// IDE's main menu, the edit-request listener), switches them from the
// settings, carries out edit requests and implements its menu's commands.
#pragma once

#include <cstdint>
#include <string>

#include "Menus.h"
#include "VXBorlandIDE.h"

class TAutoHider;
class TIDEMenu;
class TIDENotifier;

// Caption of the error box of a failed edit request.
extern const char* const WizardCaption;  // "VEXO Software IDE Wizard"
// Tool name of the message-view line of a failed edit request.
extern const char* const WizardToolName;  // "VEXOSW IDE"

class TDelphiIDE : public TBorlandIDE {
  VX_CLASS(TDelphiIDE)
 public:
  // Applies the settings for codes 0 (attached) and 1 (changed): menu
  // caption, auto-hide, menu shown, listener, in that order.
  bool ConfigChanged(uint8_t Code, TObject* Sender) override;

  // Inserts the plug-in's menu before "Window" (or "Help"), or removes it;
  // repeating the same value does nothing.
  void ShowMenu(bool Show);
  // Opens FileName in the IDE's editor at Line and Column (one-based), or
  // reports in the IDE why it was not opened.
  void EditRequest(const std::string& FileName, int32_t Line, int32_t Column);

  // The first two commands name their sender; without one they assert
  // "No sender provided".
  void FirstThingClick(TObject* Sender);
  void SecondThingClick(TObject* Sender);
  void GotoLineClick(TObject* Sender);

  TAutoHider* Hider() const { return FHider; }
  TMenuItem* GotoMenuItem() const { return FGotoMenuItem; }
  TIDENotifier* Notifier() const { return FNotifier; }
  bool MenuShown() const { return FMenuShown; }
  TMenuItem* TopMenuItem() const { return FTopMenuItem; }

 protected:
  // The constructor body: on the first construction also gets the auto-hider
  // and builds the menu. It replaces the inherited one.
  void Create();
  // The destructor body: the last holder takes down the listener, the menu
  // and the auto-hider.
  void Destroy() override;

 private:
  void BuildMenu();
  TMenuItem* AddMenuItem(const char* Caption, TShortCut ShortCut, TNotifyEvent OnClick);
  void ReportEditFailure(int32_t Outcome, const std::string& FileName, int32_t Line,
                         int32_t Column);

  TAutoHider* FHider = nullptr;
  TMenuItem* FGotoMenuItem = nullptr;
  TIDEMenu* FMenu = nullptr;
  TIDENotifier* FNotifier = nullptr;
  bool FMenuShown = false;
  TMenuItem* FTopMenuItem = nullptr;
};

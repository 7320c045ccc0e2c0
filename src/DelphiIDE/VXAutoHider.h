// Auto-hide: the IDE's toolbar window slides off the top edge of the screen
// and the Object Inspector off the left edge; a 3-pixel strip stays visible
// and the form comes back when the mouse touches it. A thread-local mouse
// hook feeds every mouse move inside the IDE to the two form wrappers.
#pragma once

#include <cstdint>

#include "Forms.h"
#include "WinApi.h"

class TStaticWndHook;

// The screen edge a form hides behind.
enum TAutoHideEdge : uint8_t { aeTop = 0, aeLeft = 1, aeBottom = 2, aeRight = 3 };

// Makes one host form slide off a screen edge and back. Borrows the form
// (never frees it) and notices its destruction through its OnDestroy.
class TAutoHideForm : public TObject {
  VX_CLASS(TAutoHideForm)
 public:
  // Asserts "No form provided" for a null form. Saves the form's bounds,
  // window state, monitor work area and OnDestroy, and installs its own
  // OnDestroy.
  TAutoHideForm(TForm* AForm, TAutoHideEdge AEdge);
  // Restores the form and gives its OnDestroy back while the form exists.
  ~TAutoHideForm() override;

  void SetEnabled(bool Value);
  void SetUseWorkArea(bool Value);
  // Slides the form off its edge (true) or back (false); asserts "Form no
  // longer exists" after the form's destruction and "Invalid Edge" for the
  // bottom and right edges.
  void SetHidden(bool Value);
  // Hides or shows the form for one cursor position in screen pixels.
  // A move that keeps the hidden state touches no property setter.
  void MouseMoved(int32_t X, int32_t Y);

  TAutoHideEdge Edge() const { return FEdge; }
  bool Enabled() const { return FEnabled; }
  // Null once the form has been destroyed.
  TForm* Form() const { return FForm; }
  bool Hidden() const { return FHidden; }
  int32_t EdgeWidth() const { return FEdgeWidth; }
  bool MoveTopParent() const { return FMoveTopParent; }
  int32_t HideDistance() const { return FHideDistance; }
  bool HideWhenActive() const { return FHideWhenActive; }
  void SetHideWhenActive(bool Value) { FHideWhenActive = Value; }
  const TNotifyEvent& SavedOnDestroy() const { return FSavedOnDestroy; }
  const TRect& SavedBounds() const { return FSavedBounds; }
  TWindowState SavedWindowState() const { return FSavedWindowState; }
  bool UseWorkArea() const { return FUseWorkArea; }
  const TRect& WorkArea() const { return FWorkArea; }

 private:
  // Stretches the moved control along the edge; gives that control.
  TControl* ApplyGeometry();
  void FormDestroyed(TObject* Sender);

  TAutoHideEdge FEdge;
  bool FEnabled = false;
  TForm* FForm = nullptr;
  bool FHidden = false;
  int32_t FEdgeWidth = 3;
  bool FMoveTopParent = true;
  int32_t FHideDistance = 50;
  bool FHideWhenActive = false;
  TNotifyEvent FSavedOnDestroy;
  TRect FSavedBounds;
  TWindowState FSavedWindowState = wsNormal;
  bool FUseWorkArea = false;
  TRect FWorkArea;
};

// Constructs the wrapper, then switches it on or off, then chooses the
// rectangle it stretches the form over, in that order.
TAutoHideForm* CreateAutoHideForm(TForm* AForm, TAutoHideEdge AEdge, bool AEnabled,
                                  bool AUseWorkArea);

// The auto-hide feature: wraps the toolbar window ("AppBuilder", top edge)
// at once and the Object Inspector ("PropertyInspector", left edge) when the
// toolbar window is first shown, and keeps a thread-local mouse hook while
// switched on. At most one exists in a module.
class TAutoHider : public TObject {
  VX_CLASS(TAutoHider)
 public:
  // Asserts "Assertion failure" when an auto-hider exists already and
  // "Unable to locate the AppBuilder toolbar" without the toolbar form.
  explicit TAutoHider(int32_t AIDEVersion);
  ~TAutoHider() override;

  void SetEnabled(bool Value);
  // Hands one cursor position to the wrappers while the IDE has the focus.
  void MouseMoved(int32_t X, int32_t Y);

  TForm* ToolbarForm() const { return FToolbarForm; }
  bool Enabled() const { return FEnabled; }
  int32_t IDEVersion() const { return FIDEVersion; }
  // Null until the toolbar window is first shown.
  TAutoHideForm* InspectorHider() const { return FInspectorHider; }
  // Null while switched off.
  TStaticWndHook* MouseHook() const { return FMouseHook; }
  TForm* InspectorForm() const { return FInspectorForm; }
  const TNotifyEvent& SavedOnShow() const { return FSavedOnShow; }
  TAutoHideForm* ToolbarHider() const { return FToolbarHider; }

 private:
  // The toolbar window's OnShow, once: wraps the Object Inspector.
  void ToolbarShown(TObject* Sender);

  TForm* FToolbarForm = nullptr;
  bool FEnabled = false;
  int32_t FIDEVersion = 0;
  TAutoHideForm* FInspectorHider = nullptr;
  TStaticWndHook* FMouseHook = nullptr;
  TForm* FInspectorForm = nullptr;
  TNotifyEvent FSavedOnShow;
  TAutoHideForm* FToolbarHider = nullptr;
};

// The module's one auto-hider, or null.
extern TAutoHider* AutoHiderInstance;

// The existing auto-hider (the version is then ignored) or a new one of that
// host version, switched on or off as asked. The caller owns it.
TAutoHider* GetAutoHider(int32_t AIDEVersion, bool AEnabled);

// The thread-local mouse hook's procedure: hands mouse moves to the
// auto-hider and passes every event on to the next hook.
LRESULT CALLBACK MouseHookProc(int Code, WPARAM wParam, LPARAM lParam);

// The auto-hide form wrapper against the model IDE's forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AutoHideTesting.h"
#include "TestHost.h"

namespace {

class AutoHideForm : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareMonitor();
    Host.Install();
    Host.App()->SetActive(true);
    Toolbar()->SetBounds(40, 0, 900, 100);
    Inspector()->SetBounds(0, 130, 240, 600);
    Host.FormLog().Log.clear();
  }

  TForm* Toolbar() { return Host.AppBuilder(); }
  TForm* Inspector() { return Host.PropertyInspector(); }
  TForm* FormOf(TAutoHideEdge Edge) { return Edge == aeTop ? Toolbar() : Inspector(); }
  // Calls X, Y with the coordinate that matters for the edge and a neutral other.
  void MoveTo(TAutoHideEdge Edge, int32_t Coordinate) {
    if (Edge == aeTop)
      Hider->MouseMoved(500, Coordinate);
    else
      Hider->MouseMoved(Coordinate, 500);
  }
  const std::vector<std::string>& Log() { return Host.FormLog().Log; }

  // Handlers outlive the host's forms, which may call them as they go.
  TEventWatch Watch, Later;
  TTestHost Host{7};
  std::unique_ptr<TAutoHideForm> Hider;  // goes before the host's forms
};

TEST_F(AutoHideForm, StartsWithItsInitialValuesAndTakesOverOnDestroy) {
  Toolbar()->OnDestroy = Watch.Handler();
  Toolbar()->SetWindowState(wsMaximized);
  const int32_t Calls = Toolbar()->SetterCalls();
  Hider.reset(new TAutoHideForm(Toolbar(), aeTop));

  EXPECT_EQ(Hider->Edge(), aeTop);
  EXPECT_FALSE(Hider->Enabled());
  EXPECT_EQ(Hider->Form(), Toolbar());
  EXPECT_FALSE(Hider->Hidden());
  EXPECT_EQ(Hider->EdgeWidth(), 3);
  EXPECT_TRUE(Hider->MoveTopParent());
  EXPECT_EQ(Hider->HideDistance(), 50);
  EXPECT_FALSE(Hider->HideWhenActive());
  EXPECT_TRUE(Hider->SavedOnDestroy() == Watch.Handler());
  EXPECT_EQ(Hider->SavedBounds(), Rect(40, 0, 940, 100));
  EXPECT_EQ(Hider->SavedWindowState(), wsMaximized);
  EXPECT_FALSE(Hider->UseWorkArea());
  EXPECT_EQ(Hider->WorkArea(), MonitorWorkArea());
  EXPECT_FALSE(Toolbar()->OnDestroy == Watch.Handler());
  EXPECT_EQ(Toolbar()->SetterCalls(), Calls);  // construction moves nothing
#ifndef _WIN32
  // The work area is taken once, at construction.
  RECT Bounds{0, 0, 800, 600};
  VXSetMonitor(Bounds, Bounds);
  Hider->SetUseWorkArea(true);
  Hider->SetEnabled(true);
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(60, 0, 1600, 100));
#endif
}

TEST_F(AutoHideForm, RefusesANullForm) {
  EXPECT_EQ(ErrorOf([] { TAutoHideForm(nullptr, aeTop); }), "EAssertionFailed: No form provided");
}

struct TShowCase {
  TAutoHideEdge Edge;
  int32_t Coordinate;
  bool Shows;
};

TEST_F(AutoHideForm, AHiddenFormComesBackWithinThreePixelsOfItsEdge) {
  const TShowCase Cases[] = {
      {aeTop, 0, true},    {aeTop, 1, true},    {aeTop, 2, true},    {aeTop, -1, true},
      {aeTop, -900, true}, {aeTop, 3, false},   {aeTop, 40, false},  {aeLeft, 0, true},
      {aeLeft, 2, true},   {aeLeft, -5, true},  {aeLeft, 3, false},  {aeLeft, 200, false},
  };
  for (const TShowCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Edge == aeTop ? "top " : "left ") + std::to_string(C.Coordinate));
    Hider.reset(CreateAutoHideForm(FormOf(C.Edge), C.Edge, true, false));
    Hider->SetHidden(true);
    MoveTo(C.Edge, C.Coordinate);
    EXPECT_EQ(Hider->Hidden(), !C.Shows);
    Hider.reset();
  }
}

struct THideCase {
  TAutoHideEdge Edge;
  int32_t Coordinate;
  bool Active;
  bool HideWhenActive;
  bool Hides;
};

TEST_F(AutoHideForm, AShownFormHidesFiftyPixelsBeyondItsFarSide) {
  // The toolbar is 100 pixels high, the inspector 240 wide.
  const THideCase Cases[] = {
      {aeTop, 149, false, false, false},  {aeTop, 150, false, false, true},
      {aeTop, 900, true, false, false},   {aeTop, 150, true, true, true},
      {aeTop, 150, false, true, true},    {aeLeft, 289, false, false, false},
      {aeLeft, 290, false, false, true},  {aeLeft, 900, true, false, false},
      {aeLeft, 290, true, true, true},
  };
  for (const THideCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Edge == aeTop ? "top " : "left ") + std::to_string(C.Coordinate) +
                 (C.Active ? " active" : "") + (C.HideWhenActive ? " hide-when-active" : ""));
    FormOf(C.Edge)->SetActive(C.Active);
    Hider.reset(CreateAutoHideForm(FormOf(C.Edge), C.Edge, true, false));
    Hider->SetHideWhenActive(C.HideWhenActive);
    MoveTo(C.Edge, C.Coordinate);
    EXPECT_EQ(Hider->Hidden(), C.Hides);
    Hider.reset();
    FormOf(C.Edge)->SetActive(false);
  }
}

TEST_F(AutoHideForm, HidingLeavesAThreePixelStripAndShowingBringsTheFormToTheFront) {
  Hider.reset(CreateAutoHideForm(Toolbar(), aeTop, true, false));
  Hider->SetHidden(true);
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(40, -97, 940, 3));
  Hider->SetHidden(false);
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(40, 0, 940, 100));
  EXPECT_EQ(Log(), (std::vector<std::string>{"AppBuilder.Bounds 40,-97,940,3",
                                             "AppBuilder.Bounds 40,0,940,100",
                                             "AppBuilder.BringToFront"}));

  Hider.reset(CreateAutoHideForm(Inspector(), aeLeft, true, false));
  Hider->SetHidden(true);
  EXPECT_EQ(Inspector()->BoundsRect(), Rect(-237, 130, 3, 730));
  Hider->SetHidden(false);
  EXPECT_EQ(Inspector()->BoundsRect(), Rect(0, 130, 240, 730));
  EXPECT_EQ(Log().back(), "PropertyInspector.BringToFront");
}

TEST_F(AutoHideForm, EnablingStretchesTheFormAlongItsEdgeWithoutHidingIt) {
  const TRect WA = MonitorWorkArea();
  Hider.reset(CreateAutoHideForm(Toolbar(), aeTop, true, true));
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(WA.Left, 0, WA.Right, 100));
  EXPECT_FALSE(Hider->Hidden());
  Hider->SetUseWorkArea(false);  // back to the saved extent at once
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(40, 0, 940, 100));
  Hider.reset();

  const int32_t Calls = Inspector()->SetterCalls();
  Hider.reset(CreateAutoHideForm(Inspector(), aeLeft, false, true));
  EXPECT_EQ(Inspector()->SetterCalls(), Calls);  // disabled: nothing stretched yet
  EXPECT_EQ(Inspector()->BoundsRect(), Rect(0, 130, 240, 730));
  Hider->SetEnabled(true);
  EXPECT_EQ(Inspector()->BoundsRect(), Rect(0, WA.Top, 240, WA.Bottom));
}

TEST_F(AutoHideForm, DisablingRestoresStateAndBoundsButKeepsTheFormMarkedHidden) {
  Toolbar()->SetWindowState(wsMaximized);
  Hider.reset(CreateAutoHideForm(Toolbar(), aeTop, true, true));
  Hider->MouseMoved(500, 400);
  ASSERT_TRUE(Hider->Hidden());
  Toolbar()->SetWindowState(wsNormal);

  Hider->SetEnabled(false);
  EXPECT_EQ(Toolbar()->WindowState(), wsMaximized);
  EXPECT_EQ(Toolbar()->BoundsRect(), Rect(40, 0, 940, 100));
  EXPECT_TRUE(Hider->Hidden());
  Hider->MouseMoved(500, 0);  // disabled: nothing happens
  EXPECT_TRUE(Hider->Hidden());

  Hider->SetEnabled(true);
  Host.FormLog().Log.clear();
  Hider->MouseMoved(500, 1);
  EXPECT_FALSE(Hider->Hidden());
  EXPECT_EQ(Toolbar()->Top(), 0);
  EXPECT_EQ(Log().back(), "AppBuilder.BringToFront");
}

TEST_F(AutoHideForm, AFormDockedInTheMainWindowIsNeverMoved) {
  Inspector()->SetParent(Toolbar());  // the toolbar window is the IDE's main form
  const TRect InspectorBounds = Inspector()->BoundsRect();
  const TRect MainBounds = Toolbar()->BoundsRect();
  const int32_t MainCalls = Toolbar()->SetterCalls();
  Hider.reset(CreateAutoHideForm(Inspector(), aeLeft, true, true));
  Hider->MouseMoved(600, 500);
  EXPECT_TRUE(Hider->Hidden());
  Hider->MouseMoved(0, 500);
  EXPECT_FALSE(Hider->Hidden());
  Hider->SetHidden(true);
  EXPECT_TRUE(Hider->Hidden());
  Hider->SetEnabled(false);
  EXPECT_EQ(Inspector()->BoundsRect(), InspectorBounds);
  EXPECT_EQ(Toolbar()->BoundsRect(), MainBounds);
  EXPECT_EQ(Toolbar()->SetterCalls(), MainCalls);
  Hider.reset();
  Inspector()->SetParent(nullptr);
}

TEST_F(AutoHideForm, AFormDockedElsewhereMovesItsOutermostParent) {
  TForm* Site = new TForm(Host.App());  // a floating dock site, freed by the application
  Site->SetBounds(300, 200, 260, 700);
  Inspector()->SetParent(Site);
  const TRect InspectorBounds = Inspector()->BoundsRect();
  const TRect WA = MonitorWorkArea();
  Hider.reset(CreateAutoHideForm(Inspector(), aeLeft, true, true));
  EXPECT_EQ(Site->BoundsRect(), Rect(300, WA.Top, 560, WA.Bottom));
  // The distance counts from the wrapped form's own width (240), not the site's.
  Hider->MouseMoved(289, 500);
  EXPECT_FALSE(Hider->Hidden());
  Hider->MouseMoved(290, 500);
  EXPECT_TRUE(Hider->Hidden());
  EXPECT_EQ(Site->Left(), 3 - 260);
  EXPECT_EQ(Inspector()->BoundsRect(), InspectorBounds);
  Hider->MouseMoved(1, 500);
  EXPECT_EQ(Site->Left(), 0);
  Hider.reset();

  // On the top edge the site hides by its own height (700), not the form's.
  Site->SetBounds(300, 200, 260, 700);
  Hider.reset(CreateAutoHideForm(Inspector(), aeTop, true, true));
  EXPECT_EQ(Site->BoundsRect(), Rect(WA.Left, 200, WA.Right, 900));
  Hider->SetHidden(true);
  EXPECT_EQ(Site->Top(), 3 - 700);
  EXPECT_EQ(Inspector()->BoundsRect(), InspectorBounds);
  Hider->SetHidden(false);
  EXPECT_EQ(Site->Top(), 0);
  Hider.reset();
  Inspector()->SetParent(nullptr);
}

TEST_F(AutoHideForm, AfterTheFormsDestructionOnlyTheFlagAndTheWrappersEndRemain) {
  TForm* Form = new TForm(Host.App());
  Form->SetBounds(0, 0, 300, 100);
  Form->OnDestroy = Watch.Handler();
  Hider.reset(CreateAutoHideForm(Form, aeTop, true, true));
  delete Form;

  EXPECT_EQ(Watch.Senders, std::vector<TObject*>{Form});  // chained, with the form as sender
  EXPECT_EQ(Hider->Form(), nullptr);
  EXPECT_NO_THROW(Hider->MouseMoved(500, 500));
  EXPECT_FALSE(Hider->Hidden());
  EXPECT_EQ(ErrorOf([&] { Hider->SetHidden(true); }), "EAssertionFailed: Form no longer exists");
  Hider->SetEnabled(false);
  EXPECT_FALSE(Hider->Enabled());
  Hider->SetUseWorkArea(false);
  Hider.reset();  // touches no form
}

TEST_F(AutoHideForm, ADestructionNoticeFromAnotherSenderIsAnAssertion) {
  Hider.reset(new TAutoHideForm(Toolbar(), aeTop));
  TObject Other;
  EXPECT_EQ(ErrorOf([&] { Toolbar()->OnDestroy(&Other); }), "EAssertionFailed: Assertion failure");
  EXPECT_EQ(Hider->Form(), Toolbar());
}

TEST_F(AutoHideForm, GivesOnDestroyBackOnlyWhileAWrappersHandlerIsInstalled) {
  TEventWatch& Original = Watch;
  Toolbar()->OnDestroy = Original.Handler();

  // Untouched: the original comes back.
  Hider.reset(new TAutoHideForm(Toolbar(), aeTop));
  Hider.reset();
  EXPECT_TRUE(Toolbar()->OnDestroy == Original.Handler());

  // Somebody installed a handler later: it stays.
  Hider.reset(new TAutoHideForm(Toolbar(), aeTop));
  Toolbar()->OnDestroy = Later.Handler();
  Hider.reset();
  EXPECT_TRUE(Toolbar()->OnDestroy == Later.Handler());

  // Another wrapper's handler counts as its own: only the function is compared.
  Toolbar()->OnDestroy = Original.Handler();
  Hider.reset(new TAutoHideForm(Toolbar(), aeTop));
  std::unique_ptr<TAutoHideForm> Second(new TAutoHideForm(Toolbar(), aeTop));
  Hider.reset();
  EXPECT_TRUE(Toolbar()->OnDestroy == Original.Handler());
  Second.reset();
  EXPECT_TRUE(Toolbar()->OnDestroy == Original.Handler());
}

TEST_F(AutoHideForm, AnErrorWhileRestoringAtDestructionGoesToTheApplication) {
  struct TFailing : TControlPresenter {
    void BoundsChanged(TControl*) override { throw Exception("The window cannot be moved"); }
  } Failing;
  Toolbar()->OnDestroy = Watch.Handler();
  Hider.reset(CreateAutoHideForm(Toolbar(), aeTop, true, false));
  Hider->SetHidden(true);
  TControlPresenter* Model = Toolbar()->Presenter();
  Toolbar()->SetPresenter(&Failing);
  EXPECT_NO_THROW(Hider.reset());
  Toolbar()->SetPresenter(Model);
  ASSERT_EQ(Host.MessageBoxes.size(), 1u);
  EXPECT_EQ(Host.MessageBoxes[0].Text, "The window cannot be moved");
  EXPECT_TRUE(Toolbar()->OnDestroy == Watch.Handler());
}

TEST_F(AutoHideForm, BottomAndRightEdgesMeasureFromTheWorkAreaButHaveNoPositions) {
  const TRect WA = MonitorWorkArea();
  struct TCase {
    TAutoHideEdge Edge;
    bool Hidden;
    int32_t Coordinate;
    bool Changes;
  };
  // Toolbar (bottom edge) 100 high, inspector (right edge) 240 wide.
  const TCase Cases[] = {
      {aeBottom, true, WA.Bottom - 2, true},       {aeBottom, true, WA.Bottom - 3, false},
      {aeBottom, false, WA.Bottom - 150, true},    {aeBottom, false, WA.Bottom - 149, false},
      {aeRight, true, WA.Right - 2, true},         {aeRight, true, WA.Right - 3, false},
      {aeRight, false, WA.Right - 290, true},      {aeRight, false, WA.Right - 289, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Edge == aeBottom ? "bottom " : "right ") +
                 (C.Hidden ? "hidden " : "shown ") + std::to_string(C.Coordinate));
    TForm* Form = C.Edge == aeBottom ? Toolbar() : Inspector();
    Hider.reset(CreateAutoHideForm(Form, C.Edge, true, false));
    const TRect Before = Form->BoundsRect();
    if (C.Hidden) {
      // The new state is stored before the edge is found to have no position.
      EXPECT_EQ(ErrorOf([&] { Hider->SetHidden(true); }), "EAssertionFailed: Invalid Edge");
      EXPECT_TRUE(Hider->Hidden());
    }
    const std::string Error = ErrorOf([&] {
      if (C.Edge == aeBottom)
        Hider->MouseMoved(500, C.Coordinate);
      else
        Hider->MouseMoved(C.Coordinate, 500);
    });
    EXPECT_EQ(Error, C.Changes ? "EAssertionFailed: Invalid Edge" : "no error");
    EXPECT_EQ(Hider->Hidden(), C.Hidden != C.Changes);
    EXPECT_EQ(Form->BoundsRect(), Before);
    Hider.reset();
  }
}

TEST_F(AutoHideForm, AMoveThatKeepsTheStateTouchesNoSetter) {
  Hider.reset(CreateAutoHideForm(Toolbar(), aeTop, true, true));
  const int32_t Calls = Toolbar()->SetterCalls();
  for (int32_t Y : {3, 50, 149, 100, 3}) Hider->MouseMoved(500, Y);
  EXPECT_EQ(Toolbar()->SetterCalls(), Calls);
  Hider->MouseMoved(500, 150);
  ASSERT_TRUE(Hider->Hidden());
  const int32_t HiddenCalls = Toolbar()->SetterCalls();
  for (int32_t Y : {151, 3, 900, 4}) Hider->MouseMoved(500, Y);
  EXPECT_EQ(Toolbar()->SetterCalls(), HiddenCalls);
}

}  // namespace

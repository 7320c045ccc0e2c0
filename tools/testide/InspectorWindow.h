// The Object Inspector's window, for the model's form "PropertyInspector".
#pragma once

#include "IDEWindow.h"
#include "TestHost.h"
#include "WindowPresenter.h"

class TInspectorWindow : public TIDEWindow {
 public:
  // Makes the window, hidden, below the toolbar window.
  void Create(TTestHost& Host, TWindowPresenter& Presenter, HWND Owner);
};

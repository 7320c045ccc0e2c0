// The Object Inspector's window, for the model's form "PropertyInspector":
// the object it inspects at the top (the active module, or the project when
// no module is open), a Properties tab and the list of that object's
// properties with their values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "IDEWindow.h"
#include "TestHost.h"
#include "WindowPresenter.h"

class TInspectorWindow : public TIDEWindow {
 public:
  // Makes the window, hidden, below the toolbar window.
  void Create(TTestHost& Host, TWindowPresenter& Presenter, const TTextFont& Font);
  // Follows the model: a repaint when what it shows has changed.
  void Refresh();
  bool Message(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  // What the inspector shows: "Name: TClass" and the properties in order.
  struct TInspected {
    std::string Object;
    std::vector<std::pair<std::string, std::string>> Properties;
    bool operator==(const TInspected& Other) const {
      return Object == Other.Object && Properties == Other.Properties;
    }
  };

  TTestHost* Host_ = nullptr;
  TTextFont Font_;
  TInspected Shown_;

  TInspected Inspected() const;
  void Paint(HDC DC) override;
};

// The message view: the model's message lines in a list box.
#pragma once

#include <string>
#include <vector>

#include "IDEWindow.h"
#include "TestHost.h"

class TMessageView : public TIDEWindow {
 public:
  // Makes the window, hidden, at that place.
  void Create(const TTextFont& Font, const RECT& Bounds);
  // Shows the lines again when their number has changed.
  void Refresh(const std::vector<TModelMessage>& Messages);
  bool Message(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  HWND List_ = nullptr;
  size_t Shown_ = 0;
};

// A message line as the view shows it.
std::string MessageText(const TModelMessage& M);

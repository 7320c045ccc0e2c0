// The editor window: the view of the source editor in front, with line
// numbers, the caret's line marked and the caret drawn, and the file's name
// and the caret position in its title.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "IDEWindow.h"
#include "TestHost.h"

class TEditorWindow : public TIDEWindow {
 public:
  // Makes the window, hidden, as tall as the model's views.
  void Create(TTestHost& Host, const TTextFont& Font);
  // Follows the model: the title, and a repaint.
  void Refresh();
  bool Message(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  TTestHost* Host_ = nullptr;
  TTextFont Font_;
  std::string Shown_;
  std::map<std::string, std::vector<std::string>> Files_;

  void Paint(HDC DC) override;
  const std::vector<std::string>& FileLines(const std::string& FileName);
};

// The editor window: the view of the source editor in front, with line
// numbers, the caret's line marked and the caret drawn, and the file's name
// and the caret position in its title.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IDEWindow.h"
#include "TestHost.h"

class TEditorWindow : public TIDEWindow {
 public:
  // Makes the window, hidden, as tall as the model's views.
  void Create(TTestHost& Host, const TTextFont& Font);
  // Follows the model: the title, and a repaint of what has changed on
  // screen (the view scrolled by its bits, only the rows and caret that
  // differ drawn again; nothing when nothing visible has changed).
  void Refresh();
  bool Message(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  // What the window shows: the view's file, top line, caret and height in
  // rows (no rows when no view is shown). Painting draws this, not the
  // model, so that a paint between a change of the model and the next
  // Refresh draws what the window's bits already show.
  struct TShown {
    std::string FileName;
    int32_t Top = 0;
    int32_t Line = 0;
    int32_t Col = 0;
    int32_t Rows = 0;
    bool operator==(const TShown& O) const {
      return FileName == O.FileName && Top == O.Top && Line == O.Line && Col == O.Col &&
             Rows == O.Rows;
    }
  };

  TTestHost* Host_ = nullptr;
  TTextFont Font_;
  TShown Shown_;
  std::string Title_;
  std::map<std::string, std::vector<std::string>> Files_;

  void Invalidate(const TShown& Now);
  // Marks pixels Left to Right of a row of the view for repainting; nothing
  // for a row outside the view.
  void InvalidateRow(int64_t Row, int64_t Left, int64_t Right);
  int64_t CaretLeft(int32_t Col) const;
  void Paint(HDC DC) override;
  const std::vector<std::string>& FileLines(const std::string& FileName);
};

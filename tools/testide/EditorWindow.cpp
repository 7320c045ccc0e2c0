#include "EditorWindow.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr int GutterChars = 6;

}  // namespace

void TEditorWindow::Create(TTestHost& Host, const TTextFont& Font) {
  Host_ = &Host;
  Font_ = Font;
  RECT E = {0, 0, (GutterChars + 100) * Font_.CharWidth, Host.ViewLines * Font_.LineHeight};
  AdjustWindowRectEx(&E, FormStyle, FALSE, WS_EX_TOOLWINDOW);
  Handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TEditWindow", "Editor", FormStyle, 250, 132,
                            E.right - E.left, E.bottom - E.top, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
}

void TEditorWindow::Refresh() {
  std::string Shown;
  if (TModelSourceEditor* Src = Host_->FrontSourceEditor()) {
    Shown = Src->Name();
    if (!Src->Views.empty())
      Shown += " " + std::to_string(Src->Views[0]->CursorPos.Line) + ":" +
               std::to_string(Src->Views[0]->CursorPos.Col);
  }
  if (Shown != Shown_) {
    Shown_ = Shown;
    SetWindowTextA(Handle_, Shown.empty() ? "Editor" : Shown.c_str());
  }
  InvalidateRect(Handle_, nullptr, TRUE);
}

const std::vector<std::string>& TEditorWindow::FileLines(const std::string& FileName) {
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

void TEditorWindow::Paint(HDC DC) {
  RECT Client;
  GetClientRect(Handle_, &Client);
  FillRect(DC, &Client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TModelSourceEditor* Src = Host_->FrontSourceEditor();
  if (!Src || Src->Views.empty()) return;
  const TModelEditView& V = *Src->Views[0];
  const std::vector<std::string>& Lines = FileLines(Src->Name());
  const int LineHeight = Font_.LineHeight, CharWidth = Font_.CharWidth;
  HGDIOBJ Old = SelectObject(DC, Font_.Font);
  SetBkMode(DC, TRANSPARENT);
  HBRUSH CaretLine = CreateSolidBrush(RGB(255, 255, 180));
  for (int32_t Row = 0; Row < V.Lines; ++Row) {
    int32_t Line = V.TopPos.Line + Row;
    int Y = Row * LineHeight;
    if (Line == V.CursorPos.Line) {
      RECT R = {0, Y, Client.right, Y + LineHeight};
      FillRect(DC, &R, CaretLine);
    }
    if (Line < 1 || Line > static_cast<int32_t>(Lines.size())) continue;
    char Number[16];
    std::snprintf(Number, sizeof Number, "%5d ", static_cast<int>(Line));
    SetTextColor(DC, RGB(128, 128, 128));
    TextOutA(DC, 0, Y, Number, GutterChars);
    SetTextColor(DC, RGB(0, 0, 0));
    const std::string& Text = Lines[static_cast<size_t>(Line - 1)];
    TextOutA(DC, GutterChars * CharWidth, Y, Text.c_str(), static_cast<int>(Text.size()));
    if (Line == V.CursorPos.Line) {
      int X = (GutterChars + V.CursorPos.Col - 1) * CharWidth;
      RECT Caret = {X, Y, X + 2, Y + LineHeight};
      FillRect(DC, &Caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  }
  DeleteObject(CaretLine);
  SelectObject(DC, Old);
}

bool TEditorWindow::Message(UINT Msg, WPARAM, LPARAM, LRESULT& Result) {
  switch (Msg) {
    case WM_PAINT:
      PaintNow();
      Result = 0;
      return true;
    case WM_ERASEBKGND:
      Result = 1;
      return true;
  }
  return false;
}

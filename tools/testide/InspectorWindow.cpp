#include "InspectorWindow.h"

namespace {

constexpr int Margin = 4;
constexpr int NameColumnPercent = 45;

// The text of a cell, cut with an ellipsis where it does not fit.
void CellText(HDC DC, const std::string& Text, RECT R, COLORREF Color) {
  R.left += Margin;
  SetTextColor(DC, Color);
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &R,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void Line(HDC DC, int X1, int Y1, int X2, int Y2) {
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}

}  // namespace

void TInspectorWindow::Create(TTestHost& Host, TWindowPresenter& Presenter, const TTextFont& Font) {
  Host_ = &Host;
  Font_ = Font;
  Handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TPropertyInspector", "Object Inspector", FormStyle,
                            0, 132, 240, 600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  Presenter.Bind(Host.PropertyInspector(), Handle_);
  Host.PropertyInspector()->SetBounds(0, 132, 240, 600);
}

TInspectorWindow::TInspected TInspectorWindow::Inspected() const {
  TInspected I;
  TModelEditor* Front = Host_->FrontEditor();
  if (!Front) {
    I.Object = "Project1: TProject";
    I.Properties = {{"HostVersion", std::to_string(Host_->HostVersion())},
                    {"Modules", std::to_string(Host_->ModuleCount())},
                    {"Debugging", Host_->ProcessCount() > 0 ? "True" : "False"}};
    return I;
  }
  TModelModule* Module = Front->Module();
  const std::string& First = Module->Editors.front()->Name();
  I.Object = ChangeFileExt(ExtractFileName(First), "") + ": TModule";
  I.Properties.push_back({"FileName", ExtractFileName(First)});
  I.Properties.push_back({"FileCount", std::to_string(Module->Editors.size())});
  I.Properties.push_back({"Editor", ExtractFileName(Front->Name())});
  if (TModelSourceEditor* Src = Host_->FrontSourceEditor()) {
    if (!Src->Views.empty()) {
      const TModelEditView& V = *Src->Views[0];
      I.Properties.push_back({"CursorPos", std::to_string(V.CursorPos.Line) + ":" +
                                               std::to_string(V.CursorPos.Col)});
      I.Properties.push_back({"TopLine", std::to_string(V.TopPos.Line)});
      I.Properties.push_back({"ViewLines", std::to_string(V.Lines)});
    }
  }
  I.Properties.push_back({"Folder", ExtractFilePath(First)});
  return I;
}

void TInspectorWindow::Refresh() {
  TInspected Now = Inspected();
  if (Now == Shown_) return;
  Shown_ = Now;
  InvalidateRect(Handle_, nullptr, TRUE);
}

void TInspectorWindow::Paint(HDC DC) {
  RECT Client;
  GetClientRect(Handle_, &Client);
  const int Row = Font_.LineHeight + 4;
  HGDIOBJ OldFont = SelectObject(DC, Font_.Font);
  SetBkMode(DC, TRANSPARENT);
  HGDIOBJ OldPen = SelectObject(DC, GetStockObject(BLACK_PEN));

  // The object selector: a white box with the object's name and class.
  RECT Box = {Margin, Margin, Client.right - Margin, Margin + Row};
  FillRect(DC, &Box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawEdge(DC, &Box, EDGE_SUNKEN, BF_RECT);
  CellText(DC, Shown_.Object, Box, RGB(0, 0, 0));

  // The tabs: Properties in front of Events.
  int TabTop = Box.bottom + Margin;
  RECT Properties = {Margin, TabTop, Margin + 11 * Font_.CharWidth, TabTop + Row};
  RECT Events = {Properties.right, TabTop + 2, Properties.right + 8 * Font_.CharWidth, TabTop + Row};
  DrawEdge(DC, &Properties, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
  DrawEdge(DC, &Events, EDGE_RAISED, BF_TOP | BF_RIGHT);
  CellText(DC, "Properties", Properties, RGB(0, 0, 0));
  CellText(DC, "Events", Events, RGB(96, 96, 96));

  // The property list: names on grey, values in navy on white, a grid.
  RECT List = {Margin, Properties.bottom, Client.right - Margin, Client.bottom - Margin};
  FillRect(DC, &List, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int Split = List.left + (List.right - List.left) * NameColumnPercent / 100;
  HBRUSH NameBack = CreateSolidBrush(RGB(236, 233, 216));
  HPEN Grid = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
  SelectObject(DC, Grid);
  int Y = List.top;
  for (const auto& P : Shown_.Properties) {
    RECT Name = {List.left, Y, Split, Y + Row};
    RECT Value = {Split + 1, Y, List.right, Y + Row};
    FillRect(DC, &Name, NameBack);
    CellText(DC, P.first, Name, RGB(0, 0, 0));
    CellText(DC, P.second, Value, RGB(0, 0, 128));
    Line(DC, List.left, Y + Row, List.right, Y + Row);
    Y += Row;
  }
  Line(DC, Split, List.top, Split, Y);
  DrawEdge(DC, &List, EDGE_SUNKEN, BF_RECT);
  SelectObject(DC, OldPen);
  DeleteObject(Grid);
  DeleteObject(NameBack);
  SelectObject(DC, OldFont);
}

bool TInspectorWindow::Message(UINT Msg, WPARAM, LPARAM, LRESULT& Result) {
  if (Msg != WM_PAINT) return false;
  PaintNow();
  Result = 0;
  return true;
}

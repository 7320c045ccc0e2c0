#include "IDEWindow.h"

TTextFont TTextFont::Fixed() {
  TTextFont F;
  F.Font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, F.Font);
  TEXTMETRICA TM;
  GetTextMetricsA(DC, &TM);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  F.LineHeight = TM.tmHeight;
  F.CharWidth = TM.tmAveCharWidth;
  return F;
}

void TIDEWindow::Destroy() {
  if (Handle_ && IsWindow(Handle_)) DestroyWindow(Handle_);
  Handle_ = nullptr;
}

bool TIDEWindow::Message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TIDEWindow::PaintNow() {
  PAINTSTRUCT PS;
  HDC DC = BeginPaint(Handle_, &PS);
  Paint(DC);
  EndPaint(Handle_, &PS);
}

void TIDEWindow::Paint(HDC) {}

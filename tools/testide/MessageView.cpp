#include "MessageView.h"

std::string MessageText(const TModelMessage& M) {
  if (!M.Tool) return M.Text;
  return "[" + M.Prefix + "] " + M.FileName + "(" + std::to_string(M.Line) + "," +
         std::to_string(M.Column) + "): " + M.Text;
}

void TMessageView::Create(const TTextFont& Font, const RECT& Bounds) {
  HINSTANCE Inst = GetModuleHandleA(nullptr);
  Handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TMessageViewForm", "Messages", FormStyle,
                            Bounds.left, Bounds.top, Bounds.right - Bounds.left,
                            Bounds.bottom - Bounds.top, nullptr, nullptr, Inst, nullptr);
  RECT MC;
  GetClientRect(Handle_, &MC);
  List_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                          0, 0, MC.right, MC.bottom, Handle_, nullptr, Inst, nullptr);
  SendMessageA(List_, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Font), 0);
}

void TMessageView::Refresh(const std::vector<TModelMessage>& Messages) {
  if (Messages.size() == Shown_) return;
  SendMessageA(List_, LB_RESETCONTENT, 0, 0);
  for (const TModelMessage& M : Messages)
    SendMessageA(List_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MessageText(M).c_str()));
  Shown_ = Messages.size();
}

bool TMessageView::Message(UINT Msg, WPARAM, LPARAM LParam, LRESULT&) {
  // Falls through to the default handling as well.
  if (Msg == WM_SIZE && List_) MoveWindow(List_, 0, 0, LOWORD(LParam), HIWORD(LParam), TRUE);
  return false;
}

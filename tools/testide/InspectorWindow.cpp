#include "InspectorWindow.h"

void TInspectorWindow::Create(TTestHost& Host, TWindowPresenter& Presenter, HWND Owner) {
  Handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TPropertyInspector", "Object Inspector", FormStyle,
                            0, 132, 240, 600, Owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  Presenter.Bind(Host.PropertyInspector(), Handle_);
  Host.PropertyInspector()->SetBounds(0, 132, 240, 600);
}

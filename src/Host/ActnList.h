// The host's actions: commands with a caption that menu items and buttons share.
#pragma once

#include <string>

#include "Classes.h"

class VXHOST_API TCustomAction : public TComponent {
  VX_CLASS(TCustomAction)
 public:
  explicit TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}
  // Out of line: the class's virtual table lives in the host's library.
  ~TCustomAction() override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }

 private:
  std::string FCaption;
};

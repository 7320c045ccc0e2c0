// The host's component model: components with a name, an owner that frees
// them and a list of the components they own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "VXHostExport.h"

// A rectangle in screen pixels; Right and Bottom lie just outside it.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect& O) const {
    return Left == O.Left && Top == O.Top && Right == O.Right && Bottom == O.Bottom;
  }
  bool operator!=(const TRect& O) const { return !(*this == O); }
};

inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  TRect R;
  R.Left = Left;
  R.Top = Top;
  R.Right = Right;
  R.Bottom = Bottom;
  return R;
}

// The host's event handler taking the object that raised the event.
using TNotifyEvent = TMethod<void(TObject* Sender)>;

enum TOperation : uint8_t { opInsert, opRemove };

class VXHOST_API TComponent : public TObject {
  VX_CLASS(TComponent)
 public:
  // The owner, when given, frees this component with itself.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TComponent* Owner() const { return FOwner; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  // ERangeError for an index out of range.
  TComponent* Components(int32_t Index) const;
  // The owned component of that name (case ignored), or null.
  TComponent* FindComponent(const std::string& AName) const;

 protected:
  // Told when an owned component comes or goes.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  int32_t FTag = 0;
  std::vector<TComponent*> FComponents;
};

// The host language's "as" for classes: the object as T, or EInvalidCast.
template <typename T, typename S>
T* AsClass(S* Obj) {
  if (!Obj) return nullptr;
  T* R = dynamic_cast<T*>(Obj);
  if (!R) throw EInvalidCast(SInvalidCast);
  return R;
}

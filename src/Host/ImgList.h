// The host's image list: the pictures of a menu's items, by index.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class VXHOST_API EInvalidOperation : public Exception {
  VX_CLASS(EInvalidOperation)
 public:
  using Exception::Exception;
};

struct TImageListImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TColor> Pixels;  // row by row from the top
  TColor MaskColor = clWhite;
  // Whether the list was masked when the image went in: only then is the
  // mask colour drawn transparent.
  bool Masked = false;
};

class VXHOST_API TImageList : public TComponent {
  VX_CLASS(TImageList)
 public:
  explicit TImageList(TComponent* AOwner);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Changing the flag keeps the images already in the list.
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }

  // Adds the bitmap with MaskColor as its transparent colour; gives the new
  // image's index. EInvalidOperation when its size is not the list's.
  int32_t AddMasked(const TBitmap* Image, TColor MaskColor);
  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
  const TImageListImage& Images(int32_t Index) const;  // ERangeError out of range

 private:
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  bool FMasked = true;
  std::vector<TImageListImage> FImages;
};

#include "ImgList.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int32_t TImageList::AddMasked(const TBitmap* Image, TColor MaskColor) {
  Assert(Image != nullptr);
  if (Image->Width() != FWidth || Image->Height() != FHeight)
    throw EInvalidOperation("Invalid image size");
  TImageListImage I;
  I.Width = FWidth;
  I.Height = FHeight;
  I.Pixels = Image->Pixels();
  I.MaskColor = MaskColor;
  I.Masked = FMasked;
  FImages.push_back(std::move(I));
  return Count() - 1;
}

const TImageListImage& TImageList::Images(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError(SRangeError);
  return FImages[static_cast<size_t>(Index)];
}

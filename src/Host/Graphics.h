// The host's bitmaps: 24-bit pictures loaded from a module's bitmap resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "VXHostExport.h"
#include "WinApi.h"

// $00BBGGRR, as the host writes colours.
using TColor = int32_t;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;

class VXHOST_API EResNotFound : public Exception {
  VX_CLASS(EResNotFound)
 public:
  using Exception::Exception;
};

class VXHOST_API EInvalidGraphic : public Exception {
  VX_CLASS(EInvalidGraphic)
 public:
  using Exception::Exception;
};

class VXHOST_API TBitmap : public TObject {
  VX_CLASS(TBitmap)
 public:
  TBitmap() = default;
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Pixel (0, 0) is the top-left one.
  TColor Pixel(int32_t X, int32_t Y) const;
  // Every pixel, row by row from the top.
  const std::vector<TColor>& Pixels() const { return FPixels; }
  // Loads the module's bitmap resource of that name: EResNotFound when the
  // module has none, EInvalidGraphic when it is not an uncompressed 24-bit
  // bitmap.
  void LoadFromResourceName(HINSTANCE Instance, const std::string& ResName);
  // Loads a device-independent bitmap (header and pixels, as a bitmap
  // resource holds it); EInvalidGraphic for anything else.
  void LoadFromDIB(const void* Data, size_t Size);

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TColor> FPixels;  // row by row from the top
};

#include "Graphics.h"

#include <cstring>

namespace {
const char* const SInvalidBitmap = "Bitmap image is not valid";

uint32_t ReadU32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}
uint16_t ReadU16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
}  // namespace

TColor TBitmap::Pixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) throw ERangeError(SRangeError);
  return FPixels[static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X)];
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& ResName) {
  HRSRC Res = FindResourceA(Instance, ResName.c_str(), RT_BITMAP);
  HGLOBAL Data = Res ? LoadResource(Instance, Res) : nullptr;
  const void* Bytes = Data ? LockResource(Data) : nullptr;
  if (!Bytes) throw EResNotFound("Resource " + ResName + " not found");
  LoadFromDIB(Bytes, SizeofResource(Instance, Res));
}

void TBitmap::LoadFromDIB(const void* Data, size_t Size) {
  // A bitmap resource is an info header (40 bytes or one of its longer
  // successors), an optional colour table and the rows, bottom row first
  // unless the height is negative, each row padded to 4 bytes.
  const uint8_t* P = static_cast<const uint8_t*>(Data);
  if (!P || Size < 40) throw EInvalidGraphic(SInvalidBitmap);
  uint32_t HeaderSize = ReadU32(P);
  int32_t W = static_cast<int32_t>(ReadU32(P + 4));
  int32_t H = static_cast<int32_t>(ReadU32(P + 8));
  uint16_t BitCount = ReadU16(P + 14);
  uint32_t Compression = ReadU32(P + 16);
  uint32_t ColoursUsed = ReadU32(P + 32);
  bool TopDown = H < 0;
  if (TopDown) H = -H;
  if (HeaderSize < 40 || HeaderSize > Size || BitCount != 24 || Compression != 0 || W <= 0 ||
      H <= 0 || W > 0x7FFF || H > 0x7FFF || ColoursUsed > 256)
    throw EInvalidGraphic(SInvalidBitmap);
  size_t Stride = (static_cast<size_t>(W) * 3 + 3) & ~static_cast<size_t>(3);
  size_t Offset = HeaderSize + static_cast<size_t>(ColoursUsed) * 4;
  if (Offset > Size || (Size - Offset) / Stride < static_cast<size_t>(H))
    throw EInvalidGraphic(SInvalidBitmap);
  std::vector<TColor> Pixels(static_cast<size_t>(W) * static_cast<size_t>(H));
  TColor* To = Pixels.data();
  for (int32_t Y = 0; Y < H; ++Y) {
    // Blue, green, red: each pixel but the row's last read as one word with
    // the next pixel's first byte, whose byte order reversed is $00BBGGRR
    // once that byte is shifted out.
    const uint8_t* Px = P + Offset + Stride * static_cast<size_t>(TopDown ? Y : H - 1 - Y);
    for (const uint8_t* const Last = Px + 3 * static_cast<size_t>(W - 1); Px != Last; Px += 3)
      *To++ = static_cast<TColor>(__builtin_bswap32(ReadU32(Px)) >> 8);
    *To++ = static_cast<TColor>(Px[2] | Px[1] << 8 | Px[0] << 16);
  }
  FWidth = W;
  FHeight = H;
  FPixels.swap(Pixels);
}

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics.h"
#include "ImgList.h"

namespace {
// A 24-bit device-independent bitmap of W x H with the given pixels
// (row by row from the top, $BBGGRR), bottom-up unless TopDown.
std::vector<uint8_t> Dib(int W, int H, const std::vector<TColor>& Px, bool TopDown = false,
                         uint16_t Bits = 24) {
  size_t Stride = (static_cast<size_t>(W) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> D(40 + Stride * H, 0);
  auto Put32 = [&](size_t At, uint32_t V) { std::memcpy(&D[At], &V, 4); };
  Put32(0, 40);
  Put32(4, static_cast<uint32_t>(W));
  Put32(8, static_cast<uint32_t>(TopDown ? -H : H));
  D[12] = 1;
  D[14] = static_cast<uint8_t>(Bits);
  for (int Y = 0; Y < H; ++Y) {
    uint8_t* Row = &D[40 + Stride * (TopDown ? Y : H - 1 - Y)];
    for (int X = 0; X < W; ++X) {
      TColor C = Px[static_cast<size_t>(Y * W + X)];
      Row[3 * X] = static_cast<uint8_t>(C >> 16);     // blue
      Row[3 * X + 1] = static_cast<uint8_t>(C >> 8);  // green
      Row[3 * X + 2] = static_cast<uint8_t>(C);       // red
    }
  }
  return D;
}
}  // namespace

TEST(Bitmap, ReadsBottomUpAndTopDownRows) {
  const std::vector<TColor> Px = {0x0000FF, 0x00FF00, 0xFF0000, clWhite, 0x123456, clBlack};
  for (bool TopDown : {false, true}) {
    SCOPED_TRACE(TopDown);
    auto D = Dib(3, 2, Px, TopDown);
    TBitmap B;
    B.LoadFromDIB(D.data(), D.size());
    ASSERT_EQ(B.Width(), 3);
    ASSERT_EQ(B.Height(), 2);
    for (int I = 0; I < 6; ++I) EXPECT_EQ(B.Pixel(I % 3, I / 3), Px[static_cast<size_t>(I)]);
  }
}

TEST(Bitmap, RefusesWhatIsNotAWhole24BitBitmap) {
  auto Good = Dib(2, 2, {1, 2, 3, 4});
  auto Short = Good;
  Short.pop_back();
  auto Eight = Dib(2, 2, {1, 2, 3, 4}, false, 8);
  auto Compressed = Good;
  Compressed[16] = 1;
  auto Huge = Good;
  std::memset(&Huge[4], 0x7F, 4);  // width far beyond the data
  for (const auto* D : {&Short, &Eight, &Compressed, &Huge}) {
    TBitmap B;
    EXPECT_THROW(B.LoadFromDIB(D->data(), D->size()), EInvalidGraphic);
    EXPECT_EQ(B.Width(), 0);  // nothing half-loaded
  }
  TBitmap B;
  EXPECT_THROW(B.LoadFromDIB(Good.data(), 39), EInvalidGraphic);
}

TEST(Bitmap, AnAbsentResourceRaises) {
  TBitmap B;
  EXPECT_THROW(B.LoadFromResourceName(GetModuleHandleA(nullptr), "VX_NO_SUCH_BITMAP"),
               EResNotFound);
}

TEST(ImageList, AddsMaskedImagesAndKeepsThemWhenTheFlagChanges) {
  TImageList L(nullptr);
  std::vector<TColor> Px(256, clWhite);
  Px[17] = 0x0000FF;
  auto D = Dib(16, 16, Px);
  TBitmap B;
  B.LoadFromDIB(D.data(), D.size());
  L.SetMasked(false);
  EXPECT_EQ(L.AddMasked(&B, clWhite), 0);
  L.SetMasked(true);
  EXPECT_EQ(L.AddMasked(&B, clWhite), 1);
  ASSERT_EQ(L.Count(), 2);
  EXPECT_FALSE(L.Images(0).Masked);
  EXPECT_TRUE(L.Images(1).Masked);
  EXPECT_EQ(L.Images(1).Pixels[17], 0x0000FF);
  EXPECT_EQ(L.Images(1).MaskColor, clWhite);

  auto Small = Dib(8, 8, std::vector<TColor>(64, clWhite));
  TBitmap S;
  S.LoadFromDIB(Small.data(), Small.size());
  EXPECT_THROW(L.AddMasked(&S, clWhite), EInvalidOperation);
  EXPECT_EQ(L.Count(), 2);
}

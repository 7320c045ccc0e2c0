#include <gtest/gtest.h>

#include "SysUtils.h"

TEST(Assert, RaisesWithTheChecksOwnText) {
  try {
    Assert(false, "TDelphiIDE already installed");
    FAIL();
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "TDelphiIDE already installed");
  }
  EXPECT_THROW(Assert(false), EAssertionFailed);
  EXPECT_NO_THROW(Assert(true));
}

TEST(GUID, RoundTripsThroughText) {
  const char* Text = "{B75C0CE3-EEA6-11D1-9504-00608CCBF153}";
  TGUID G = StringToGUID(Text);
  EXPECT_EQ(G.D1, 0xB75C0CE3u);
  EXPECT_EQ(G.D4[7], 0x53);
  EXPECT_EQ(GUIDToString(G), Text);
  EXPECT_THROW(StringToGUID("{B75C0CE3-EEA6-11D1-9504-00608CCBF15}"), EConvertError);
}

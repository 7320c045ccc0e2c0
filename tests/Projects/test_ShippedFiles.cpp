// The settings and translation files shipped beside the deliverables give
// exactly what the plug-in does without them: its defaults.
#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "VXIDEConfig.h"

namespace {

// A library in the folder of the shipped files (this test's fixture folder)
// reads them as its own: "VXWIDE.ini" is the settings file of a "VXWIDE.dll"
// there.
const std::string Shipped = Fixture("VXWIDE.dll");
const std::string Nowhere = Fixture("no such folder/VXWIDE.dll");

class ShippedFiles : public ::testing::Test {
 protected:
  void SetUp() override { InitializeIDEConfig(); }
  void TearDown() override { FinalizeIDEConfig(); }
};

TEST_F(ShippedFiles, SettingsAreTheDefaults) {
  struct TKey {
    int32_t Index;
    const char* Section;
    const char* Name;
  };
  const TKey Keys[] = {{ikAutoHide, "Main", "AutoHide"},
                       {ikListenNotify, "Main", "ListenNotify"},
                       {ikShowMenu, "Main", "ShowMenu"},
                       {ikMenuCaption, "IDE Menu", "MenuCaption"}};
  TVXIDEConfig File(Shipped), Defaults(Nowhere);
  ASSERT_EQ(File.KeyCount(), 4);
  for (const TKey& K : Keys) {
    SCOPED_TRACE(K.Name);
    // Each key is written out in the file, not left to its default by omission.
    EXPECT_NE(File.Ini()->GetString(K.Section, K.Name, "(absent)"), "(absent)");
    EXPECT_EQ(File.GetValue(K.Index), Defaults.GetValue(K.Index));
  }
}

TEST_F(ShippedFiles, TranslationIsInForceWithTheBuiltInTexts) {
  std::string Builtin[IDEMessageCount];
  {
    TVXIDEStringTranslation None(Nowhere);
    None.Reload();
    ASSERT_FALSE(None.InForce());
    for (int32_t I = 0; I < IDEMessageCount; ++I) Builtin[I] = IDEMessage(I);
  }
  TVXIDEStringTranslation File(Shipped);
  File.Reload();
  EXPECT_TRUE(File.InForce());
  EXPECT_EQ(File.FileVersion(), "1");
  EXPECT_EQ(SharedString(1), "Common Controls %d.%.2d");
  for (int32_t I = 1; I < IDEMessageCount; ++I) EXPECT_EQ(IDEMessage(I), Builtin[I]) << I;
}

}  // namespace

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SysUtils.h"
#include "TestHost.h"
#include "ToolsAPI.h"

// Every role in every host version, written out: the model host answers from
// the same table as the plug-in, so only these literals can catch a wrong
// digit. Delphi 5 and 6 share their identifiers.
TEST(OTAInterfaceID, FollowsTheHostVersions) {
  const struct {
    TOTAInterfaceRole Role;
    const char* ID[5];  // Delphi 5 and 6, 7, 8, 2005, 2006
  } Roles[] = {
      {irMessageServices,
       {"{3263774B-E959-11D2-AC7B-00C04FB173DC}", "{B3F7D3A6-D1F7-48A0-8BB0-F49CF60FB815}",
        "{02DD618A-30A0-4DCE-9D04-6B736646FFCB}", "{29E893DB-DD9A-4CEA-B2EE-57532E01A9B9}",
        "{29E893DB-DD9A-4CEA-B2EE-57532E01A9B9}"}},
      {irEditorServices,
       {"{C2812BA7-C48D-11D2-9AE8-00A02457621F}", "{2596F557-44A3-49A6-867E-91E21E00F53E}",
        "{F37E8C46-0A02-4FD4-8D57-E55F9A5783EC}", "{BE733055-5ED8-45B4-BAB1-19C46C237408}",
        "{BE733055-5ED8-45B4-BAB1-19C46C237408}"}},
      {irModuleServices,
       {"{F17A7BCD-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BCD-E07D-11D1-AB0B-00C04FB16FB3}",
        "{55A5E848-27FB-4880-8E7C-7F05A9802482}", "{55A5E848-27FB-4880-8E7C-7F05A9802482}",
        "{55A5E848-27FB-4880-8E7C-7F05A9802482}"}},
      {irMainMenuServices,
       {"{C17B3DF1-DFE5-11D2-A8C7-00C04FA32F53}", "{C17B3DF1-DFE5-11D2-A8C7-00C04FA32F53}",
        "{89160C3A-8EF4-4D2E-8FD5-D8492F61DB3E}", "{89160C3A-8EF4-4D2E-8FD5-D8492F61DB3E}",
        "{26B056B7-FB49-41BC-A8C2-151DE1EBF465}"}},
      {irEditView,
       {"{ECB23623-E2D8-11D2-ABE5-00C04FB16FB3}", "{9A073F11-2732-D611-958B-00C04FA06AFC}",
        "{9A073F11-2732-D611-958B-00C04FA06AFC}", "{9A073F11-2732-D611-958B-00C04FA06AFC}",
        "{332DBE22-AB36-44B7-B835-BC95F6F9E688}"}},
      {irSourceEditor,
       {"{F17A7BD1-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BD1-E07D-11D1-AB0B-00C04FB16FB3}",
        "{5D965803-8147-4D32-B8C5-712F6DDCF98E}", "{5D965803-8147-4D32-B8C5-712F6DDCF98E}",
        "{5D965803-8147-4D32-B8C5-712F6DDCF98E}"}},
      {irFormEditor,
       {"{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}",
        "{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}",
        "{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"}},
      {irDebuggerServices,
       {"{0E3B9D7A-E119-11D1-AB0C-00C04FB16FB3}", "{A797823A-6BD7-41A4-B36B-3A831A737B2D}",
        "{A797823A-6BD7-41A4-B36B-3A831A737B2D}", "{A797823A-6BD7-41A4-B36B-3A831A737B2D}",
        "{29AE42CE-006A-4A96-A0BB-0D63D9E83A5C}"}},
      {irActionServices,
       {"{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}",
        "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}", "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}",
        "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"}},
  };
  static_assert(sizeof Roles / sizeof Roles[0] == OTAInterfaceRoleCount, "every role");
  for (const auto& R : Roles) {
    for (int32_t Version = 5; Version <= 10; ++Version) {
      const int Column = Version <= 6 ? 0 : Version - 6;
      SCOPED_TRACE("role " + std::to_string(R.Role) + ", host version " + std::to_string(Version));
      EXPECT_EQ(GUIDToString(OTAInterfaceID(R.Role, Version)), R.ID[Column]);
    }
  }
  EXPECT_EQ(GUIDToString(IID_IOTAWizardServices), "{B75C0CE3-EEA6-11D1-9504-00608CCBF153}");
}

TEST(OTAInterfaceID, RolesAreDistinctWithinAVersionAndDelphi5Equals6) {
  for (int32_t V = MinHostVersion; V <= MaxHostVersion; ++V) {
    std::set<std::string> Seen;
    for (int R = 0; R < OTAInterfaceRoleCount; ++R)
      Seen.insert(GUIDToString(OTAInterfaceID(static_cast<TOTAInterfaceRole>(R), V)));
    EXPECT_EQ(Seen.size(), static_cast<size_t>(OTAInterfaceRoleCount)) << V;
  }
  for (int R = 0; R < OTAInterfaceRoleCount; ++R)
    EXPECT_EQ(OTAInterfaceID(static_cast<TOTAInterfaceRole>(R), 5),
              OTAInterfaceID(static_cast<TOTAInterfaceRole>(R), 6));
}

TEST(OTAInterfaceID, RefusesUnknownVersions) {
  for (int32_t V : {0, 4, 11, -5}) EXPECT_THROW(OTAInterfaceID(irModuleServices, V), ERangeError);
}

class Cast : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(Host.LiveReferences(), 0); }
  TTestHost Host{7};
};

TEST_F(Cast, NullRootGivesNullAndAMissingServiceRaises) {
  EXPECT_FALSE(CastIntf<IOTAModuleServices>(nullptr, OTAInterfaceID(irModuleServices, 7)));
  Host.SetServiceAvailable(irModuleServices, false);
  EXPECT_THROW(CastIntf<IOTAModuleServices>(Host.Services(), OTAInterfaceID(irModuleServices, 7)),
               EIntfCastError);
  Host.SetServiceAvailable(irModuleServices, true);
  auto M = CastIntf<IOTAModuleServices>(Host.Services(), OTAInterfaceID(irModuleServices, 7));
  ASSERT_TRUE(M);
  EXPECT_EQ(M->ModuleCount(), 0);
  EXPECT_EQ(Host.LiveReferences(), 1);
}

TEST_F(Cast, ARootAnswersOnlyItsOwnVersionsIdentifiers) {
  // Delphi 7's message services identifier is not Delphi 5's.
  EXPECT_THROW(CastIntf<IOTAMessageServices>(Host.Services(), OTAInterfaceID(irMessageServices, 5)),
               EIntfCastError);
  EXPECT_TRUE(CastIntf<IOTAMessageServices>(Host.Services(), OTAInterfaceID(irMessageServices, 7)));
  EXPECT_TRUE(QueryIntf<IOTAWizardServices>(Host.Services(), IID_IOTAWizardServices));
  Host.SetWizardServicesAvailable(false);
  EXPECT_FALSE(QueryIntf<IOTAWizardServices>(Host.Services(), IID_IOTAWizardServices));
}

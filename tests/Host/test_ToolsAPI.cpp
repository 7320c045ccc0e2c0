#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SysUtils.h"
#include "TestHost.h"
#include "ToolsAPI.h"

TEST(OTAInterfaceID, FollowsTheHostVersions) {
  const struct {
    TOTAInterfaceRole Role;
    int32_t Version;
    const char* ID;
  } Cases[] = {
      {irMessageServices, 5, "{3263774B-E959-11D2-AC7B-00C04FB173DC}"},
      {irMessageServices, 10, "{29E893DB-DD9A-4CEA-B2EE-57532E01A9B9}"},
      {irEditorServices, 7, "{2596F557-44A3-49A6-867E-91E21E00F53E}"},
      {irModuleServices, 7, "{F17A7BCD-E07D-11D1-AB0B-00C04FB16FB3}"},
      {irModuleServices, 9, "{55A5E848-27FB-4880-8E7C-7F05A9802482}"},
      {irMainMenuServices, 9, "{89160C3A-8EF4-4D2E-8FD5-D8492F61DB3E}"},
      {irMainMenuServices, 10, "{26B056B7-FB49-41BC-A8C2-151DE1EBF465}"},
      {irEditView, 8, "{9A073F11-2732-D611-958B-00C04FA06AFC}"},
      {irEditView, 10, "{332DBE22-AB36-44B7-B835-BC95F6F9E688}"},
      {irSourceEditor, 6, "{F17A7BD1-E07D-11D1-AB0B-00C04FB16FB3}"},
      {irFormEditor, 10, "{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"},
      {irDebuggerServices, 5, "{0E3B9D7A-E119-11D1-AB0C-00C04FB16FB3}"},
      {irDebuggerServices, 10, "{29AE42CE-006A-4A96-A0BB-0D63D9E83A5C}"},
      {irActionServices, 8, "{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.ID) + " v" + std::to_string(C.Version));
    EXPECT_EQ(GUIDToString(OTAInterfaceID(C.Role, C.Version)), C.ID);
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

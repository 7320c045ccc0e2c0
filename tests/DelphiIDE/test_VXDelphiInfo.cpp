#include <gtest/gtest.h>

#include "VXDelphiInfo.h"

TEST(DelphiInfo, TellsTheHostsFileKinds) {
  const struct {
    const char* Name;
    bool Form, Package, Project;
  } Cases[] = {
      {"C:\\Src\\Unit1.dfm", true, false, false},
      {"C:\\Src\\Unit1.DFM", true, false, false},
      {"Unit1.nfm", true, false, false},
      {"Unit1.Xfm", true, false, false},
      {"Unit1.dfm.bak", false, false, false},
      {"C:\\Src\\Project1.DPR", false, false, true},
      {"Project1.dpr", false, false, true},
      {"Package1.dPk", false, true, false},
      {"Makefile", false, false, false},
      {"C:\\Forms.dfm\\Unit1", false, false, false},  // a dot in a folder is no extension
      {"D:Unit1.dfm", true, false, false},
      {"D:dfm", false, false, false},
      {".dfm", true, false, false},
      {"Unit1.", false, false, false},
      {"", false, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(IsFormFile(C.Name), C.Form);
    EXPECT_EQ(IsPackageFile(C.Name), C.Package);
    EXPECT_EQ(IsProjectFile(C.Name), C.Project);
  }
  EXPECT_STREQ(UnitSourceExt, ".pas");
}

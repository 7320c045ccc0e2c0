#include "VXInstallPlan.h"

#include <gtest/gtest.h>

namespace {

using TArgs = std::vector<std::string>;

const THostIDE& IDE(int32_t Version) { return *FindHostIDE(Version); }

// ---- Command line ----------------------------------------------------------------

TEST(VXInstallArgs, CommandsAndOptions) {
  TInstallOptions O = ParseInstallArgs({"install", "--ide", "9", "--dir", "C:\\VX", "--ide", "5",
                                        "--name", "VX wizard", "--ide", "9"});
  EXPECT_EQ(O.Command, TInstallCommand::Install);
  // Each version once, in ascending order.
  EXPECT_EQ(O.Versions, (std::vector<int32_t>{5, 9}));
  EXPECT_EQ(O.Dir, "C:\\VX");
  EXPECT_EQ(O.Name, "VX wizard");

  O = ParseInstallArgs({"uninstall", "--ide", "10"});
  EXPECT_EQ(O.Command, TInstallCommand::Uninstall);
  EXPECT_EQ(O.Versions, (std::vector<int32_t>{10}));
  EXPECT_EQ(ParseInstallArgs({"install"}).Versions, std::vector<int32_t>{});
  EXPECT_EQ(ParseInstallArgs({"list"}).Command, TInstallCommand::List);
  for (const TArgs& Help : {TArgs{"--help"}, TArgs{"-h"}, TArgs{"install", "--ide", "x", "--help"}})
    EXPECT_EQ(ParseInstallArgs(Help).Command, TInstallCommand::Help);
}

struct TUsageCase {
  TArgs Args;
  const char* Error;
};

void PrintTo(const TUsageCase& C, std::ostream* Os) {
  for (const std::string& A : C.Args) *Os << "[" << A << "] ";
}

class VXInstallUsageErrors : public testing::TestWithParam<TUsageCase> {};

TEST_P(VXInstallUsageErrors, AreRefused) {
  try {
    ParseInstallArgs(GetParam().Args);
    FAIL() << "no error";
  } catch (const EInstallUsage& E) {
    EXPECT_EQ(E.Message(), GetParam().Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VXInstallUsageErrors,
    testing::Values(
        TUsageCase{{}, "no command given"},
        TUsageCase{{"remove"}, "unknown command 'remove'"},
        TUsageCase{{"--ide", "7", "install"}, "unknown command '--ide'"},
        TUsageCase{{"install", "--ide"}, "--ide needs a value"},
        TUsageCase{{"install", "--ide", "4"}, "--ide must be a host version from 5 to 10, not '4'"},
        TUsageCase{{"install", "--ide", "11"}, "--ide must be a host version from 5 to 10, not '11'"},
        TUsageCase{{"install", "--ide", "7x"}, "--ide must be a host version from 5 to 10, not '7x'"},
        TUsageCase{{"install", "--ide", ""}, "--ide must be a host version from 5 to 10, not ''"},
        TUsageCase{{"install", "--dir", ""}, "--dir must not be empty"},
        TUsageCase{{"install", "--name", "a", "--name", "b"}, "--name given twice"},
        TUsageCase{{"install", "VXWIDED7.dll"}, "unexpected argument 'VXWIDED7.dll'"},
        TUsageCase{{"uninstall", "--dir", "C:\\VX"}, "--dir belongs to install only"},
        TUsageCase{{"uninstall", "--name", "x"}, "--name belongs to install only"},
        TUsageCase{{"list", "--ide", "7"}, "unexpected argument '--ide'"}));

// ---- Deliverables and version resources ---------------------------------------------

TEST(VXInstallPlan, DeliverablesAreKnownByTheirFileName) {
  EXPECT_EQ(DeliverableOf("C:\\Program Files\\VX\\VXWIDED7.dll"), &IDE(7));
  EXPECT_EQ(DeliverableOf("c:\\vx\\vxwideb3.DLL"), &IDE(9));
  EXPECT_EQ(DeliverableOf("/opt/vx/VXWIDEB4.dll"), &IDE(10));
  EXPECT_EQ(DeliverableOf("VXWIDED5.dll"), &IDE(5));
  for (const char* Other : {"C:\\x\\VXWIDED7.dll.bak", "C:\\x\\VXWIDED7", "C:\\VXWIDED7.dll\\x.dll",
                            "C:\\x\\MyVXWIDED7.dll", "", "C:\\Delphi7\\dclusr70.bpl"})
    EXPECT_EQ(DeliverableOf(Other), nullptr) << Other;
}

TEST(VXInstallPlan, HostVersionText) {
  EXPECT_EQ(ParseHostVersion("5"), 5);
  EXPECT_EQ(ParseHostVersion("10"), 10);
  for (const char* Bad : {"", "4", "11", " 7", "7 ", "+7", "x", "100"})
    EXPECT_EQ(ParseHostVersion(Bad), 0) << Bad;
}

// ---- Plans ------------------------------------------------------------------------

TEST(VXInstallPlan, InstallReplacesEarlierRegistrationsOnly) {
  std::vector<TExpertValue> Values = {{"Other", "C:\\Experts\\Other.dll"},
                                      {"Old VX", "D:\\old\\vxwided7.dll"},
                                      {"VXWIDED6 by mistake", "D:\\old\\VXWIDED6.dll"},
                                      {"vxwided7", "C:\\VX\\VXWIDED7.dll"}};
  TKeyChange C = PlanInstall(IDE(7), Values, "VXWIDED7", "C:\\New\\VXWIDED7.dll");
  // The value of the same name (case ignored) is overwritten, not removed.
  EXPECT_EQ(C.Delete, (std::vector<std::string>{"Old VX", "VXWIDED6 by mistake"}));
  EXPECT_EQ(C.SetName, "VXWIDED7");
  EXPECT_EQ(C.SetData, "C:\\New\\VXWIDED7.dll");

  C = PlanInstall(IDE(7), {}, "VXWIDED7", "C:\\VX\\VXWIDED7.dll");
  EXPECT_TRUE(C.Delete.empty());
  EXPECT_EQ(C.SetName, "VXWIDED7");
}

TEST(VXInstallPlan, InstallRefusesToTakeAnotherExpertsName) {
  try {
    PlanInstall(IDE(9), {{"GExperts", "C:\\GExperts\\GExpertsD2005.dll"}}, "gexperts",
                "C:\\VX\\VXWIDEB3.dll");
    FAIL() << "no error";
  } catch (const EInstallError& E) {
    EXPECT_EQ(E.Message(),
              "Delphi 2005 already has an expert named \"GExperts\" "
              "(C:\\GExperts\\GExpertsD2005.dll); choose another --name");
  }
}

TEST(VXInstallPlan, UninstallRemovesOurValuesOnly) {
  std::vector<TExpertValue> Values = {{"Other", "C:\\Experts\\Other.dll"},
                                      {"VX", "C:\\VX\\VXWIDED7.dll"},
                                      {"Empty", ""},
                                      {"Also VX", "Z:\\x\\VXWIDEB4.dll"}};
  EXPECT_EQ(PlanUninstall(Values), (std::vector<std::string>{"VX", "Also VX"}));
  EXPECT_TRUE(PlanUninstall({{"Other", "C:\\Experts\\Other.dll"}}).empty());
}

// ---- list ---------------------------------------------------------------------------

TEST(VXInstallPlan, ListLines) {
  EXPECT_EQ(ListLine(IDE(5), false, {}),
            "Delphi 5 (host version 5): IDE not present; wizard not registered");
  EXPECT_EQ(ListLine(IDE(10), true, {}),
            "Delphi 2006 (host version 10): IDE present; wizard not registered");
  std::vector<TListedExpert> Experts = {{"VXWIDED7", "C:\\VX\\VXWIDED7.dll", true, 7},
                                        {"gone", "C:\\Gone\\VXWIDED7.dll", false, 0},
                                        {"six", "C:\\Six\\VXWIDED7.dll", true, 6},
                                        {"foreign", "C:\\F\\VXWIDED7.dll", true, 0}};
  EXPECT_EQ(ListLine(IDE(7), true, Experts),
            "Delphi 7 (host version 7): IDE present"
            "; \"VXWIDED7\" = C:\\VX\\VXWIDED7.dll (ok)"
            "; \"gone\" = C:\\Gone\\VXWIDED7.dll (file missing)"
            "; \"six\" = C:\\Six\\VXWIDED7.dll (built for Delphi 6, not for this IDE)"
            "; \"foreign\" = C:\\F\\VXWIDED7.dll (not a build of this wizard)");
}

}  // namespace

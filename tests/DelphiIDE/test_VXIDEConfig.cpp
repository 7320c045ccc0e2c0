// The plug-in's own settings and messages over the fixture files, the
// application name's start and end, files left untouched, unreadable files and
// translations with arbitrary text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "FileHolder.h"
#include "Fixture.h"
#include "SysUtils.h"
#include "TestDir.h"
#include "VXDelphiClasses.h"
#include "VXIDEConfig.h"
#include "VXWinUtils.h"

namespace {

const char* const DefaultMessage1 =
    "The IDE was unable to edit the file %s because an application is currently being debugged.";
const char* const DefaultMessage2 = "The IDE failed to edit the file %s for some reason.";

class IDEConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeIDEConfig(); }
  void TearDown() override {
    ClearFileFaults();
    FinalizeIDEConfig();
  }
};

struct TSettingsCase {
  const char* File;  // in the settings fixtures; read as the library's ".ini"
  bool AutoHide;
  bool ListenNotify;
  bool ShowMenu;
  const char* MenuCaption;
};

TEST_F(IDEConfigTest, SettingsFilesThroughThePluginsKeys) {
  const TSettingsCase Cases[] = {
      {"missing", false, true, false, "VEX&O Software"},
      {"blanks", true, false, true, "My &Tools"},
      {"listen_only", false, false, false, "VEX&O Software"},
      {"empty_autohide", false, false, true, "VEX&O Software"},
      {"lowercase_sections", false, true, false, "VEX&O Software"},
      {"wrong_section", false, false, false, "VEX&O Software"},
      {"empty_caption", false, true, true, ""},
      {"full", true, false, true, "&Jump = Go"},
  };
  for (const TSettingsCase& C : Cases) {
    SCOPED_TRACE(C.File);
    TVXIDEConfig Config(Fixture("settings/" + std::string(C.File) + ".dll"));
    EXPECT_EQ(4, Config.KeyCount());
    EXPECT_EQ("VEXOSW IDE", Config.AppSection());
    EXPECT_EQ(C.AutoHide, Config.GetBoolValue(ikAutoHide));
    EXPECT_EQ(C.ListenNotify, Config.GetBoolValue(ikListenNotify));
    EXPECT_EQ(C.ShowMenu, Config.GetBoolValue(ikShowMenu));
    EXPECT_EQ(C.MenuCaption, Config.GetValue(ikMenuCaption));
  }
}

TEST_F(IDEConfigTest, AnEmptyValueIsReadAsEmptyNotAsTheDefault) {
  TVXIDEConfig Config(Fixture("settings/empty_autohide.dll"));
  EXPECT_EQ("", Config.GetValue(ikAutoHide));
  EXPECT_EQ("", Config.GetValue(ikListenNotify));
}

TEST_F(IDEConfigTest, TheVersionEntryIsOnlyEverInMemory) {
  TVXIDEConfig Given(Fixture("settings/full.dll"));
  EXPECT_EQ("2.5", Given.Ini()->GetString("VEXOSW IDE", "Version", ""));
  TVXIDEConfig Added(Fixture("settings/blanks.dll"));
  EXPECT_EQ("1.0", Added.Ini()->GetString("VEXOSW IDE", "Version", ""));
}

TEST_F(IDEConfigTest, TheModulesOwnFilesAreNamedAfterTheModule) {
  TVXIDEConfig Config;
  EXPECT_EQ(ChangeFileExt(ModuleFileName(), ".ini"), Config.SettingsPath());
  TVXIDEStringTranslation Table;
  EXPECT_EQ(ExtractFilePath(ModuleFileName()) + "English.lng", Table.LngPath());
}

TEST_F(IDEConfigTest, TheApplicationNameStartsAndEndsWithTheLibrary) {
  EXPECT_EQ("VEXOSW IDE", AppName);
  TVXIDEStringTranslation Table(Fixture("lng/in_force/VXWIDEB3.dll"));
  EXPECT_EQ("VEXOSW IDE Translation File", Table.VersionSection());
  Table.Reload();
  EXPECT_FALSE(IDEMessage(1).empty());
  FinalizeIDEConfig();
  EXPECT_EQ("", AppName);
  EXPECT_EQ("", IDEMessage(1));
  InitializeIDEConfig();
  EXPECT_EQ("VEXOSW IDE", AppName);
}

struct TMessageCase {
  const char* Folder;  // in the translation fixtures; "missing" has no file
  bool InForce;
  const char* FileVersion;
  const char* Message1;
  const char* Message2;
};

TEST_F(IDEConfigTest, MessagesThroughThePluginsTable) {
  const TMessageCase Cases[] = {
      {"missing", false, "1", DefaultMessage1, DefaultMessage2},
      {"in_force", true, "3",
       "Die IDE kann %s nicht bearbeiten, solange ein Programm debuggt wird.",
       "Die IDE konnte %s nicht bearbeiten."},
      {"no_10001", false, "1", DefaultMessage1, DefaultMessage2},
      {"empty_10001", false, "1", DefaultMessage1, DefaultMessage2},
      {"lowercase_section", false, "1", DefaultMessage1, DefaultMessage2},
      {"quoted", true, "0", "  Quoted: %s  ", DefaultMessage2},
      {"substitutions", true, "0",
       "VEXOSW IDE cannot open %s while VEXOSW IDE is debugging; %a stays",
       "First line\r\nSecond line\r\nThird line"},
  };
  for (const TMessageCase& C : Cases) {
    SCOPED_TRACE(C.Folder);
    TVXIDEStringTranslation Table(Fixture("lng/" + std::string(C.Folder) + "/VXWIDEB3.dll"));
    Table.Reload();
    EXPECT_EQ(C.InForce, Table.InForce());
    EXPECT_EQ(C.FileVersion, Table.FileVersion());
    EXPECT_EQ("*", IDEMessage(0));
    EXPECT_EQ(C.Message1, IDEMessage(1));
    EXPECT_EQ(C.Message2, IDEMessage(2));
    for (int32_t I = 0; I < IDEMessageCount; ++I) EXPECT_EQ(IDEMessage(I), Table.GetAppString(I));
  }
}

TEST_F(IDEConfigTest, MessageIndexesHaveTheirRange) {
  TVXIDEStringTranslation Table(Fixture("lng/missing/VXWIDEB3.dll"));
  Table.Reload();
  EXPECT_THROW(Table.GetAppString(3), EAssertionFailed);
  EXPECT_THROW(Table.GetAppString(-1), EAssertionFailed);
  EXPECT_THROW(IDEMessage(3), ERangeError);
  EXPECT_THROW(IDEMessage(-1), ERangeError);
}

TEST_F(IDEConfigTest, ATranslationIsKeptAsDataWhateverItSays) {
  const std::string Long = [] {
    std::string S;
    while (S.size() < 6000) S += "%s%d%n%p%x%*d%-99999.99999s%%%";
    return S;
  }();
  const std::vector<std::string> Texts = {
      "No file name here at all.", "%d %d %d %n %n %n", "%s %s %s %s", Long, "%",
  };
  TTestDir Dir;
  for (const std::string& Text : Texts) {
    SCOPED_TRACE(Text.substr(0, 40));
    Dir.Write("English.lng",
              "[English]\r\n10001=on\r\n20001=" + Text + "\r\n20002=" + Text + "\r\n");
    TVXIDEStringTranslation Table(Dir.Path("VXWIDEB3.dll"));
    Table.Reload();
    EXPECT_EQ(Text, IDEMessage(1));
    EXPECT_EQ(Text, Table.GetAppString(2));
  }
}

// Destroying the store and the table, after every kind of use, leaves the
// folder exactly as it was: same files, same bytes, same modification times.
TEST_F(IDEConfigTest, TheFilesAreNeverWritten) {
  for (bool WithFiles : {false, true}) {
    SCOPED_TRACE(WithFiles);
    TTestDir Dir;
    const std::string Ini = Dir.Path("VXWIDEB3.ini");
    const std::string Lng = Dir.Path("English.lng");
    const std::string IniBytes = TTestDir::Read(Fixture("settings/blanks.ini"));
    const std::string LngBytes = TTestDir::Read(Fixture("lng/quoted/English.lng"));
    std::filesystem::file_time_type Old{};
    if (WithFiles) {
      Dir.Write("VXWIDEB3.ini", IniBytes);
      Dir.Write("English.lng", LngBytes);
      Old = std::filesystem::last_write_time(std::filesystem::path(Ini)) - std::chrono::hours(48);
      std::filesystem::last_write_time(std::filesystem::path(Ini), Old);
      std::filesystem::last_write_time(std::filesystem::path(Lng), Old);
    }
    {
      TVXIDEConfig Config(Dir.Path("VXWIDEB3.dll"));
      Config.SetSaveOnDestroy(true);
      for (int32_t I = 0; I < Config.KeyCount(); ++I) Config.GetValue(I);
      Config.Load();
      TVXIDEStringTranslation Table(Dir.Path("VXWIDEB3.dll"));
      Table.Reload();
      Table.OpenFile(Table.LngPath());  // left open for the destructor
    }
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path("")))
      Names.push_back(Entry.path().filename().string());
    if (!WithFiles) {
      EXPECT_TRUE(Names.empty());
      continue;
    }
    EXPECT_EQ(2u, Names.size());
    EXPECT_EQ(IniBytes, TTestDir::Read(Ini));
    EXPECT_EQ(LngBytes, TTestDir::Read(Lng));
    EXPECT_EQ(Old, std::filesystem::last_write_time(std::filesystem::path(Ini)));
    EXPECT_EQ(Old, std::filesystem::last_write_time(std::filesystem::path(Lng)));
  }
}

// Held open without sharing: by another process under Wine, through the file
// layer's fault natively.
TEST_F(IDEConfigTest, FilesHeldByAnotherProgramRaiseAndChangeNothing) {
  TTestDir Dir;
  const std::string Library = Dir.Path("VXWIDEB3.dll");
  const std::string Ini = Dir.Write("VXWIDEB3.ini", TTestDir::Read(Fixture("settings/blanks.ini")));
  const std::string Lng =
      Dir.Write("English.lng", TTestDir::Read(Fixture("lng/in_force/English.lng")));
  TVXIDEStringTranslation Table(Library);
  Table.Reload();
  const std::string Message1 = IDEMessage(1);
  ASSERT_NE(DefaultMessage1, Message1);
  TVXIDEConfig Config(Library);
  {
    TFileHolder HoldIni(Ini);
    TFileHolder HoldLng(Lng);
    EXPECT_THROW(TVXIDEConfig Another(Library), EFOpenError);
    EXPECT_THROW(Config.Load(), EFOpenError);
    EXPECT_THROW(Table.Reload(), EFOpenError);
  }
  EXPECT_EQ(Message1, IDEMessage(1));
  EXPECT_TRUE(Table.InForce());
  EXPECT_EQ("3", Table.FileVersion());
  // What was read before stays; once the file is free it reads again.
  EXPECT_TRUE(Config.GetBoolValue(ikAutoHide));
  Config.Load();
  EXPECT_EQ("My &Tools", Config.GetValue(ikMenuCaption));
}

}  // namespace

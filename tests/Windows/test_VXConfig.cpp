// The settings store over real files: defaults, case, caching, Boolean
// reading, observers, the in-memory "Version" and unreadable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SysUtils.h"
#include "TestDir.h"
#include "VXConfig.h"
#include "VXDelphiClasses.h"
#include "VXLists.h"
#include "VXStrings.h"
#include "VXWinUtils.h"

namespace {

const TConfigKeyDef TestKeys[] = {
    {"Main", "Flag", "1"},
    {"Main", "Name", "none"},
    {"Other", "Number", "0"},
};
constexpr int32_t TestKeyCount = 3;

class TTestConfig : public TConfig {
 public:
  TTestConfig() : TConfig() { Load(); }
  explicit TTestConfig(const std::string& LibraryPath) : TConfig(LibraryPath) { Load(); }
  void Load() override {
    SetKeys(TestKeys, TestKeyCount);
    TConfig::Load();
  }
  using TConfig::Save;
};

// A bare store, without keys and without a file, to reach the save step.
class TBareConfig : public TConfig {
 public:
  using TConfig::TConfig;
  using TConfig::Save;
};

struct TCall {
  uint8_t Code;
  TObject* Sender;
};

class TRecorder : public TObject {
 public:
  bool Changed(uint8_t Code, TObject* Sender) {
    Calls.push_back({Code, Sender});
    return Answer;
  }
  TObserverCallback Callback() { return MakeMethod<&TRecorder::Changed>(this); }
  std::vector<uint8_t> Codes() const {
    std::vector<uint8_t> R;
    for (const TCall& C : Calls) R.push_back(C.Code);
    return R;
  }
  std::vector<TCall> Calls;
  bool Answer = true;
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { AppName = "TestApp"; }
  void TearDown() override {
    ClearFileFaults();
    AppName.clear();
  }
  // The library whose settings file is Dir/Lib.ini.
  std::string Library() const { return Dir.Path("Lib.dll"); }
  std::string SettingsFile() const { return Dir.Path("Lib.ini"); }
  void WriteSettings(const std::string& Text) { Dir.Write("Lib.ini", Text); }

  TTestDir Dir;
};

TEST_F(ConfigTest, SettingsPathReplacesTheLibrarysExtension) {
  const std::pair<const char*, const char*> Cases[] = {
      {"C:\\Tools\\VXWIDEB3.dll", "C:\\Tools\\VXWIDEB3.ini"},
      {"C:\\Tools\\vx.wide.DLL", "C:\\Tools\\vx.wide.ini"},
      {"C:\\dir.x\\VXWIDED5", "C:\\dir.x\\VXWIDED5.ini"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    TBareConfig Config(C.first);
    EXPECT_EQ(C.second, Config.SettingsPath());
    EXPECT_EQ(nullptr, Config.Ini());
    EXPECT_EQ(0, Config.KeyCount());
  }
}

TEST_F(ConfigTest, TheModulesOwnStoreReadsTheFileNamedAfterTheModule) {
  const std::string Path = ChangeFileExt(ModuleFileName(), ".ini");
  std::ofstream(std::filesystem::path(Path), std::ios::binary) << "[Main]\r\nName=beside the module\r\n";
  {
    TTestConfig Config;
    EXPECT_EQ(Path, Config.SettingsPath());
    EXPECT_EQ("beside the module", Config.GetValue(1));
  }
  std::filesystem::remove(std::filesystem::path(Path));
}

TEST_F(ConfigTest, AppSectionIsTheApplicationNameAtConstruction) {
  TTestConfig Config(Library());
  AppName = "Renamed";
  EXPECT_EQ("TestApp", Config.AppSection());
  EXPECT_EQ("1.0", Config.Ini()->GetString("TestApp", "Version", ""));
  EXPECT_EQ("", Config.Ini()->GetString("Renamed", "Version", ""));
}

TEST_F(ConfigTest, MissingFileGivesEveryDefaultAndCreatesNothing) {
  {
    TTestConfig Config(Library());
    Config.SetSaveOnDestroy(true);
    EXPECT_EQ(TestKeyCount, Config.KeyCount());
    EXPECT_EQ("1", Config.GetValue(0));
    EXPECT_TRUE(Config.GetBoolValue(0));
    EXPECT_EQ("none", Config.GetValue(1));
    EXPECT_FALSE(Config.GetBoolValue(2));
    EXPECT_EQ("1.0", Config.Ini()->GetString("TestApp", "Version", ""));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(SettingsFile())));
}

TEST_F(ConfigTest, VersionIsAddedInMemoryOnly) {
  const std::string Bytes = "[Main]\r\nFlag=0\r\n";
  WriteSettings(Bytes);
  {
    TTestConfig Config(Library());
    EXPECT_EQ("1.0", Config.Ini()->GetString("TestApp", "Version", ""));
  }
  EXPECT_EQ(Bytes, TTestDir::Read(SettingsFile()));

  // A version of its own is kept as it stands, not compared.
  WriteSettings("[TestApp]\r\nVersion=7.3b\r\n");
  TTestConfig Config(Library());
  EXPECT_EQ("7.3b", Config.Ini()->GetString("TestApp", "Version", ""));
  EXPECT_EQ("1.0", Config.VersionText());
}

TEST_F(ConfigTest, NamesMatchOnlyInTheirExactCase) {
  WriteSettings("[main]\r\nFlag=0\r\n[Main]\r\nname=lower\r\n[OTHER]\r\nNumber=5\r\n");
  TTestConfig Config(Library());
  EXPECT_EQ("1", Config.GetValue(0));
  EXPECT_EQ("none", Config.GetValue(1));
  EXPECT_EQ("0", Config.GetValue(2));
}

TEST_F(ConfigTest, AnEmptyValueIsNotTheDefault) {
  WriteSettings("[Main]\r\nFlag=\r\nName=\r\n");
  TTestConfig Config(Library());
  EXPECT_EQ("", Config.GetValue(0));
  EXPECT_FALSE(Config.GetBoolValue(0));
  EXPECT_EQ("", Config.GetValue(1));
}

TEST_F(ConfigTest, ValuesAreCachedUntilTheKeysAreInstalledAgain) {
  WriteSettings("[Main]\r\nFlag=1\r\nName=first\r\n");
  TTestConfig Config(Library());
  EXPECT_EQ("first", Config.GetValue(1));

  WriteSettings("[Main]\r\nFlag=0\r\nName=second\r\n");
  EXPECT_EQ("first", Config.GetValue(1));
  // Not read before, but the file was read into memory at SetKeys.
  EXPECT_TRUE(Config.GetBoolValue(0));

  Config.Load();
  EXPECT_EQ("second", Config.GetValue(1));
  EXPECT_FALSE(Config.GetBoolValue(0));
}

TEST_F(ConfigTest, ASmallerTableReplacesTheKeys) {
  WriteSettings("[Other]\r\nNumber=9\r\n");
  TTestConfig Config(Library());
  EXPECT_EQ("1", Config.GetValue(0));
  const TConfigKeyDef OneKey[] = {{"Other", "Number", "0"}};
  Config.SetKeys(OneKey, 1);
  EXPECT_EQ(1, Config.KeyCount());
  EXPECT_EQ("9", Config.GetValue(0));
  EXPECT_THROW(Config.GetValue(1), EAssertionFailed);
}

TEST_F(ConfigTest, BooleanValuesAreIntegersThatAreNotZero) {
  const std::pair<const char*, bool> Cases[] = {
      {"1", true},       {"0", false},     {"2", true},      {"-1", true},
      {"$1A", true},     {"$0", false},    {"", false},      {"yes", false},
      {"true", false},   {"1A", false},    {"00", false},    {"2147483647", true},
      {"99999999999", false}, {"0x1", false},   {"0X1", false},   {"-0x1", false},
      {"-$1", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    WriteSettings(std::string("[Main]\r\nFlag=") + C.first + "\r\n");
    TTestConfig Config(Library());
    EXPECT_EQ(C.second, Config.GetBoolValue(0));
  }
}

TEST_F(ConfigTest, IndexOutsideTheTableIsRefused) {
  TTestConfig Config(Library());
  try {
    Config.GetValue(TestKeyCount);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ("Assertion failure", E.Message());
  }
  EXPECT_THROW(Config.GetValue(-1), EListError);
  EXPECT_THROW(Config.GetBoolValue(TestKeyCount + 5), EAssertionFailed);
  EXPECT_EQ("1", Config.GetValue(0));
}

TEST_F(ConfigTest, ObserversSeeTheStoreAndItsCodes) {
  TRecorder Observer;
  {
    TTestConfig Config(Library());
    EXPECT_TRUE(Config.AddObserver(Observer.Callback()));
    EXPECT_FALSE(Config.AddObserver(Observer.Callback()));
    Config.Load();
    Config.Load();
    EXPECT_TRUE(Config.RemoveObserver(Observer.Callback()));
    EXPECT_FALSE(Config.RemoveObserver(Observer.Callback()));
    Config.AddObserver(Observer.Callback());
    for (const TCall& C : Observer.Calls) EXPECT_EQ(&Config, C.Sender);
  }
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 2, 0, 2}), Observer.Codes());
}

TEST_F(ConfigTest, TheCallbacksAnswerIsPassedOn) {
  TRecorder Observer;
  Observer.Answer = false;
  TTestConfig Config(Library());
  EXPECT_FALSE(Config.AddObserver(Observer.Callback()));
  EXPECT_FALSE(Config.RemoveObserver(Observer.Callback()));
  EXPECT_EQ((std::vector<uint8_t>{0, 2}), Observer.Codes());
}

TEST_F(ConfigTest, SaveOnDestroyAnnouncesTheSaveStepAndWritesNothing) {
  const std::string Bytes = "[Main]\r\n  Flag = 0 \r\n; comment\r\n";
  for (bool Save : {false, true}) {
    SCOPED_TRACE(Save);
    WriteSettings(Bytes);
    TRecorder Observer;
    {
      TTestConfig Config(Library());
      Config.SetSaveOnDestroy(Save);
      Config.AddObserver(Observer.Callback());
      EXPECT_FALSE(Config.GetBoolValue(0));
    }
    EXPECT_EQ(Save ? (std::vector<uint8_t>{0, 3, 2}) : (std::vector<uint8_t>{0, 2}),
              Observer.Codes());
    EXPECT_EQ(Bytes, TTestDir::Read(SettingsFile()));
  }
}

TEST_F(ConfigTest, TheSaveStepNeedsAnOpenFile) {
  TBareConfig Bare(Library());
  EXPECT_THROW(Bare.Save(), EAssertionFailed);
  TRecorder Observer;
  TTestConfig Config(Library());
  Config.AddObserver(Observer.Callback());
  Config.Save();
  EXPECT_EQ((std::vector<uint8_t>{0, 3}), Observer.Codes());
}

TEST_F(ConfigTest, AnUnreadableFileRaisesOutOfConstructionAndLoad) {
  WriteSettings("[Main]\r\nName=readable\r\n");
  SetFileFault(SettingsFile());
  EXPECT_THROW(TTestConfig Config(Library()), EFOpenError);
  ClearFileFaults();

  TRecorder Observer;
  TTestConfig Config(Library());
  Config.AddObserver(Observer.Callback());
  EXPECT_EQ("readable", Config.GetValue(1));
  SetFileFault(SettingsFile());
  EXPECT_THROW(Config.Load(), EFOpenError);
  // The file's earlier content stays in memory; code 1 was not sent.
  EXPECT_EQ("readable", Config.GetValue(1));
  EXPECT_EQ((std::vector<uint8_t>{0}), Observer.Codes());

  // A store whose first SetKeys fails lives on without keys and without a
  // file: reads and the save step are refused, and a later SetKeys works.
  TBareConfig Bare(Library());
  EXPECT_THROW(Bare.SetKeys(TestKeys, TestKeyCount), EFOpenError);
  EXPECT_EQ(0, Bare.KeyCount());
  EXPECT_EQ(nullptr, Bare.Ini());
  EXPECT_THROW(Bare.GetValue(0), EAssertionFailed);
  EXPECT_THROW(Bare.GetBoolValue(0), EAssertionFailed);
  EXPECT_THROW(Bare.Save(), EAssertionFailed);
  ClearFileFaults();
  Bare.SetKeys(TestKeys, TestKeyCount);
  EXPECT_EQ("readable", Bare.GetValue(1));
}

}  // namespace

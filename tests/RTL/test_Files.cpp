#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "SysUtils.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t ErrorFileNotFound = 2;
constexpr uint32_t ErrorAccessDenied = 5;
constexpr uint32_t ErrorSharingViolation = 32;

// A fresh folder per test, removed afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device R;
    Dir_ = fs::temp_directory_path() / ("vxrtl-" + std::to_string(R()) + std::to_string(R()));
    fs::create_directories(Dir_);
  }
  void TearDown() override {
    ClearFileFaults();
    std::error_code E;
    fs::remove_all(Dir_, E);
  }
  std::string Path(const std::string& Name) const { return (Dir_ / Name).string(); }
  std::string Write(const std::string& Name, const std::string& Text) {
    int32_t H = FileCreate(Path(Name));
    EXPECT_GE(H, 0);
    EXPECT_EQ(FileWrite(H, Text.data(), static_cast<int32_t>(Text.size())),
              static_cast<int32_t>(Text.size()));
    FileClose(H);
    return Path(Name);
  }
  std::string ReadAll(const std::string& FileName) {
    int32_t H = FileOpen(FileName, fmOpenRead | fmShareDenyNone);
    EXPECT_GE(H, 0);
    std::string S(1024, '\0');
    int32_t N = FileRead(H, &S[0], static_cast<int32_t>(S.size()));
    FileClose(H);
    S.resize(N < 0 ? 0 : static_cast<size_t>(N));
    return S;
  }

  fs::path Dir_;
};

TEST_F(Files, CreateWriteSeekReadAndTruncate) {
  const std::string F = Path("a.txt");
  int32_t H = FileCreate(F);
  ASSERT_GE(H, 0);
  EXPECT_EQ(FileWrite(H, "hello world", 11), 11);
  EXPECT_EQ(FileSeek(H, 0, 1), 11);
  EXPECT_EQ(FileSeek(H, 0, 2), 11);
  EXPECT_EQ(FileSeek(H, 6, 0), 6);
  char Buf[16] = {};
  EXPECT_EQ(FileRead(H, Buf, 16), 5);
  EXPECT_EQ(std::string(Buf, 5), "world");
  EXPECT_EQ(FileRead(H, Buf, 16), 0) << "at the end";
  EXPECT_EQ(FileSeek(H, -6, 2), 5);
  EXPECT_TRUE(FileSetEnd(H));
  EXPECT_EQ(FileSeek(H, 0, 2), 5);
  EXPECT_EQ(FileSeek(H, 20, 0), 20);
  EXPECT_TRUE(FileSetEnd(H)) << "extends";
  EXPECT_EQ(FileSeek(H, 0, 2), 20);
  FileClose(H);
  EXPECT_EQ(fs::file_size(F), 20u);
  EXPECT_EQ(ReadAll(F).substr(0, 5), "hello");
}

TEST_F(Files, CreateEmptiesAnExistingFile) {
  const std::string F = Write("b.txt", "old content");
  int32_t H = FileCreate(F);
  ASSERT_GE(H, 0);
  FileClose(H);
  EXPECT_EQ(fs::file_size(F), 0u);
}

TEST_F(Files, FailuresGiveMinusOneAndAnError) {
  SetLastOSError(0);
  EXPECT_EQ(FileOpen(Path("missing.txt"), fmOpenRead | fmShareDenyWrite), -1);
  EXPECT_EQ(GetLastOSError(), ErrorFileNotFound);

  SetLastOSError(0);
  EXPECT_EQ(FileCreate(Path("no-such-dir/x.txt")), -1);
  EXPECT_NE(GetLastOSError(), 0u);

  SetLastOSError(0);
  EXPECT_EQ(FileOpen(Dir_.string(), fmOpenRead), -1) << "a folder is no file";
  EXPECT_EQ(GetLastOSError(), ErrorAccessDenied);

  const std::string F = Write("c.txt", "x");
  for (uint32_t Mode : {0x0003u, 0x0050u, 0x00F0u, fmCreate}) {
    SCOPED_TRACE(Mode);
    EXPECT_EQ(FileOpen(F, Mode), -1);
  }
}

TEST_F(Files, HandlesRespectTheirAccess) {
  const std::string F = Write("d.txt", "abc");
  char Buf[4];
  int32_t R = FileOpen(F, fmOpenRead | fmShareDenyNone);
  ASSERT_GE(R, 0);
  EXPECT_EQ(FileWrite(R, "x", 1), -1);
  EXPECT_EQ(FileSeek(R, 0, 3), -1) << "no such origin";
  EXPECT_EQ(FileSeek(R, -1, 0), -1) << "before the start";
  EXPECT_EQ(FileRead(R, Buf, -1), -1);
  FileClose(R);

  int32_t W = FileOpen(F, fmOpenWrite | fmShareDenyNone);
  ASSERT_GE(W, 0);
  EXPECT_EQ(FileRead(W, Buf, 4), -1);
  EXPECT_EQ(FileWrite(W, "xy", 2), 2);
  FileClose(W);
  EXPECT_EQ(ReadAll(F), "xyc");

  int32_t RW = FileOpen(F, fmOpenReadWrite | fmShareExclusive);
  ASSERT_GE(RW, 0);
  EXPECT_EQ(FileRead(RW, Buf, 1), 1);
  EXPECT_EQ(FileWrite(RW, "Z", 1), 1);
  FileClose(RW);
  EXPECT_EQ(ReadAll(F), "xZc");
}

TEST_F(Files, ExistenceOfFilesAndFolders) {
  const std::string F = Write("e.txt", "");
  EXPECT_TRUE(FileExists(F));
  EXPECT_FALSE(DirectoryExists(F));
  EXPECT_FALSE(FileExists(Dir_.string()));
  EXPECT_TRUE(DirectoryExists(Dir_.string()));
  EXPECT_FALSE(FileExists(Path("nothing")));
  EXPECT_FALSE(DirectoryExists(Path("nothing")));
}

TEST_F(Files, FaultMakesOpenAndCreateFailWithSharingViolation) {
  const std::string F = Write("f.txt", "keep");
  const std::string Other = Write("g.txt", "free");
  SetFileFault(F);
  EXPECT_TRUE(FileExists(F)) << "the file is there, only opening fails";
  for (uint32_t Mode : {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone}) {
    SCOPED_TRACE(Mode);
    SetLastOSError(0);
    EXPECT_EQ(FileOpen(F, Mode), -1);
    EXPECT_EQ(GetLastOSError(), ErrorSharingViolation);
  }
  SetLastOSError(0);
  EXPECT_EQ(FileCreate(F), -1);
  EXPECT_EQ(GetLastOSError(), ErrorSharingViolation);
  try {
    RaiseLastOSError();
  } catch (const EOSError& E) {
    EXPECT_EQ(E.ErrorCode, ErrorSharingViolation);
    EXPECT_EQ(E.Message(), "System Error.  Code: 32.\r\n" + SysErrorMessage(32));
  }
  int32_t H = FileOpen(Other, fmOpenRead);
  EXPECT_GE(H, 0) << "other paths are not affected";
  FileClose(H);

  ClearFileFaults();
  EXPECT_EQ(ReadAll(F), "keep") << "the faulted create changed nothing";
}

TEST(OSError, MessagesAndCodes) {
  for (uint32_t Code : {2u, 3u, 5u, 32u}) {
    SCOPED_TRACE(Code);
    std::string M = SysErrorMessage(Code);
    ASSERT_FALSE(M.empty());
    EXPECT_NE(M.back(), '.');
    EXPECT_GT(static_cast<unsigned char>(M.back()), 32);
  }
  SetLastOSError(0);
  try {
    RaiseLastOSError();
    FAIL();
  } catch (const EOSError& E) {
    EXPECT_EQ(E.Message(), "A call to an OS function failed");
  }
  SetLastOSError(2);
  EXPECT_THROW(RaiseLastOSError(), EOSError);
}

#if defined(_WIN32)
// Real sharing between two handles (the second could be another process).
TEST_F(Files, ShareModesOfTheFirstHandleDecideTheSecond) {
  struct {
    uint32_t First, Second;
    bool Opens;
  } const Cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareCompat, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true},
      {fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
  };
  const std::string F = Write("s.txt", "x");
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.First) + " then " + std::to_string(C.Second));
    int32_t A = FileOpen(F, C.First);
    ASSERT_GE(A, 0);
    int32_t B = FileOpen(F, C.Second);
    EXPECT_EQ(B >= 0, C.Opens);
    if (B >= 0) FileClose(B);
    else EXPECT_EQ(GetLastOSError(), ErrorSharingViolation);
    FileClose(A);
  }
}
#endif
}  // namespace

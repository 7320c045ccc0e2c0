// The operating-system part of the run-time layer: the last system error and
// its text, the file functions and their fault injection. Win32 goes to
// kernel32 directly (this layer lies below the Windows stand-in); natively the
// file functions are POSIX calls and errors are kept as Windows codes.
#include <mutex>
#include <set>

#include "SysUtils.h"

#if defined(_WIN32)
#include "WinApi.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
constexpr uint32_t ErrorSharingViolation = 32;
constexpr uint32_t ErrorInvalidParameter = 87;

// Paths whose opening fails as if another process held them.
struct TFileFaults {
  std::mutex Lock;
  std::set<std::string> Paths;
};
TFileFaults& FileFaults() {
  static TFileFaults F;
  return F;
}

bool IsFaulted(const std::string& FileName) {
  TFileFaults& F = FileFaults();
  {
    std::lock_guard<std::mutex> G(F.Lock);
    if (F.Paths.count(FileName) == 0) return false;
  }
  SetLastOSError(ErrorSharingViolation);  // after unlocking, which may touch it
  return true;
}

// Access in the low two bits (read, write, both), sharing in the next nibble
// (compatible, exclusive, deny write, deny read, deny none).
bool ValidOpenMode(uint32_t Mode) { return (Mode & 3) <= 2 && (Mode & 0xF0) <= fmShareDenyNone; }
}  // namespace

void SetFileFault(const std::string& FileName) {
  TFileFaults& F = FileFaults();
  std::lock_guard<std::mutex> G(F.Lock);
  F.Paths.insert(FileName);
}

void ClearFileFaults() {
  TFileFaults& F = FileFaults();
  std::lock_guard<std::mutex> G(F.Lock);
  F.Paths.clear();
}

[[noreturn]] void RaiseLastOSError() {
  uint32_t Code = GetLastOSError();
  if (Code == 0) throw EOSError(SUnkOSError, 0);
  throw EOSError(Format(SOSError, {Code, SysErrorMessage(Code)}), Code);
}

#if defined(_WIN32)

namespace {
HANDLE ToHandle(int32_t H) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(H)); }
int32_t FromHandle(HANDLE H) {
  return H == INVALID_HANDLE_VALUE ? -1 : static_cast<int32_t>(reinterpret_cast<intptr_t>(H));
}
}  // namespace

uint32_t GetLastOSError() { return GetLastError(); }
void SetLastOSError(uint32_t Code) { SetLastError(Code); }

std::string SysErrorMessage(uint32_t Code) {
  char Buf[512];
  DWORD Len = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, Code, 0, Buf, sizeof Buf, nullptr);
  while (Len > 0 && (static_cast<unsigned char>(Buf[Len - 1]) <= 32 || Buf[Len - 1] == '.')) --Len;
  return std::string(Buf, Len);
}

int32_t FileOpen(const std::string& FileName, uint32_t Mode) {
  static const DWORD Access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  static const DWORD Share[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE};
  if (!ValidOpenMode(Mode)) {
    SetLastError(ErrorInvalidParameter);
    return -1;
  }
  if (IsFaulted(FileName)) return -1;
  return FromHandle(CreateFileA(FileName.c_str(), Access[Mode & 3], Share[(Mode & 0xF0) >> 4],
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int32_t FileCreate(const std::string& FileName) {
  if (IsFaulted(FileName)) return -1;
  return FromHandle(CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int32_t FileRead(int32_t Handle, void* Buffer, int32_t Count) {
  DWORD Done = 0;
  if (Count < 0 || !ReadFile(ToHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr))
    return -1;
  return static_cast<int32_t>(Done);
}

int32_t FileWrite(int32_t Handle, const void* Buffer, int32_t Count) {
  DWORD Done = 0;
  if (Count < 0 ||
      !WriteFile(ToHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr))
    return -1;
  return static_cast<int32_t>(Done);
}

int64_t FileSeek(int32_t Handle, int64_t Offset, int32_t Origin) {
  LARGE_INTEGER Distance, NewPos;
  Distance.QuadPart = Offset;
  if (Origin < 0 || Origin > 2 ||
      !SetFilePointerEx(ToHandle(Handle), Distance, &NewPos, static_cast<DWORD>(Origin)))
    return -1;
  return NewPos.QuadPart;
}

bool FileSetEnd(int32_t Handle) { return SetEndOfFile(ToHandle(Handle)) != 0; }

void FileClose(int32_t Handle) { CloseHandle(ToHandle(Handle)); }

bool FileExists(const std::string& FileName) {
  DWORD A = GetFileAttributesA(FileName.c_str());
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& Name) {
  DWORD A = GetFileAttributesA(Name.c_str());
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

#else  // POSIX

namespace {
thread_local uint32_t LastOSError = 0;
constexpr uint32_t ErrnoFlag = 0x20000000;  // a code without a Windows counterpart

uint32_t CodeOfErrno(int E) {
  switch (E) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EEXIST: return 80;
    case EINVAL: return ErrorInvalidParameter;
    case ENOSPC: return 112;
    case ENAMETOOLONG: return 206;
    default: return ErrnoFlag | static_cast<uint32_t>(E);
  }
}

void SetFromErrno() { LastOSError = CodeOfErrno(errno); }
}  // namespace

uint32_t GetLastOSError() { return LastOSError; }
void SetLastOSError(uint32_t Code) { LastOSError = Code; }

std::string SysErrorMessage(uint32_t Code) {
  switch (Code) {
    case 0: return "The operation completed successfully";
    case 2: return "The system cannot find the file specified";
    case 3: return "The system cannot find the path specified";
    case 4: return "The system cannot open the file";
    case 5: return "Access is denied";
    case 6: return "The handle is invalid";
    case 8: return "Not enough memory resources are available to process this command";
    case ErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process";
    case 80: return "The file exists";
    case ErrorInvalidParameter: return "The parameter is incorrect";
    case 112: return "There is not enough space on the disk";
    case 206: return "The filename or extension is too long";
  }
  if ((Code & ErrnoFlag) != 0) return std::strerror(static_cast<int>(Code & ~ErrnoFlag));
  return "Unknown error " + IntToStr(Code);
}

int32_t FileOpen(const std::string& FileName, uint32_t Mode) {
  static const int Access[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (!ValidOpenMode(Mode)) {
    LastOSError = ErrorInvalidParameter;
    return -1;
  }
  if (IsFaulted(FileName)) return -1;
  int Fd;
  do Fd = open(FileName.c_str(), Access[Mode & 3] | O_CLOEXEC);
  while (Fd < 0 && errno == EINTR);
  if (Fd < 0) {
    SetFromErrno();
    return -1;
  }
  // A folder opens for reading here, but is no file to open.
  struct stat St;
  if (fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
    close(Fd);
    LastOSError = 5;
    return -1;
  }
  return Fd;
}

int32_t FileCreate(const std::string& FileName) {
  if (IsFaulted(FileName)) return -1;
  int Fd;
  do Fd = open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (Fd < 0 && errno == EINTR);
  if (Fd < 0) SetFromErrno();
  return Fd < 0 ? -1 : Fd;
}

int32_t FileRead(int32_t Handle, void* Buffer, int32_t Count) {
  if (Count < 0) {
    LastOSError = ErrorInvalidParameter;
    return -1;
  }
  ssize_t N;
  do N = read(Handle, Buffer, static_cast<size_t>(Count));
  while (N < 0 && errno == EINTR);
  if (N < 0) SetFromErrno();
  return N < 0 ? -1 : static_cast<int32_t>(N);
}

// Writes everything unless an error stops it; then what was written so far
// (or -1 when nothing was).
int32_t FileWrite(int32_t Handle, const void* Buffer, int32_t Count) {
  if (Count < 0) {
    LastOSError = ErrorInvalidParameter;
    return -1;
  }
  const char* P = static_cast<const char*>(Buffer);
  int32_t Done = 0;
  while (Done < Count) {
    ssize_t N = write(Handle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      SetFromErrno();
      return Done > 0 ? Done : -1;
    }
    Done += static_cast<int32_t>(N);
  }
  return Done;
}

int64_t FileSeek(int32_t Handle, int64_t Offset, int32_t Origin) {
  static const int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (Origin < 0 || Origin > 2) {
    LastOSError = ErrorInvalidParameter;
    return -1;
  }
  off_t R = lseek(Handle, static_cast<off_t>(Offset), Whence[Origin]);
  if (R < 0) SetFromErrno();
  return R < 0 ? -1 : static_cast<int64_t>(R);
}

bool FileSetEnd(int32_t Handle) {
  off_t Pos = lseek(Handle, 0, SEEK_CUR);
  if (Pos < 0 || ftruncate(Handle, Pos) != 0) {
    SetFromErrno();
    return false;
  }
  return true;
}

void FileClose(int32_t Handle) { close(Handle); }

bool FileExists(const std::string& FileName) {
  struct stat St;
  return stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(const std::string& Name) {
  struct stat St;
  return stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

#endif

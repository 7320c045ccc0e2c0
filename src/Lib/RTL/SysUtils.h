// The run-time layer's SysUtils share: exception classes, Format, number,
// float, date and time conversions, string helpers and file functions.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "System.h"

// ---- Exceptions ----------------------------------------------------------
// Thrown by value, caught by reference. what() gives Message() so that test
// frameworks print it.
class VXRTL_API Exception : public TObject, public std::exception {
  VX_CLASS(Exception)
 public:
  explicit Exception(std::string Msg) : Message_(std::move(Msg)) {}
  Exception(const Exception& O) : TObject(), std::exception(O), Message_(O.Message_) {}
  const std::string& Message() const { return Message_; }
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  std::string Message_;
};

#define VX_EXCEPTION(Name, Base)                                              \
  class VXRTL_API Name : public Base {                                        \
    VX_CLASS(Name)                                                            \
   public:                                                                    \
    using Base::Base;                                                         \
  };

VX_EXCEPTION(EAssertionFailed, Exception)
VX_EXCEPTION(EConvertError, Exception)
VX_EXCEPTION(EIntError, Exception)
VX_EXCEPTION(ERangeError, EIntError)
VX_EXCEPTION(EOutOfMemory, Exception)
VX_EXCEPTION(EIntfCastError, Exception)
VX_EXCEPTION(EInvalidCast, Exception)
VX_EXCEPTION(EAbstractError, Exception)

// An operating-system error with its code.
class VXRTL_API EOSError : public Exception {
  VX_CLASS(EOSError)
 public:
  EOSError(std::string Msg, uint32_t Code) : Exception(std::move(Msg)), ErrorCode(Code) {}
  uint32_t ErrorCode;
};

// Platform messages.
extern VXRTL_API const char* const SRangeError;      // "Range check error"
extern VXRTL_API const char* const SIntfCastError;   // "Interface not supported"
extern VXRTL_API const char* const SInvalidCast;     // "Invalid class typecast"
extern VXRTL_API const char* const SOutOfMemory;     // "Out of memory"
extern VXRTL_API const char* const SAbstractError;   // "Abstract Error"
extern VXRTL_API const char* const SInvalidFormat;   // "Format '%s' invalid or incompatible with argument"
extern VXRTL_API const char* const SInvalidInteger;  // "'%s' is not a valid integer value"
extern VXRTL_API const char* const SInvalidFloat;    // "'%s' is not a valid floating point value"
extern VXRTL_API const char* const SInvalidDate;     // "'%s' is not a valid date"
extern VXRTL_API const char* const SInvalidTime;     // "'%s' is not a valid time"
extern VXRTL_API const char* const SInvalidDateTime; // "'%s' is not a valid date and time"
extern VXRTL_API const char* const SOSError;         // "System Error.  Code: %d.\r\n%s"
extern VXRTL_API const char* const SUnkOSError;      // "A call to an OS function failed"
extern VXRTL_API const char* const SDateEncodeError; // "Invalid argument to date encode"
extern VXRTL_API const char* const STimeEncodeError; // "Invalid argument to time encode"

// The calling thread's last system error, as a Windows error code in both
// builds (natively the file functions translate errno; a code without a
// Windows counterpart is 0x20000000 + errno). The Windows stand-in keeps its
// GetLastError/SetLastError here too.
VXRTL_API uint32_t GetLastOSError();
VXRTL_API void SetLastOSError(uint32_t Code);
// Raises EOSError for the calling thread's last system error.
[[noreturn]] VXRTL_API void RaiseLastOSError();
// The system's text for an error code, without a trailing period or line break.
VXRTL_API std::string SysErrorMessage(uint32_t Code);

// ---- Format --------------------------------------------------------------
// One argument of Format: an integer, a string or a floating-point value.
struct VXRTL_API TVarRec {
  enum TKind { vtInteger, vtInt64, vtString, vtExtended, vtPointer };
  TKind Kind;
  int64_t Int = 0;
  std::string Str;
  double Ext = 0;
  const void* Ptr = nullptr;
  TVarRec(int V) : Kind(vtInteger), Int(V) {}
  TVarRec(unsigned V) : Kind(vtInt64), Int(V) {}
  TVarRec(long V) : Kind(vtInt64), Int(V) {}
  TVarRec(long long V) : Kind(vtInt64), Int(V) {}
  TVarRec(unsigned long V) : Kind(vtInt64), Int(static_cast<int64_t>(V)) {}
  TVarRec(unsigned long long V) : Kind(vtInt64), Int(static_cast<int64_t>(V)) {}
  TVarRec(const char* V) : Kind(vtString), Str(V ? V : "") {}
  TVarRec(const std::string& V) : Kind(vtString), Str(V) {}
  TVarRec(double V) : Kind(vtExtended), Ext(V) {}
  TVarRec(const void* V) : Kind(vtPointer), Ptr(V) {}
};

// The host language's Format: %s, %d, %u, %x, %f, %g, %e, %n, %m, %p and %%,
// with index ("%1:s"), "-" for left alignment, width and precision ("*" takes
// an integer argument). A directive that does not fit its argument, or one
// with no argument left, raises EConvertError; arguments are never read past.
// Text from outside is never a format: pass it as an argument.
VXRTL_API std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args);

// ---- Integers ------------------------------------------------------------
// Decimal, or hexadecimal after "$"; an optional sign; no blanks ("0x" is no
// prefix). Out-of-range values do not convert.
VXRTL_API bool TryStrToInt(const std::string& S, int32_t& Value);
VXRTL_API bool TryStrToInt64(const std::string& S, int64_t& Value);
VXRTL_API int32_t StrToInt(const std::string& S);  // EConvertError
VXRTL_API int32_t StrToIntDef(const std::string& S, int32_t Default);
VXRTL_API std::string IntToStr(int64_t Value);
VXRTL_API std::string IntToHex(int64_t Value, int Digits);

// ---- Floating point, dates and times ---------------------------------------
// Fixed formats of this layer (no user locale): decimal separator ".",
// dates "YYYY-MM-DD", times "HH:NN:SS", date and time "YYYY-MM-DD HH:NN:SS".
using TDateTime = double;  // days since 1899-12-30, fraction is the time of day
VXRTL_API std::string FloatToStr(double Value);
VXRTL_API bool TryStrToFloat(const std::string& S, double& Value);
VXRTL_API double StrToFloat(const std::string& S);  // EConvertError
VXRTL_API std::string DateToStr(TDateTime D);
VXRTL_API std::string TimeToStr(TDateTime D);
VXRTL_API std::string DateTimeToStr(TDateTime D);
VXRTL_API TDateTime StrToDate(const std::string& S);      // EConvertError
VXRTL_API TDateTime StrToTime(const std::string& S);      // EConvertError
VXRTL_API TDateTime StrToDateTime(const std::string& S);  // EConvertError
VXRTL_API TDateTime EncodeDate(int Year, int Month, int Day);  // EConvertError
VXRTL_API TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);  // EConvertError

// ---- Strings (bytes of the ANSI code page, Windows-1252 letters) ---------
VXRTL_API std::string Trim(const std::string& S);       // codes <= 32 at both ends
// What the trims remove: blanks and control characters.
inline bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }
// Trim's result as a part of S, without a copy.
inline std::string_view TrimView(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}
VXRTL_API std::string TrimLeft(const std::string& S);
VXRTL_API std::string TrimRight(const std::string& S);
VXRTL_API std::string UpperCase(const std::string& S);  // ASCII only
VXRTL_API std::string LowerCase(const std::string& S);  // ASCII only
VXRTL_API std::string AnsiUpperCase(const std::string& S);  // ASCII + Windows-1252 letters
// The byte map of AnsiUpperCase: 256 entries, one per byte value.
VXRTL_API const unsigned char* AnsiUpperTable();
VXRTL_API std::string AnsiLowerCase(const std::string& S);
VXRTL_API int CompareStr(const std::string& A, const std::string& B);   // bytes
VXRTL_API int CompareText(const std::string& A, const std::string& B);  // ASCII case folded
VXRTL_API int AnsiCompareStr(const std::string& A, const std::string& B);
VXRTL_API int AnsiCompareText(const std::string& A, const std::string& B);
VXRTL_API bool SameText(const std::string& A, const std::string& B);    // CompareText == 0
// Replaces every occurrence of From (exact case) by To.
VXRTL_API std::string StringReplaceAll(const std::string& S, const std::string& From,
                                       const std::string& To);

// ---- File names (backslash and colon separate; "/" too, for native paths) --
VXRTL_API std::string ExtractFilePath(const std::string& FileName);  // with separator
VXRTL_API std::string ExtractFileName(const std::string& FileName);
VXRTL_API std::string ExtractFileExt(const std::string& FileName);   // with the dot
VXRTL_API std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);

// ---- Files -----------------------------------------------------------------
// Handles are signed 32-bit; -1 means failure. Open modes: access in the low
// nibble, sharing in the next.
constexpr uint32_t fmOpenRead = 0x0000;
constexpr uint32_t fmOpenWrite = 0x0001;
constexpr uint32_t fmOpenReadWrite = 0x0002;
constexpr uint32_t fmShareCompat = 0x0000;
constexpr uint32_t fmShareExclusive = 0x0010;
constexpr uint32_t fmShareDenyWrite = 0x0020;
constexpr uint32_t fmShareDenyRead = 0x0030;
constexpr uint32_t fmShareDenyNone = 0x0040;
constexpr uint32_t fmCreate = 0xFFFF;

VXRTL_API int32_t FileOpen(const std::string& FileName, uint32_t Mode);
VXRTL_API int32_t FileCreate(const std::string& FileName);
VXRTL_API int32_t FileRead(int32_t Handle, void* Buffer, int32_t Count);
VXRTL_API int32_t FileWrite(int32_t Handle, const void* Buffer, int32_t Count);
VXRTL_API int64_t FileSeek(int32_t Handle, int64_t Offset, int32_t Origin);  // -1 on failure
VXRTL_API bool FileSetEnd(int32_t Handle);  // truncate or extend at the position
VXRTL_API void FileClose(int32_t Handle);
VXRTL_API bool FileExists(const std::string& FileName);
VXRTL_API bool DirectoryExists(const std::string& Name);

// Fault injection for tests: while a path is listed, FileOpen and FileCreate
// of exactly that path fail as if another process held it without sharing
// (the last OS error is the sharing violation). Both builds honour it.
VXRTL_API void SetFileFault(const std::string& FileName);
VXRTL_API void ClearFileFaults();

// ---- Critical section ------------------------------------------------------
class VXRTL_API TCriticalSection : public TObject {
  VX_CLASS(TCriticalSection)
 public:
  void Enter() { M_.lock(); }
  void Leave() { M_.unlock(); }

 private:
  std::recursive_mutex M_;
};

// Messages, integer, float, date and time conversions, string and file-name
// helpers. Format lives in SysFormat.cpp, the operating-system part in
// SysFiles.cpp.
#include "SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

const char* const SRangeError = "Range check error";
const char* const SIntfCastError = "Interface not supported";
const char* const SInvalidCast = "Invalid class typecast";
const char* const SOutOfMemory = "Out of memory";
const char* const SAbstractError = "Abstract Error";
const char* const SInvalidFormat = "Format '%s' invalid or incompatible with argument";
const char* const SInvalidInteger = "'%s' is not a valid integer value";
const char* const SInvalidFloat = "'%s' is not a valid floating point value";
const char* const SInvalidDate = "'%s' is not a valid date";
const char* const SInvalidTime = "'%s' is not a valid time";
const char* const SInvalidDateTime = "'%s' is not a valid date and time";
const char* const SOSError = "System Error.  Code: %d.\r\n%s";
const char* const SUnkOSError = "A call to an OS function failed";
const char* const SDateEncodeError = "Invalid argument to date encode";
const char* const STimeEncodeError = "Invalid argument to time encode";

// ---- Integers ------------------------------------------------------------

namespace {
int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Parses [sign] (decimal | "$" hex) into a magnitude no larger than Limit;
// Hex tells which form it was. "0x" is no prefix here: a reader that takes
// it turns it into "$" first.
bool ParseMagnitude(const std::string& S, uint64_t Limit, bool& Negative, bool& Hex,
                    uint64_t& Magnitude) {
  size_t I = 0;
  Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  Hex = I < S.size() && S[I] == '$';
  if (Hex) ++I;
  if (I == S.size()) return false;
  const uint64_t Base = Hex ? 16 : 10;
  uint64_t V = 0;
  for (; I < S.size(); ++I) {
    int D = Hex ? HexValue(S[I]) : (S[I] >= '0' && S[I] <= '9' ? S[I] - '0' : -1);
    if (D < 0) return false;
    if (V > (Limit - static_cast<uint64_t>(D)) / Base) return false;
    V = V * Base + static_cast<uint64_t>(D);
  }
  Magnitude = V;
  return true;
}
}  // namespace

// Decimal text must fit the signed range; hexadecimal text may use all the
// bits (so "$FFFFFFFF" is -1, as IntToHex writes it).
bool TryStrToInt(const std::string& S, int32_t& Value) {
  bool Negative, Hex;
  uint64_t M;
  if (!ParseMagnitude(S, 0xFFFFFFFFu, Negative, Hex, M)) return false;
  if (!Hex && M > (Negative ? 0x80000000u : 0x7FFFFFFFu)) return false;
  uint32_t U = static_cast<uint32_t>(M);
  Value = static_cast<int32_t>(Negative ? 0u - U : U);
  return true;
}

bool TryStrToInt64(const std::string& S, int64_t& Value) {
  bool Negative, Hex;
  uint64_t M;
  if (!ParseMagnitude(S, std::numeric_limits<uint64_t>::max(), Negative, Hex, M)) return false;
  if (!Hex && M > (Negative ? 0x8000000000000000u : 0x7FFFFFFFFFFFFFFFu)) return false;
  Value = static_cast<int64_t>(Negative ? 0u - M : M);
  return true;
}

int32_t StrToInt(const std::string& S) {
  int32_t V;
  if (!TryStrToInt(S, V)) throw EConvertError(Format(SInvalidInteger, {S}));
  return V;
}

int32_t StrToIntDef(const std::string& S, int32_t Default) {
  int32_t V;
  return TryStrToInt(S, V) ? V : Default;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

std::string IntToHex(int64_t Value, int Digits) {
  return Format("%.*x", {Digits < 0 ? 0 : Digits, Value});
}

// ---- Floating point --------------------------------------------------------

// [blanks] [sign] digits [. digits] [(e|E) [sign] digits] [blanks], with at
// least one mantissa digit; "." is the decimal separator.
bool TryStrToFloat(const std::string& S, double& Value) {
  const std::string T = Trim(S);
  size_t I = 0;
  const size_t N = T.size();
  auto Digits = [&] {
    size_t From = I;
    while (I < N && T[I] >= '0' && T[I] <= '9') ++I;
    return I - From;
  };
  if (I < N && (T[I] == '+' || T[I] == '-')) ++I;
  const size_t Start = I;
  size_t Mantissa = Digits();
  if (I < N && T[I] == '.') {
    ++I;
    Mantissa += Digits();
  }
  if (Mantissa == 0) return false;
  if (I < N && (T[I] == 'e' || T[I] == 'E')) {
    ++I;
    if (I < N && (T[I] == '+' || T[I] == '-')) ++I;
    if (Digits() == 0) return false;
  }
  if (I != N) return false;
  double V = 0;
  // from_chars takes no "+", and the sign is applied afterwards.
  auto R = std::from_chars(T.data() + Start, T.data() + N, V, std::chars_format::general);
  if (R.ec != std::errc() || R.ptr != T.data() + N || !std::isfinite(V)) return false;
  Value = T[0] == '-' ? -V : V;
  return true;
}

double StrToFloat(const std::string& S) {
  double V;
  if (!TryStrToFloat(S, V)) throw EConvertError(Format(SInvalidFloat, {S}));
  return V;
}

// ---- Dates and times -------------------------------------------------------

namespace {
constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t MinDay = -693593;  // 0001-01-01
constexpr int64_t MaxDay = 2958465;  // 9999-12-31

bool IsLeapYear(int Y) { return Y % 4 == 0 && (Y % 100 != 0 || Y % 400 == 0); }

int DaysInMonth(int Y, int M) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return M == 2 && IsLeapYear(Y) ? 29 : Days[M - 1];
}

bool ValidDate(int Y, int M, int D) {
  return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysInMonth(Y, M);
}

bool ValidTime(int H, int N, int S, int MS) {
  return H >= 0 && H < 24 && N >= 0 && N < 60 && S >= 0 && S < 60 && MS >= 0 && MS < 1000;
}

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int Y, int M, int D) {
  int64_t YY = Y - (M <= 2 ? 1 : 0);
  int64_t Era = (YY >= 0 ? YY : YY - 399) / 400;
  int64_t Yoe = YY - Era * 400;
  int64_t Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  int64_t Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + Doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

void CivilFromDays(int64_t Days, int& Y, int& M, int& D) {
  int64_t Z = Days - 25569 + 719468;
  int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  int64_t Doe = Z - Era * 146097;
  int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  int64_t Mp = (5 * Doy + 2) / 153;
  D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  Y = static_cast<int>(Yoe + Era * 400 + (M <= 2 ? 1 : 0));
}

// The day number and the milliseconds of the day. The integer part counts
// days, the magnitude of the fraction is the time (also before 1899-12-30).
void SplitDateTime(TDateTime DT, int64_t& Day, int64_t& MSec) {
  if (!std::isfinite(DT) || DT <= static_cast<double>(MinDay - 1) ||
      DT >= static_cast<double>(MaxDay + 1))
    throw EConvertError(Format(SInvalidDate, {FloatToStr(DT)}));
  double Whole = std::trunc(DT);
  Day = static_cast<int64_t>(Whole);
  MSec = std::llround(std::fabs(DT - Whole) * MSecsPerDay);
  if (MSec >= MSecsPerDay) {  // rounded up to midnight of the next day
    MSec = 0;
    ++Day;
  }
}

std::string TwoDigits(int64_t V) { return Format("%.2d", {V}); }

std::string DatePart(int64_t Day) {
  if (Day < MinDay || Day > MaxDay) throw EConvertError(Format(SInvalidDate, {IntToStr(Day)}));
  int Y, M, D;
  CivilFromDays(Day, Y, M, D);
  return Format("%.4d-%.2d-%.2d", {Y, M, D});
}

std::string TimePart(int64_t MSec) {
  int64_t Secs = MSec / 1000;
  return TwoDigits(Secs / 3600) + ":" + TwoDigits(Secs / 60 % 60) + ":" + TwoDigits(Secs % 60);
}

// A field of 1 to MaxDigits digits at S[I]; false when there is none.
bool ScanNumber(const std::string& S, size_t& I, size_t MaxDigits, int& Value) {
  size_t From = I;
  int V = 0;
  while (I < S.size() && I - From < MaxDigits && S[I] >= '0' && S[I] <= '9')
    V = V * 10 + (S[I++] - '0');
  Value = V;
  return I > From && !(I < S.size() && S[I] >= '0' && S[I] <= '9');
}

bool ScanChar(const std::string& S, size_t& I, char C) {
  if (I < S.size() && S[I] == C) {
    ++I;
    return true;
  }
  return false;
}

// Y-M-D from position I.
bool ScanDate(const std::string& S, size_t& I, TDateTime& Value) {
  int Y, M, D;
  if (!ScanNumber(S, I, 4, Y) || !ScanChar(S, I, '-') || !ScanNumber(S, I, 2, M) ||
      !ScanChar(S, I, '-') || !ScanNumber(S, I, 2, D) || !ValidDate(Y, M, D))
    return false;
  Value = static_cast<TDateTime>(DaysFromCivil(Y, M, D));
  return true;
}

// H:N or H:N:S from position I.
bool ScanTime(const std::string& S, size_t& I, TDateTime& Value) {
  int H, N, Sec = 0;
  if (!ScanNumber(S, I, 2, H) || !ScanChar(S, I, ':') || !ScanNumber(S, I, 2, N)) return false;
  if (ScanChar(S, I, ':') && !ScanNumber(S, I, 2, Sec)) return false;
  if (!ValidTime(H, N, Sec, 0)) return false;
  Value = (H * 3600000.0 + N * 60000.0 + Sec * 1000.0) / MSecsPerDay;
  return true;
}

// A date and a time: the time's fraction counts away from zero.
TDateTime Combine(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }
}  // namespace

TDateTime EncodeDate(int Year, int Month, int Day) {
  if (!ValidDate(Year, Month, Day)) throw EConvertError(SDateEncodeError);
  return static_cast<TDateTime>(DaysFromCivil(Year, Month, Day));
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  if (!ValidTime(Hour, Min, Sec, MSec)) throw EConvertError(STimeEncodeError);
  return (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
}

std::string DateToStr(TDateTime D) {
  int64_t Day, MSec;
  SplitDateTime(D, Day, MSec);
  return DatePart(Day);
}

std::string TimeToStr(TDateTime D) {
  int64_t Day, MSec;
  SplitDateTime(D, Day, MSec);
  return TimePart(MSec);
}

std::string DateTimeToStr(TDateTime D) {
  int64_t Day, MSec;
  SplitDateTime(D, Day, MSec);
  return DatePart(Day) + " " + TimePart(MSec);
}

TDateTime StrToDate(const std::string& S) {
  const std::string T = Trim(S);
  size_t I = 0;
  TDateTime V;
  if (!ScanDate(T, I, V) || I != T.size()) throw EConvertError(Format(SInvalidDate, {S}));
  return V;
}

TDateTime StrToTime(const std::string& S) {
  const std::string T = Trim(S);
  size_t I = 0;
  TDateTime V;
  if (!ScanTime(T, I, V) || I != T.size()) throw EConvertError(Format(SInvalidTime, {S}));
  return V;
}

// A date, a date and a time separated by blanks, or a time alone.
TDateTime StrToDateTime(const std::string& S) {
  const std::string T = Trim(S);
  size_t I = 0;
  TDateTime Date = 0, Time = 0;
  bool Ok;
  if (ScanDate(T, I, Date)) {
    size_t Blanks = I;
    while (I < T.size() && static_cast<unsigned char>(T[I]) <= 32) ++I;
    Ok = I == T.size() || (I > Blanks && ScanTime(T, I, Time));
  } else {
    I = 0;
    Ok = ScanTime(T, I, Time);
  }
  if (!Ok || I != T.size()) throw EConvertError(Format(SInvalidDateTime, {S}));
  return Combine(Date, Time);
}

// ---- Strings -----------------------------------------------------------------

namespace {

// Case tables: ASCII plus the letters of Windows-1252.
struct TCaseTables {
  unsigned char Upper[256];
  unsigned char Lower[256];
  TCaseTables() {
    for (int C = 0; C < 256; ++C) Upper[C] = Lower[C] = static_cast<unsigned char>(C);
    auto Pair = [this](int U, int L) {
      Upper[L] = static_cast<unsigned char>(U);
      Lower[U] = static_cast<unsigned char>(L);
    };
    for (int C = 'A'; C <= 'Z'; ++C) Pair(C, C + 32);
    for (int C = 0xC0; C <= 0xDE; ++C)
      if (C != 0xD7) Pair(C, C + 32);
    Pair(0x8A, 0x9A);
    Pair(0x8C, 0x9C);
    Pair(0x8E, 0x9E);
    Pair(0x9F, 0xFF);
  }
};
const TCaseTables& CaseTables() {
  static const TCaseTables T;
  return T;
}

std::string Map(const std::string& S, const unsigned char* Table) {
  std::string R(S);
  for (char& C : R) C = static_cast<char>(Table[static_cast<unsigned char>(C)]);
  return R;
}

char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }
char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }

// Byte order of A and B after mapping each byte with Fold.
template <typename F>
int CompareFolded(const std::string& A, const std::string& B, F Fold) {
  const size_t N = A.size() < B.size() ? A.size() : B.size();
  for (size_t I = 0; I < N; ++I) {
    int CA = Fold(static_cast<unsigned char>(A[I]));
    int CB = Fold(static_cast<unsigned char>(B[I]));
    if (CA != CB) return CA - CB;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}
}  // namespace

std::string Trim(const std::string& S) { return std::string(TrimView(S)); }

std::string TrimLeft(const std::string& S) {
  size_t B = 0;
  while (B < S.size() && IsBlank(S[B])) ++B;
  return S.substr(B);
}

std::string TrimRight(const std::string& S) {
  size_t E = S.size();
  while (E > 0 && IsBlank(S[E - 1])) --E;
  return S.substr(0, E);
}

std::string UpperCase(const std::string& S) {
  std::string R(S);
  for (char& C : R) C = AsciiUpper(C);
  return R;
}

std::string LowerCase(const std::string& S) {
  std::string R(S);
  for (char& C : R) C = AsciiLower(C);
  return R;
}

std::string AnsiUpperCase(const std::string& S) { return Map(S, CaseTables().Upper); }
const unsigned char* AnsiUpperTable() { return CaseTables().Upper; }
std::string AnsiLowerCase(const std::string& S) { return Map(S, CaseTables().Lower); }

int CompareStr(const std::string& A, const std::string& B) {
  return CompareFolded(A, B, [](int C) { return C; });
}

int CompareText(const std::string& A, const std::string& B) {
  return CompareFolded(A, B, [](int C) { return C >= 'a' && C <= 'z' ? C - 32 : C; });
}

// Byte order: this layer has no locale collation.
int AnsiCompareStr(const std::string& A, const std::string& B) { return CompareStr(A, B); }

int AnsiCompareText(const std::string& A, const std::string& B) {
  const unsigned char* Upper = CaseTables().Upper;
  return CompareFolded(A, B, [Upper](int C) { return static_cast<int>(Upper[C]); });
}

bool SameText(const std::string& A, const std::string& B) { return CompareText(A, B) == 0; }

std::string StringReplaceAll(const std::string& S, const std::string& From,
                             const std::string& To) {
  if (From.empty()) return S;
  std::string R;
  R.reserve(S.size());
  size_t I = 0;
  for (size_t P; (P = S.find(From, I)) != std::string::npos; I = P + From.size()) {
    R.append(S, I, P - I);
    R += To;
  }
  R.append(S, I, std::string::npos);
  return R;
}

// ---- File names --------------------------------------------------------------

namespace {
#if defined(_WIN32)
const char* const PathDelimiters = "\\:";
#else
const char* const PathDelimiters = "\\:/";
#endif

// Index of the last path delimiter, or npos.
size_t LastDelimiter(const std::string& FileName) {
  return FileName.find_last_of(PathDelimiters);
}

// Index of the extension's dot, or npos.
size_t ExtDot(const std::string& FileName) {
  size_t Dot = FileName.rfind('.');
  size_t Delim = LastDelimiter(FileName);
  if (Dot == std::string::npos || (Delim != std::string::npos && Delim > Dot))
    return std::string::npos;
  return Dot;
}
}  // namespace

std::string ExtractFilePath(const std::string& FileName) {
  size_t P = LastDelimiter(FileName);
  return P == std::string::npos ? std::string() : FileName.substr(0, P + 1);
}

std::string ExtractFileName(const std::string& FileName) {
  size_t P = LastDelimiter(FileName);
  return P == std::string::npos ? FileName : FileName.substr(P + 1);
}

std::string ExtractFileExt(const std::string& FileName) {
  size_t P = ExtDot(FileName);
  return P == std::string::npos ? std::string() : FileName.substr(P);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Ext) {
  size_t P = ExtDot(FileName);
  return (P == std::string::npos ? FileName : FileName.substr(0, P)) + Ext;
}

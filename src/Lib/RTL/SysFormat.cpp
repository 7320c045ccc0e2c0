// Format: the host language's formatting routine, written out here so that
// no text ever reaches printf as a format.
//
// Directive: "%" [index ":"] ["-"] [width] ["." precision] type, where index,
// width and precision are decimal numbers or "*" (taken from the next
// argument, which must be an integer). Types (either case):
//   d u x   integers (precision: minimum digits; x is upper-case hexadecimal)
//   e f g n m  floating point (e: precision = significant digits, default 15;
//           f, n, m: digits after the point, default 2; g: significant
//           digits, default 15)
//   s       string (precision: maximum characters)
//   p       pointer, upper-case hexadecimal
//   %%      a percent sign
// Fixed conventions: "." decimal point, "," thousands separator, currency
// "$1.00" and "-$1.00".
#include <charconv>
#include <cmath>
#include <limits>

#include "SysUtils.h"

namespace {
constexpr int MaxFloatPrecision = 18;

[[noreturn]] void FormatError(const std::string& Fmt) {
  throw EConvertError(Format(SInvalidFormat, {Fmt}));
}

std::string Digits(uint64_t V, unsigned Base) {
  static const char Hex[] = "0123456789ABCDEF";
  char Buf[64];
  char* P = Buf + sizeof Buf;
  do {
    *--P = Hex[V % Base];
    V /= Base;
  } while (V != 0);
  return std::string(P, Buf + sizeof Buf);
}

std::string ZeroPad(std::string S, int Precision) {
  if (Precision > 0 && S.size() < static_cast<size_t>(Precision))
    S.insert(0, static_cast<size_t>(Precision) - S.size(), '0');
  return S;
}

// Digits and decimal exponent of V rounded to Significant digits: V is
// 0.D1D2... * 10^(Exponent+1), that is D1.D2... * 10^Exponent.
void Decompose(double V, int Significant, std::string& DigitsOut, int& Exponent) {
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(V), std::chars_format::scientific,
                         Significant - 1);
  std::string Text(Buf, R.ptr);  // d[.ddd]e(+|-)xx
  size_t E = Text.find('e');
  DigitsOut.clear();
  for (size_t I = 0; I < E; ++I)
    if (Text[I] != '.') DigitsOut += Text[I];
  Exponent = std::stoi(Text.substr(E + 1));
}

bool SpecialFloat(double V, std::string& Out) {
  if (std::isnan(V)) Out = "NAN";
  else if (std::isinf(V)) Out = V < 0 ? "-INF" : "INF";
  else return false;
  return true;
}

// Fixed notation with Decimals digits after the point; no sign for a value
// that rounds to zero.
std::string FixedText(double V, int Decimals) {
  char Buf[400];  // the largest double has 309 integer digits
  auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::fixed, Decimals);
  std::string S(Buf, R.ptr);
  if (S[0] == '-' && S.find_first_not_of("0.", 1) == std::string::npos) S.erase(0, 1);
  return S;
}

// d.ddd...E+ddd with Significant digits and an exponent of at least 3 digits.
std::string ExponentText(double V, int Significant) {
  std::string D;
  int Exp;
  Decompose(V, Significant, D, Exp);
  std::string S = V < 0 ? "-" : "";
  S += D[0];
  if (D.size() > 1) S += "." + D.substr(1);
  S += Exp < 0 ? "E-" : "E+";
  return S + ZeroPad(Digits(static_cast<uint64_t>(Exp < 0 ? -Exp : Exp), 10), 3);
}

// The shortest form with up to Significant digits: fixed notation while the
// exponent lies in -4 .. Significant - 1, else d.dddE[-]x.
std::string GeneralText(double V, int Significant) {
  if (V == 0) return "0";
  std::string D;
  int Exp;
  Decompose(V, Significant, D, Exp);
  while (D.size() > 1 && D.back() == '0') D.pop_back();
  std::string S = V < 0 ? "-" : "";
  if (Exp >= -4 && Exp < Significant) {
    if (Exp < 0) {
      S += "0." + std::string(static_cast<size_t>(-Exp - 1), '0') + D;
    } else if (static_cast<size_t>(Exp) + 1 >= D.size()) {
      S += D + std::string(static_cast<size_t>(Exp) + 1 - D.size(), '0');
    } else {
      S += D.substr(0, static_cast<size_t>(Exp) + 1) + "." + D.substr(static_cast<size_t>(Exp) + 1);
    }
    return S;
  }
  S += D[0];
  if (D.size() > 1) S += "." + D.substr(1);
  return S + "E" + std::to_string(Exp);
}

// Fixed notation with "," between groups of three integer digits.
std::string NumberText(double V, int Decimals) {
  std::string S = FixedText(V, Decimals);
  size_t Start = S[0] == '-' ? 1 : 0;
  size_t End = S.find('.');
  if (End == std::string::npos) End = S.size();
  for (size_t I = End; I > Start + 3; I -= 3) S.insert(I - 3, 1, ',');
  return S;
}

std::string CurrencyText(double V, int Decimals) {
  std::string S = NumberText(V, Decimals);
  return S[0] == '-' ? "-$" + S.substr(1) : "$" + S;
}

bool IsIntegerArg(const TVarRec& A) {
  return A.Kind == TVarRec::vtInteger || A.Kind == TVarRec::vtInt64;
}

// The walk over one format: the position in it and the next argument.
class TFormatter {
 public:
  TFormatter(const std::string& Fmt, std::initializer_list<TVarRec> Args)
      : Fmt_(Fmt), Args_(Args.begin()), ArgCount_(Args.size()) {}

  std::string Run() {
    std::string R;
    R.reserve(Fmt_.size());
    const size_t N = Fmt_.size();
    while (Pos_ < N) {
      size_t P = Fmt_.find('%', Pos_);
      if (P == std::string::npos) {
        R.append(Fmt_, Pos_, std::string::npos);
        break;
      }
      R.append(Fmt_, Pos_, P - Pos_);
      Pos_ = P + 1;
      if (Peek() == '%') {
        R += '%';
        ++Pos_;
      } else {
        Directive(R);
      }
    }
    return R;
  }

 private:
  char Peek() const { return Pos_ < Fmt_.size() ? Fmt_[Pos_] : '\0'; }

  const TVarRec& NextArg() {
    if (ArgIndex_ >= ArgCount_) FormatError(Fmt_);
    return Args_[ArgIndex_++];
  }

  // A decimal number or "*" at the position; false when there is neither.
  bool Number(int64_t& Value) {
    if (Peek() == '*') {
      ++Pos_;
      const TVarRec& A = NextArg();
      if (!IsIntegerArg(A) || A.Int > std::numeric_limits<int32_t>::max() ||
          A.Int < -std::numeric_limits<int32_t>::max())
        FormatError(Fmt_);
      Value = A.Int;
      return true;
    }
    if (Peek() < '0' || Peek() > '9') return false;
    int64_t V = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      V = V * 10 + (Peek() - '0');
      if (V > std::numeric_limits<int32_t>::max()) FormatError(Fmt_);
      ++Pos_;
    }
    Value = V;
    return true;
  }

  void Directive(std::string& Out) {
    bool Left = false;
    int64_t Width = 0, Precision = -1, V;
    bool HaveWidth = false;
    if (Number(V)) {
      if (Peek() == ':') {
        if (V < 0) FormatError(Fmt_);
        ArgIndex_ = static_cast<size_t>(V);
        ++Pos_;
      } else {
        Width = V;
        HaveWidth = true;
      }
    }
    if (!HaveWidth) {
      if (Peek() == '-') {
        Left = true;
        ++Pos_;
      }
      if (Number(V)) Width = V;
    }
    if (Peek() == '.') {
      ++Pos_;
      Precision = Number(V) ? V : 0;
      if (Precision < 0) Precision = -1;
    }
    if (Width < 0) {  // "*" gave a negative width: left alignment
      Left = true;
      Width = -Width;
    }
    if (Pos_ >= Fmt_.size()) FormatError(Fmt_);
    char Type = Fmt_[Pos_++];
    if (Type >= 'a' && Type <= 'z') Type = static_cast<char>(Type - 32);
    std::string Text = Convert(Type, NextArg(), static_cast<int>(Precision));
    if (Text.size() < static_cast<uint64_t>(Width)) {
      size_t Fill = static_cast<size_t>(Width) - Text.size();
      if (Left) Text.append(Fill, ' ');
      else Text.insert(0, Fill, ' ');
    }
    Out += Text;
  }

  std::string Convert(char Type, const TVarRec& A, int Precision) {
    switch (Type) {
      case 'D':
      case 'U':
      case 'X': {
        if (!IsIntegerArg(A)) FormatError(Fmt_);
        // A 32-bit argument shows its 32 bits as unsigned.
        uint64_t Bits = A.Kind == TVarRec::vtInteger
                            ? static_cast<uint32_t>(static_cast<int32_t>(A.Int))
                            : static_cast<uint64_t>(A.Int);
        if (Type == 'X') return ZeroPad(Digits(Bits, 16), Precision);
        if (Type == 'U') return ZeroPad(Digits(Bits, 10), Precision);
        uint64_t Magnitude = A.Int < 0 ? 0 - static_cast<uint64_t>(A.Int) : A.Int;
        return (A.Int < 0 ? "-" : "") + ZeroPad(Digits(Magnitude, 10), Precision);
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        if (A.Kind != TVarRec::vtExtended) FormatError(Fmt_);
        std::string Special;
        if (SpecialFloat(A.Ext, Special)) return Special;
        bool Digits15 = Type == 'E' || Type == 'G';
        int P = Precision < 0 ? (Digits15 ? 15 : 2) : Precision;
        if (P > MaxFloatPrecision) P = MaxFloatPrecision;
        if (Digits15 && P < 1) P = 1;
        switch (Type) {
          case 'E': return ExponentText(A.Ext, P);
          case 'F': return FixedText(A.Ext, P);
          case 'G': return GeneralText(A.Ext, P);
          case 'N': return NumberText(A.Ext, P);
          default: return CurrencyText(A.Ext, P);
        }
      }
      case 'S':
        if (A.Kind != TVarRec::vtString) FormatError(Fmt_);
        if (Precision >= 0 && A.Str.size() > static_cast<size_t>(Precision))
          return A.Str.substr(0, static_cast<size_t>(Precision));
        return A.Str;
      case 'P':
        if (A.Kind != TVarRec::vtPointer) FormatError(Fmt_);
        return ZeroPad(Digits(reinterpret_cast<uintptr_t>(A.Ptr), 16), sizeof(void*) * 2);
      default:
        FormatError(Fmt_);
    }
  }

  const std::string& Fmt_;
  const TVarRec* Args_;
  size_t ArgCount_;
  size_t ArgIndex_ = 0;
  size_t Pos_ = 0;
};
}  // namespace

std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args) {
  return TFormatter(Fmt, Args).Run();
}

std::string FloatToStr(double Value) {
  std::string Special;
  return SpecialFloat(Value, Special) ? Special : GeneralText(Value, 15);
}

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SysUtils.h"

namespace {
struct TFormatCase {
  const char* Name;
  std::function<std::string()> Run;
  const char* Expected;
};

const int Dummy = 0;

const TFormatCase FormatCases[] = {
    {"plain text", [] { return Format("no directives", {}); }, "no directives"},
    {"percent", [] { return Format("100%%", {}); }, "100%"},
    {"string", [] { return Format("File %s not found", {"a.pas"}); }, "File a.pas not found"},
    {"std string", [] { return Format("[%s]", {std::string("x")}); }, "[x]"},
    {"empty string", [] { return Format("[%s]", {""}); }, "[]"},
    {"decimal", [] { return Format("%d", {42}); }, "42"},
    {"negative", [] { return Format("%d", {-42}); }, "-42"},
    {"lowest int", [] { return Format("%d", {INT32_MIN}); }, "-2147483648"},
    {"lowest int64", [] { return Format("%d", {INT64_MIN}); }, "-9223372036854775808"},
    {"min digits", [] { return Format("%.2d", {5}); }, "05"},
    {"min digits negative", [] { return Format("%.3d", {-5}); }, "-005"},
    {"min digits shorter", [] { return Format("%.2d", {123}); }, "123"},
    {"width", [] { return Format("[%5d]", {42}); }, "[   42]"},
    {"left", [] { return Format("[%-5d]", {42}); }, "[42   ]"},
    {"width and digits", [] { return Format("[%6.3d]", {7}); }, "[   007]"},
    {"star width", [] { return Format("[%*d]", {4, 7}); }, "[   7]"},
    {"star negative width", [] { return Format("[%*d]", {-4, 7}); }, "[7   ]"},
    {"star precision", [] { return Format("[%.*d]", {3, 7}); }, "[007]"},
    {"string width", [] { return Format("[%4s]", {"ab"}); }, "[  ab]"},
    {"string left", [] { return Format("[%-4s]", {"ab"}); }, "[ab  ]"},
    {"string precision", [] { return Format("[%.2s]", {"abcdef"}); }, "[ab]"},
    {"string wider than width", [] { return Format("[%2s]", {"abcdef"}); }, "[abcdef]"},
    {"unsigned", [] { return Format("%u", {-1}); }, "4294967295"},
    {"unsigned 64", [] { return Format("%u", {18446744073709551615ull}); },
     "18446744073709551615"},
    {"hex", [] { return Format("%x", {255}); }, "FF"},
    {"hex upper directive", [] { return Format("%X", {255}); }, "FF"},
    {"hex digits", [] { return Format("%.4x", {255}); }, "00FF"},
    {"hex negative 32", [] { return Format("%x", {-1}); }, "FFFFFFFF"},
    {"hex 64", [] { return Format("%x", {0x123456789ABCll}); }, "123456789ABC"},
    {"upper-case type", [] { return Format("%D %S", {1, "a"}); }, "1 a"},
    {"index", [] { return Format("%1:s %0:s", {"a", "b"}); }, "b a"},
    {"index continues", [] { return Format("%1:s %s %0:s", {"a", "b", "c"}); }, "b c a"},
    {"index with width", [] { return Format("[%0:-3d]", {1}); }, "[1  ]"},
    {"fixed default", [] { return Format("%f", {3.14159}); }, "3.14"},
    {"fixed precision", [] { return Format("%.3f", {2.0}); }, "2.000"},
    {"fixed zero decimals", [] { return Format("%.0f", {2.5}); }, "2"},
    {"fixed negative", [] { return Format("%.1f", {-1.25}); }, "-1.2"},
    {"fixed negative zero", [] { return Format("%.2f", {-0.001}); }, "0.00"},
    {"fixed width", [] { return Format("[%8.2f]", {1.5}); }, "[    1.50]"},
    {"general", [] { return Format("%g", {1234.5}); }, "1234.5"},
    {"general integer", [] { return Format("%g", {100.0}); }, "100"},
    {"general zero", [] { return Format("%g", {0.0}); }, "0"},
    {"general small", [] { return Format("%g", {0.0001}); }, "0.0001"},
    {"general smaller", [] { return Format("%g", {0.00001}); }, "1E-5"},
    {"general large", [] { return Format("%g", {1e20}); }, "1E20"},
    {"general precision", [] { return Format("%.3g", {1234.5}); }, "1.23E3"},
    {"general rounds", [] { return Format("%g", {0.1 + 0.2}); }, "0.3"},
    {"exponent", [] { return Format("%e", {1234.5}); }, "1.23450000000000E+003"},
    {"exponent precision", [] { return Format("%.3e", {-0.000123}); }, "-1.23E-004"},
    {"number", [] { return Format("%n", {1234567.891}); }, "1,234,567.89"},
    {"number small", [] { return Format("%.0n", {999.0}); }, "999"},
    {"number negative", [] { return Format("%.1n", {-1234.0}); }, "-1,234.0"},
    {"money", [] { return Format("%m", {1234.5}); }, "$1,234.50"},
    {"money negative", [] { return Format("%m", {-2.0}); }, "-$2.00"},
    {"nan", [] { return Format("%f", {std::nan("")}); }, "NAN"},
    {"infinity", [] { return Format("%g", {-HUGE_VAL}); }, "-INF"},
    {"pointer null", [] { return Format("%p", {static_cast<const void*>(nullptr)}); },
     sizeof(void*) == 4 ? "00000000" : "0000000000000000"},
    {"mixed", [] { return Format("%s:%d:%d: %s", {"a.pas", 10, 3, "msg"}); }, "a.pas:10:3: msg"},
    {"percent inside args", [] { return Format("%s", {"50%d"}); }, "50%d"},
};

class FormatTable : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatTable, Formats) { EXPECT_EQ(GetParam().Run(), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(Directives, FormatTable, ::testing::ValuesIn(FormatCases),
                         [](const auto& Info) {
                           std::string N = Info.param.Name;
                           for (char& C : N)
                             if (!isalnum(static_cast<unsigned char>(C))) C = '_';
                           return N;
                         });

struct TBadFormat {
  const char* Name;
  std::function<std::string()> Run;
};

const TBadFormat BadFormats[] = {
    {"no argument", [] { return Format("%d", {}); }},
    {"one too few", [] { return Format("%s %s", {"a"}); }},
    {"string for d", [] { return Format("%d", {"12"}); }},
    {"integer for s", [] { return Format("%s", {12}); }},
    {"integer for f", [] { return Format("%f", {12}); }},
    {"float for d", [] { return Format("%d", {1.5}); }},
    {"float for x", [] { return Format("%x", {1.5}); }},
    {"string for p", [] { return Format("%p", {"x"}); }},
    {"integer for p", [] { return Format("%p", {Dummy}); }},
    {"unknown type", [] { return Format("%q", {1}); }},
    {"lone percent at end", [] { return Format("50%", {}); }},
    {"directive cut short", [] { return Format("%5", {1}); }},
    {"index past the end", [] { return Format("%2:s", {"a", "b"}); }},
    {"index then one too many", [] { return Format("%1:s %s", {"a", "b"}); }},
    {"star without integer", [] { return Format("%*d", {"x", 1}); }},
    {"star without argument", [] { return Format("%*d", {}); }},
    {"width overflows", [] { return Format("%99999999999d", {1}); }},
    {"star width too large", [] { return Format("%*d", {int64_t(1) << 40, 1}); }},
};

class BadFormatTable : public ::testing::TestWithParam<TBadFormat> {};

TEST_P(BadFormatTable, RaisesConvertErrorNamingTheFormat) {
  try {
    GetParam().Run();
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_NE(E.Message().find("invalid or incompatible with argument"), std::string::npos);
    EXPECT_EQ(E.Message().find("Format '"), 0u) << E.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, BadFormatTable, ::testing::ValuesIn(BadFormats),
                         [](const auto& Info) {
                           std::string N = Info.param.Name;
                           for (char& C : N)
                             if (!isalnum(static_cast<unsigned char>(C))) C = '_';
                           return N;
                         });

TEST(Format, ErrorMessageQuotesTheFormat) {
  try {
    Format("Line %d of %s", {"x"});
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Format 'Line %d of %s' invalid or incompatible with argument");
  }
}

TEST(Format, TenMegabyteArgumentPassesWhole) {
  std::string Big(10 * 1024 * 1024, 'x');
  Big[5 * 1024 * 1024] = '%';
  std::string R = Format("<%s>", {Big});
  ASSERT_EQ(R.size(), Big.size() + 2);
  EXPECT_EQ(R.substr(1, Big.size()), Big);
  EXPECT_EQ(Format("%.3s", {Big}), "xxx");
}

TEST(Format, TenMegabyteFormat) {
  std::string Fmt(10 * 1024 * 1024, 'y');
  Fmt += "%d";
  std::string R = Format(Fmt, {7});
  EXPECT_EQ(R.size(), Fmt.size() - 1);
  EXPECT_EQ(R.back(), '7');
}

TEST(Format, ExtraArgumentsAreIgnored) { EXPECT_EQ(Format("%s", {"a", 1, 2.0}), "a"); }

TEST(FloatToStr, ShortestGeneralForm) {
  const std::pair<double, const char*> Cases[] = {
      {0.0, "0"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {1e15, "1E15"}, {123456789012345.0, "123456789012345"},
      {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {2e-7, "2E-7"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.second);
    EXPECT_EQ(FloatToStr(C.first), C.second);
  }
}
}  // namespace

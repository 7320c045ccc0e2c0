#include <gtest/gtest.h>

#include <cmath>

#include "SysUtils.h"

namespace {
TEST(StrToInt, ConvertsOrFails) {
  struct {
    const char* Text;
    bool Ok;
    int32_t Value;
  } const Cases[] = {
      {"0", true, 0},
      {"26", true, 26},
      {"-26", true, -26},
      {"+26", true, 26},
      {"007", true, 7},
      {"$1A", true, 26},
      {"$1a", true, 26},
      {"0x1A", false, 0},
      {"0X1a", false, 0},
      {"-0x1A", false, 0},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$FFFFFFFF", true, -1},
      {"$7FFFFFFF", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"1A", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.0", false, 0},
      {"--1", false, 0},
      {"$-1", false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    int32_t V = 12345;
    EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(V, C.Value);
      EXPECT_EQ(StrToInt(C.Text), C.Value);
      EXPECT_EQ(StrToIntDef(C.Text, -7), C.Value);
    } else {
      EXPECT_EQ(V, 12345) << "unchanged on failure";
      EXPECT_EQ(StrToIntDef(C.Text, -7), -7);
      EXPECT_THROW(StrToInt(C.Text), EConvertError);
    }
  }
}

TEST(StrToInt, EmbeddedNulFails) {
  int32_t V;
  EXPECT_FALSE(TryStrToInt(std::string("1\0" "2", 3), V));
}

TEST(StrToInt, ErrorNamesTheText) {
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'abc' is not a valid integer value");
  }
}

TEST(StrToInt64, RangeAndHex) {
  int64_t V = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", V));
  EXPECT_EQ(V, INT64_MAX);
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", V));
  EXPECT_EQ(V, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", V));
  EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", V));
  EXPECT_EQ(V, -1);
  EXPECT_FALSE(TryStrToInt64("$10000000000000000", V));
}

TEST(IntToStr, DecimalAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-123), "-123");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToHex(26, 4), "001A");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFFFFFFFFFF");
}

TEST(StrToFloat, ConvertsOrFails) {
  struct {
    const char* Text;
    bool Ok;
    double Value;
  } const Cases[] = {
      {"0", true, 0},          {"1.5", true, 1.5},      {"-1.5", true, -1.5},
      {"+2", true, 2},         {".5", true, 0.5},       {"5.", true, 5},
      {"1e3", true, 1000},     {"1E-3", true, 0.001},   {"2.5e+2", true, 250},
      {"  7.25 ", true, 7.25}, {"", false, 0},          {".", false, 0},
      {"-", false, 0},         {"1e", false, 0},        {"e5", false, 0},
      {"1,5", false, 0},       {"1.5x", false, 0},      {"abc", false, 0},
      {"1e999", false, 0},     {"inf", false, 0},       {"nan", false, 0},
      {"0x10", false, 0},      {"1 2", false, 0},       {"--1", false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    double V = 42;
    EXPECT_EQ(TryStrToFloat(C.Text, V), C.Ok);
    if (C.Ok) {
      EXPECT_DOUBLE_EQ(V, C.Value);
      EXPECT_DOUBLE_EQ(StrToFloat(C.Text), C.Value);
    } else {
      EXPECT_EQ(V, 42);
      EXPECT_THROW(StrToFloat(C.Text), EConvertError);
    }
  }
}

TEST(FloatText, RoundTrips) {
  for (double V : {0.0, 1.0, -3.5, 0.1, 1.0 / 3, 12345.678, 1e-10, 6.02e23}) {
    SCOPED_TRACE(V);
    double Back = StrToFloat(FloatToStr(V));
    EXPECT_NEAR(Back, V, std::fabs(V) * 1e-14);
  }
}

TEST(DateTime, EncodesAndFormats) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);

  EXPECT_EQ(DateToStr(36526.75), "2000-01-01");
  EXPECT_EQ(TimeToStr(36526.75), "18:00:00");
  EXPECT_EQ(DateTimeToStr(36526.75), "2000-01-01 18:00:00");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 0)),
            "2024-02-29 23:59:59");
  // Before 1899-12-30 the fraction still counts forward from midnight.
  EXPECT_EQ(DateTimeToStr(-1.25), "1899-12-29 06:00:00");
  // Within half a millisecond of midnight rounds to the next day.
  EXPECT_EQ(DateTimeToStr(1.0 - 1e-10), "1899-12-31 00:00:00");
}

TEST(DateTime, InvalidValuesRaise) {
  const std::pair<int, int> BadMonthDay[] = {{2, 30}, {13, 1}, {0, 1}, {4, 31}, {1, 0}};
  for (const auto& MD : BadMonthDay) {
    SCOPED_TRACE(MD.first * 100 + MD.second);
    EXPECT_THROW(EncodeDate(2023, MD.first, MD.second), EConvertError);
  }
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);  // not a leap year
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(DateToStr(1e300), EConvertError);
  EXPECT_THROW(DateTimeToStr(std::nan("")), EConvertError);
}

TEST(DateTime, ParsesTextOrFails) {
  struct {
    TDateTime (*Fn)(const std::string&);
    const char* Text;
    bool Ok;
    double Value;
  } const Cases[] = {
      {StrToDate, "2000-01-01", true, 36526},
      {StrToDate, " 2000-1-2 ", true, 36527},
      {StrToDate, "1899-12-30", true, 0},
      {StrToDate, "2023-02-29", false, 0},
      {StrToDate, "2000/01/01", false, 0},
      {StrToDate, "2000-01-01x", false, 0},
      {StrToDate, "20000-01-01", false, 0},
      {StrToDate, "", false, 0},
      {StrToTime, "12:00:00", true, 0.5},
      {StrToTime, "6:00", true, 0.25},
      {StrToTime, "24:00:00", false, 0},
      {StrToTime, "12:60", false, 0},
      {StrToTime, "12", false, 0},
      {StrToTime, "12:00:", false, 0},
      {StrToDateTime, "2000-01-01 12:00:00", true, 36526.5},
      {StrToDateTime, "2000-01-01", true, 36526},
      {StrToDateTime, "18:00", true, 0.75},
      {StrToDateTime, "1899-12-29 06:00:00", true, -1.25},
      {StrToDateTime, "2000-01-0112:00", false, 0},
      {StrToDateTime, "2000-01-01 noon", false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    if (C.Ok) {
      EXPECT_DOUBLE_EQ(C.Fn(C.Text), C.Value);
    } else {
      EXPECT_THROW(C.Fn(C.Text), EConvertError);
    }
  }
}

TEST(DateTime, TextRoundTrips) {
  for (TDateTime D : {0.0, 36526.5, 45351.99998842592, -1.25, 2958465.5}) {
    SCOPED_TRACE(D);
    EXPECT_EQ(DateTimeToStr(StrToDateTime(DateTimeToStr(D))), DateTimeToStr(D));
    EXPECT_EQ(DateToStr(StrToDate(DateToStr(D))), DateToStr(D));
    EXPECT_EQ(TimeToStr(StrToTime(TimeToStr(D))), TimeToStr(D));
  }
}
}  // namespace

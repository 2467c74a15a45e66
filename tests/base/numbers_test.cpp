/*
 * Checks the number readers and the formatter. StrToD and GetDouble move a caller's cursor past
 * what they read; StrToD signals failure by infinity, GetDouble by its result, and GetDoubleToLong
 * adds a scaling to millionths with a range check. IsValid and IsUsable sort out infinities, and
 * differ on NaN. dtostr writes into one buffer that its calls share.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/numbers.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Infinity alone does not prove that nothing was read: "1e999" overflows to it too, but moves the
// cursor to 5. On a real failure the cursor stays put, even before leading blanks, as "   " shows.
TEST(StrToD, ReadsANumberOrGivesInfinityInPlace) {
  const struct {
    const char* text;
    double value;
    size_t end;  // where the cursor is left
  } cases[] = {
      {"", inf, 0},          {"   ", inf, 0},      {"abc", inf, 0},       {" 12.5 x", 12.5, 5},
      {"1e999", inf, 5},     {"-1e999", -inf, 6},  {"0.3-0.6", 0.3, 3},   {"  -2;", -2, 4},
      {"\t7\n", 7, 2},       {"+.5e1", 5, 5},      {" ;1", inf, 0},
  };
  for (const auto& c : cases) {
    // StrToD takes a pointer to a writable cursor, so the literal is copied first; a new row must
    // fit 32 bytes with its terminating zero.
    char text[32];
    std::strcpy(text, c.text);
    char* cursor = text;
    EXPECT_EQ(StrToD(&cursor), c.value) << '"' << c.text << '"';
    EXPECT_EQ(cursor - text, static_cast<ptrdiff_t>(c.end)) << '"' << c.text << '"';
  }
}

TEST(StrToD, ReadsNaN) {
  char text[] = "nan 1";
  char* cursor = text;
  EXPECT_TRUE(std::isnan(StrToD(&cursor)));
  EXPECT_EQ(cursor, text + 3);
}

// The blanks before a number are skipped with it, but the third call finds no number and leaves
// the blank before "and" unread.
TEST(StrToD, ReadsSuccessiveNumbers) {
  char text[] = " 0.3   0.6 and more";
  char* cursor = text;
  EXPECT_EQ(StrToD(&cursor), 0.3);
  EXPECT_EQ(StrToD(&cursor), 0.6);
  EXPECT_EQ(StrToD(&cursor), inf);
  EXPECT_STREQ(cursor, " and more");
}

// NaN passes as valid, so this check catches a failed StrToD but not a text that says "nan";
// IsUsable refuses both.
TEST(IsValid, RejectsOnlyInfinities) {
  const struct {
    double value;
    bool valid;
  } cases[] = {{0, true},     {-0.0, true}, {DBL_MAX, true}, {-DBL_MAX, true},
               {DBL_MIN, true}, {std::nan(""), true}, {inf, false}, {-inf, false}};
  for (const auto& c : cases) EXPECT_EQ(IsValid(c.value), c.valid) << c.value;
}

TEST(IsUsable, RejectsInfinitiesAndNaN) {
  const struct {
    double value;
    bool usable;
  } cases[] = {{0, true},      {-0.0, true},          {DBL_MAX, true},         {-DBL_MAX, true},
               {DBL_MIN, true}, {std::nan(""), false}, {-std::nan(""), false}, {inf, false},
               {-inf, false}};
  for (const auto& c : cases) EXPECT_EQ(IsUsable(c.value), c.usable) << c.value;
}

// The number must be followed by the end of the text or by a character that is not graphic, such
// as a blank or a control code. With "12;" the call fails and value keeps its -7, yet the cursor
// has already moved to 2. An overflow to infinity counts as success.
TEST(GetDouble, NeedsANonGraphicCharacterAfterTheNumber) {
  const struct {
    const char* text;
    bool ok;
    double value;  // what value holds afterwards; it starts at -7
    size_t end;
  } cases[] = {
      {"12", true, 12, 2},     {"12 ", true, 12, 2},      {" 12\t", true, 12, 3},
      {"12\x01", true, 12, 2}, {"12;", false, -7, 2},     {"12abc", false, -7, 2},
      {"abc", false, -7, 0},   {"", false, -7, 0},        {"  ", false, -7, 0},
      {"1e999", true, inf, 5},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    double value = -7;
    EXPECT_EQ(GetDouble(cursor, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(cursor - c.text, static_cast<ptrdiff_t>(c.end)) << '"' << c.text << '"';
  }
}

// The number is multiplied by a million and its fraction cut off: -0.0000019 becomes -1.9 and then
// -1. The largest accepted row gives 2147483646; 2147.483647 is already refused. NaN and infinity
// fail as well, and a failure leaves value at its 99.
TEST(GetDoubleToLong, ReadsMillionthsTruncatedTowardZero) {
  const struct {
    const char* text;
    bool ok;
    long value;  // starts at 99
  } cases[] = {
      {"1.5", true, 1500000},         {"-0.0000019", true, -1},      {"0.0000019", true, 1},
      {"2147", true, 2147000000},     {"-2147", true, -2147000000},  {"2148", false, 99},
      {"-2148", false, 99},           {"2147.483646", true, 2147483646},
      {"2147.483647", false, 99},     {"1e999", false, 99},          {"nan", false, 99},
      {"12;", false, 99},             {"", false, 99},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    long value = 99;
    EXPECT_EQ(GetDoubleToLong(cursor, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST(DToStr, FormatsSixDecimals) {
  EXPECT_STREQ(dtostr(-2), "-2.000000");
  EXPECT_STREQ(dtostr(0.5), "0.500000");
  EXPECT_STREQ(dtostr(1e-7), "0.000000");
}

// The pointer from the first call shows the second call's text, so a caller who needs two numbers
// at once must copy the first.
TEST(DToStr, NextCallOverwritesTheText) {
  const char* first = dtostr(1);
  EXPECT_STREQ(first, "1.000000");
  dtostr(-3.25);
  EXPECT_STREQ(first, "-3.250000") << "the buffer is shared between calls";
}

// DBL_MAX has 309 digits before the point; with the point and six decimals that makes 316
// characters, and a minus sign makes 317. The shared buffer needs room for these and the
// terminating zero.
TEST(DToStr, HoldsTheLongestDoubleWhole) {
  const std::string largest = dtostr(DBL_MAX);
  EXPECT_EQ(largest.size(), 316u);
  EXPECT_EQ(largest.compare(0, 22, "1797693134862315708145"), 0) << largest;
  const std::string smallest = dtostr(-DBL_MAX);
  EXPECT_EQ(smallest.size(), 317u);
  EXPECT_EQ(smallest.compare(0, 23, "-1797693134862315708145"), 0) << smallest;
  EXPECT_EQ(smallest.compare(smallest.size() - 7, 7, ".000000"), 0) << smallest;
}

}  // namespace

/*
 * Checks that ReadColor reads three numbers from a text, advances the cursor past them and reports
 * whether all are finite. A channel that fails does not end the reading, so the tests compare the
 * channels and the remaining text as well as the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "input/param.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ReadColor, ReadsAllThreeBeforeTesting) {
  const struct {
    const char* text;
    bool ok;
    double red, green, blue;
    const char* rest;  // the text left after the cursor
  } cases[] = {
      {"1 0 0", true, 1, 0, 0, ""},
      {" 0.2  0.4 0.8 ", true, 0.2, 0.4, 0.8, " "},
      {"1 0 0 0.5", true, 1, 0, 0, " 0.5"},
      {"2 -1 0", true, 2, -1, 0, ""},
      {"1 0", false, 1, 0, inf, ""},
      {"1 0)", false, 1, 0, inf, ")"},
      {"x 1 2", false, inf, inf, inf, "x 1 2"},
      {"1e999 0 0", false, inf, 0, 0, ""},
      {"0 -1e999 0", false, 0, -inf, 0, ""},
      {"0 0 1e999", false, 0, 0, inf, ""},
  };
  for (const auto& c : cases) {
    char text[32];
    // ReadColor takes a pointer to a char pointer, so the literal is copied into a writable
    // buffer.
    std::strcpy(text, c.text);
    char* cursor = text;
    // No row expects 0.5, so a channel left unwritten would show.
    CColor color(0.5);
    EXPECT_EQ(ReadColor(&cursor, color), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(color.red, c.red) << '"' << c.text << '"';
    EXPECT_EQ(color.green, c.green) << '"' << c.text << '"';
    EXPECT_EQ(color.blue, c.blue) << '"' << c.text << '"';
    EXPECT_STREQ(cursor, c.rest) << '"' << c.text << '"';
  }
}

TEST(ReadColor, RejectsNaNInAnyChannelAfterReadingAll) {
  const char* const texts[] = {"nan 0 1", "0 NAN 1", "0 1 -nan(0x7)", "0 1 NaN(x)"};
  for (const char* text : texts) {
    char copy[32];
    std::strcpy(copy, text);
    char* cursor = copy;
    CColor color;
    EXPECT_FALSE(ReadColor(&cursor, color)) << '"' << text << '"';
    // An empty rest proves that the channels after the NaN were consumed too.
    EXPECT_STREQ(cursor, "") << '"' << text << "\": not every channel was read";
  }
}

}  // namespace

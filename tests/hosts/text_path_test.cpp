#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/text_path.h"

namespace {

TEST(TextPath, OutlinesHangBelowTheGivenPointAsClosedSubpaths) {
  const std::vector<HOSTPATH> path = TextPath("Hi", "Sans Bold 40", 100, 300);
  ASSERT_FALSE(path.empty()) << "no sans font found";
  EXPECT_EQ(path.front().cmd, 'm');
  EXPECT_EQ(path.back().cmd, 'h');
  size_t moves = 0, closes = 0;
  for (const HOSTPATH& e : path) {
    EXPECT_NE(std::string("ml12ch").find(e.cmd), std::string::npos) << "letter " << e.cmd;
    EXPECT_GE(e.x, 100);
    EXPECT_LT(e.x, 200);
    EXPECT_LE(e.y, 300) << "y grows upward, so the text lies below its top edge";
    EXPECT_GT(e.y, 240);
    moves += e.cmd == 'm';
    closes += e.cmd == 'h';
  }
  EXPECT_EQ(moves, closes) << "every subpath is closed, with no stray move after the last";
  EXPECT_GE(closes, 3u) << "'H' and the stem and dot of 'i'";
}

TEST(TextPath, SameTextGivesTheSameOutlinesAndNoTextNone) {
  const std::vector<HOSTPATH> a = TextPath("Envelope", "Sans Bold 72", 0, 0);
  const std::vector<HOSTPATH> b = TextPath("Envelope", "Sans Bold 72", 0, 0);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
  }
  EXPECT_TRUE(TextPath("", "Sans 12", 0, 0).empty());
  EXPECT_TRUE(TextPath("   ", "Sans 12", 0, 0).empty());
}

}  // namespace

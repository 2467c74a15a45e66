// The command end to end on the cairo host: what lands on the page.

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/recording_host.h"
#include "plugin/exports.h"
#include "tests/hosts/cairo_fixture.h"

namespace {

// A 100 x 50 rectangle, then the move to the current point (20, 80) with
// which a host program sets the point; the command moves the rectangle into
// the 100 x 50 box hanging from there, and the effects bend it inside.
class CairoRenderTest : public CairoImageTest {
protected:
  CairoRenderTest() {
    source = {MakeElement('m', 0, 0), MakeElement('l', 100, 0), MakeElement('l', 100, 50),
              MakeElement('l', 0, 50), MakeElement('h', 0, 0), MakeElement('m', 20, 80)};
    host.SetPath(source);
  }

  int Run(const std::string& parameters) {
    host.PushOperand(parameters);
    return pathtest(host.Record());
  }

  std::vector<HOSTPATH> source;
};

// The box spans x 20 to 120 and y 80 down to 30.
TEST_F(CairoRenderTest, HorizontalGradientRunsFromTheFirstColourToTheLastInsideTheBox) {
  ASSERT_EQ(Run("100 50;;(1 0 0;0 0 1;)h;;"), 0);
  const CPixel left = At(21, 55), middle = At(70, 55), right = At(118, 55);
  EXPECT_GT(left.red, 240) << left;
  EXPECT_LT(left.blue, 15) << left;
  EXPECT_GT(right.blue, 240) << right;
  EXPECT_LT(right.red, 15) << right;
  EXPECT_NEAR(middle.red, 127, 8) << middle;
  EXPECT_NEAR(middle.blue, 127, 8) << middle;
  for (const CPixel& p : {left, middle, right}) EXPECT_EQ(p.alpha, 255) << p;
  struct COutside {
    int x, y;
    const char* where;
  } outside[] = {{18, 55, "left"}, {121, 55, "right"}, {70, 81, "above"}, {70, 28, "below"}};
  for (const COutside& o : outside) EXPECT_EQ(At(o.x, o.y).alpha, 0) << o.where << " of the box: " << At(o.x, o.y);
}

// TriangleUp with side edges of one fifth the height maps the rectangle's
// four corners only: the bent path is the band from y 30 to 40, and the rest
// of the box stays empty.
TEST_F(CairoRenderTest, NothingIsPaintedOutsideTheBentPath) {
  ASSERT_EQ(Run("100 50;;(0 1 0;);TriangleUp;.2 .5"), 0);
  EXPECT_EQ(At(70, 35).green, 255) << "inside the band: " << At(70, 35);
  EXPECT_EQ(At(21, 31).green, 255) << "the bottom-left corner: " << At(21, 31);
  EXPECT_EQ(At(70, 45).alpha, 0) << "above the band: " << At(70, 45);
  EXPECT_EQ(At(21, 78).alpha, 0) << "the box's top-left corner: " << At(21, 78);
}

TEST_F(CairoRenderTest, OutlineAloneStrokesTheEdgeAndTheRunGivesBackThePath) {
  ASSERT_EQ(Run("100 50;1 0 0;4;();;"), 0);
  EXPECT_EQ(At(20, 55).red, 255) << "on the left edge: " << At(20, 55);
  EXPECT_EQ(At(20, 55).alpha, 255) << "on the left edge: " << At(20, 55);
  EXPECT_EQ(At(70, 55).alpha, 0) << "no fill without colours: " << At(70, 55);
  ASSERT_EQ(host.Path().size(), source.size()) << "the final GRestore brings the source path back";
  for (size_t i = 0; i < source.size(); ++i) {
    EXPECT_EQ(host.Path()[i].cmd, source[i].cmd) << i;
    EXPECT_EQ(host.Path()[i].x, source[i].x) << i;
    EXPECT_EQ(host.Path()[i].y, source[i].y) << i;
  }
  EXPECT_EQ(host.SaveDepth(), 0u);
}

}  // namespace

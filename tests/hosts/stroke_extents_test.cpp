#include "hosts/stroke_extents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "hosts/cairo_host.h"
#include "hosts/text_path.h"

namespace {

struct CExtents {
  double x1, y1, x2, y2;
};

// StrokeExtents and cairo's own extents of the whole stroke, on a context
// whose y grows upward as the host's does.
void ExpectSameAsCairo(const std::string& what, const std::function<void(cairo_t*)>& path, double width) {
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 1, -1);
  cairo_set_line_width(cr, width);
  path(cr);
  CExtents whole, found;
  cairo_stroke_extents(cr, &whole.x1, &whole.y1, &whole.x2, &whole.y2);
  const double reach = width / 2 * std::max(1.0, cairo_get_miter_limit(cr));
  StrokeExtents(cr, reach, &found.x1, &found.y1, &found.x2, &found.y2);
  EXPECT_EQ(found.x1, whole.x1) << what << ", width " << width << ": left";
  EXPECT_EQ(found.y1, whole.y1) << what << ", width " << width << ": bottom";
  EXPECT_EQ(found.x2, whole.x2) << what << ", width " << width << ": right";
  EXPECT_EQ(found.y2, whole.y2) << what << ", width " << width << ": top";
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x2 - x1, 0) << what << ": the path is used up";
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void Polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool bClosed) {
  for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
  if (bClosed) cairo_close_path(cr);
}

TEST(StrokeExtentsTest, TextInSeveralScriptsHasTheExtentsOfItsWholeStroke) {
  const std::vector<HOSTPATH> text = TextPath(
      "Every glyph, line after line:\nCafé naïve · Καλημέρα · Привет · שלום\n你好世界 · नमस्ते · مرحبا", "Sans Bold 40", 10, 300);
  ASSERT_GT(text.size(), 1000u);
  for (const double width : {0.5, 3.0, 20.0, 400.0})
    ExpectSameAsCairo("text", [&](cairo_t* cr) { AppendPath(cr, text); }, width);
}

// The edge is set by a mitred join, of long segments whose other ends lie
// far inside, and where it is the start of a closed subpath, the join there
// must be stroked as a join.
TEST(StrokeExtentsTest, AMitredSpikeSetsTheEdgeWhereverItStands) {
  const struct {
    const char* what;
    std::function<void(cairo_t*)> path;
  } cases[] = {
      {"a spike mid-way along an open line",
       [](cairo_t* cr) { Polyline(cr, {{0, 0}, {100, 0}, {200, 0}, {300, 40}, {200, 20}, {100, 30}, {0, 30}}, false); }},
      // The run of segments kept goes on past the start, and the join
      // there is a join.
      {"a spike at a closed subpath's start",
       [](cairo_t* cr) { Polyline(cr, {{300, 50}, {0, 0}, {100, 45}, {150, 55}, {0, 100}}, true); }},
      {"a spike at a closed subpath's start, closed by a line back to it",
       [](cairo_t* cr) { Polyline(cr, {{300, 50}, {0, 0}, {100, 45}, {150, 55}, {0, 100}, {300, 50}}, true); }},
      {"a closed subpath that is all near an edge", [](cairo_t* cr) { Polyline(cr, {{300, 40}, {0, 0}, {0, 30}}, true); }},
      {"curves and a spike between them",
       [](cairo_t* cr) {
         cairo_move_to(cr, 0, 0);
         cairo_curve_to(cr, 100, -50, 200, -50, 300, 10);
         cairo_curve_to(cr, 200, 0, 100, 50, 0, 40);
         cairo_close_path(cr);
       }},
      // The extremes of the ends are no bound on the stroke there: the
      // mitred join that sets its right edge lies between segments far
      // from them.
      {"a point far out that strokes to nothing",
       [](cairo_t* cr) {
         Polyline(cr, {{0, 0}, {300, 300}, {400, 500}}, true);
         cairo_move_to(cr, 1000, 1000);
         cairo_line_to(cr, 1000, 1000);
       }},
  };
  for (const auto& c : cases)
    for (const double width : {1.0, 8.0}) ExpectSameAsCairo(c.what, c.path, width);
}

}  // namespace

/*
 * Joins overlapping contours into their union: cairo flattens the path into polygons, the clipping
 * library unites them on an integer grid, and the result is scaled back into a path of closed line
 * contours. The way in and the way back share dSteps, so the factor cancels out.
 */
#include "picture/merge_outlines.h"

#include <cairo.h>
#include <polyclipping/clipper.hpp>

#include <cmath>

#include "hosts/cairo_host.h"
#include "hosts/host_record.h"

namespace {

// The clipping library works on integers: units are cut into this many
// steps, far finer than the flattening.
constexpr double dSteps = 1024;

// Rounds to the nearest step, for negative coordinates too: 1.5 units become 1536 steps, and the
// error is at most 1/2048 of a unit.
ClipperLib::IntPoint Step(double x, double y) {
  return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * dSteps)), ClipperLib::cInt(std::llround(y * dSteps)));
}

// The path's contours as polygons, its curves flattened by cairo.
ClipperLib::Paths Polygons(const std::vector<HOSTPATH>& outlines) {
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  // Must come before cairo_copy_path_flat, which flattens to the tolerance the context has at that
  // moment.
  cairo_set_tolerance(cr, dMergeTolerance);
  AppendPath(cr, outlines);
  ClipperLib::Paths polygons;
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t* d = &flat->data[i];
    if (d->header.type == CAIRO_PATH_MOVE_TO) polygons.emplace_back();
    // Close elements add no point, as the clipper is told below that every polygon is closed.
    if ((d->header.type == CAIRO_PATH_MOVE_TO || d->header.type == CAIRO_PATH_LINE_TO) && !polygons.empty())
      polygons.back().push_back(Step(d[1].point.x, d[1].point.y));
  }
  cairo_path_destroy(flat);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return polygons;
}

}  // namespace

std::vector<HOSTPATH> MergedOutlines(const std::vector<HOSTPATH>& outlines) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(Polygons(outlines), ClipperLib::ptSubject, true);
  ClipperLib::Paths merged;
  clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<HOSTPATH> path;
  for (const ClipperLib::Path& polygon : merged) {
    // Fewer than three points enclose no area.
    if (polygon.size() < 3) continue;
    for (size_t i = 0; i < polygon.size(); ++i)
      path.push_back(MakeElement(i == 0 ? 'm' : 'l', double(polygon[i].X) / dSteps, double(polygon[i].Y) / dSteps));
    // The close element carries the start of its subpath.
    path.push_back(MakeElement('h', path[path.size() - polygon.size()].x, path[path.size() - polygon.size()].y));
  }
  return path;
}

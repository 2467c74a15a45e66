#include "hosts/strip_paint.h"

#include <algorithm>
#include <cmath>

namespace {

void FillOneByOne(cairo_t* cr, const CStripRun& run) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const CStrip& s : run.Strips()) {
    cairo_rectangle(cr, s.left, s.bottom, s.right - s.left, s.top - s.bottom);
    cairo_set_source_rgb(cr, s.red, s.green, s.blue);
    cairo_fill(cr);
  }
}

// The run's box on the device, out to whole pixels.
void DeviceBox(cairo_t* cr, const CStrip& box, double& x0, double& y0, double& x1, double& y1) {
  x0 = y0 = HUGE_VAL;
  x1 = y1 = -HUGE_VAL;
  for (double x : {box.left, box.right})
    for (double y : {box.bottom, box.top}) {
      double dx = x, dy = y;
      cairo_user_to_device(cr, &dx, &dy);
      x0 = std::min(x0, dx), x1 = std::max(x1, dx);
      y0 = std::min(y0, dy), y1 = std::max(y1, dy);
    }
  x0 = std::floor(x0), y0 = std::floor(y0);
  x1 = std::ceil(x1), y1 = std::ceil(y1);
}

void PaintInRaster(cairo_t* cr, const CStripRun& run) {
  double x0, y0, x1, y1;
  DeviceBox(cr, run.Bounds(), x0, y0, x1, y1);
  cairo_save(cr);
  // The group is bounded by a whole-pixel box, which costs cairo nothing to
  // apply, instead of the path's clip.
  cairo_reset_clip(cr);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_set_matrix(cr, &matrix);
  cairo_push_group(cr);
  FillOneByOne(cr, run);
  cairo_pattern_t* strips = cairo_pop_group(cr);
  cairo_restore(cr);

  cairo_save(cr);
  cairo_set_source(cr, strips);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(strips);
}

// The sweep's linear gradient through its stops; none when it has no length.
cairo_pattern_t* SweepGradient(const CStripRun& run, const std::vector<CGradientStop>& stops) {
  const double from = stops.front().at, to = stops.back().at;
  if (!(from != to)) return nullptr;
  const bool bAlongX = run.Sweep() == CStripRun::ESweep::alongX;
  cairo_pattern_t* gradient =
      bAlongX ? cairo_pattern_create_linear(from, 0, to, 0) : cairo_pattern_create_linear(0, from, 0, to);
  for (const CGradientStop& s : stops)
    cairo_pattern_add_color_stop_rgb(gradient, (s.at - from) / (to - from), s.red, s.green, s.blue);
  return gradient;
}

CStrip Box(double x1, double y1, double x2, double y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 0, 0, 0};
}

// Only what the clip lets through is cut out of a run, so that strips far
// larger than the page cost no more than the page.
CStrip ClipBox(cairo_t* cr) {
  double left, bottom, right, top;
  cairo_clip_extents(cr, &left, &bottom, &right, &top);
  return Box(left, bottom, right, top);
}

CStripRun WithinClip(cairo_t* cr, const CStripRun& whole) { return whole.Within(ClipBox(cr)); }

void PaintAsGradient(cairo_t* cr, const CStripRun& run) {
  const std::vector<CGradientStop> stops = run.GradientStops();
  cairo_pattern_t* gradient = SweepGradient(run, stops);
  if (!gradient) return;
  const double from = stops.front().at, to = stops.back().at;
  const bool bAlongX = run.Sweep() == CStripRun::ESweep::alongX;

  CStrip area = run.Bounds();
  const double reach = to > from ? 1 : -1;
  if (bAlongX) (reach > 0 ? area.right : area.left) += reach;
  else (reach > 0 ? area.top : area.bottom) += reach;
  cairo_rectangle(cr, area.left, area.bottom, area.right - area.left, area.top - area.bottom);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

}  // namespace

bool PaintStripRun(cairo_t* cr, const CStripRun& whole) {
  const CStripRun run = WithinClip(cr, whole);
  if (run.Empty()) return false;
  cairo_save(cr);
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) PaintInRaster(cr, run);
  else if (run.Sweep() != CStripRun::ESweep::none) PaintAsGradient(cr, run);
  else FillOneByOne(cr, run);
  cairo_restore(cr);
  return true;
}

bool FillWithSweep(cairo_t* cr, const CStripRun& whole) {
  // What the strips would have shown through a clip to the path: where
  // the clip and the path's area meet.
  double left, bottom, right, top;
  cairo_path_extents(cr, &left, &bottom, &right, &top);
  const CStrip fill = Box(left, bottom, right, top), clip = ClipBox(cr);
  const CStrip shown{std::max(fill.left, clip.left),   std::max(fill.bottom, clip.bottom),
                     std::min(fill.right, clip.right), std::min(fill.top, clip.top), 0, 0, 0};
  const CStripRun run = whole.Within(shown);
  cairo_pattern_t* gradient = run.Empty() ? nullptr : SweepGradient(run, run.GradientStops());
  if (!gradient) {
    cairo_new_path(cr);
    return !run.Empty();
  }
  cairo_save(cr);
  const CStrip box = run.Bounds();
  if (shown.left < box.left || shown.right > box.right || shown.bottom < box.bottom || shown.top > box.top) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, box.left, box.bottom, box.right - box.left, box.top - box.bottom);
    // On an image the strips' edges cover whole pixels, as strips filled
    // without antialiasing do.
    if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
  }
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(gradient);
  return true;
}

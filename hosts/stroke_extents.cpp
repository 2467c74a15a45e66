#include "hosts/stroke_extents.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

struct CPoint {
  double x, y;
};

bool operator!=(const CPoint& a, const CPoint& b) { return a.x != b.x || a.y != b.y; }

struct CBox {
  double minX, minY, maxX, maxY;

  void Take(const CPoint& p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
};

// A line from `from` to `to`, or a curve with both control points. The
// segment lies within the box of its points.
struct CSegment {
  CPoint from, c1, c2, to;
  bool bCurve;
  CBox box;
};

struct CSubpath {
  size_t first, count;
  bool bClosed;
};

CSegment Segment(CPoint from, CPoint c1, CPoint c2, CPoint to, bool bCurve) {
  CSegment s{from, c1, c2, to, bCurve, {from.x, from.y, from.x, from.y}};
  s.box.Take(to);
  if (bCurve) s.box.Take(c1), s.box.Take(c2);
  return s;
}

// The segments of a path, by subpath.
struct CSegments {
  std::vector<CSegment> all;
  std::vector<CSubpath> subpaths;

  explicit CSegments(const cairo_path_t& path) {
    CPoint start{0, 0}, pen{0, 0};
    size_t begun = 0;
    const auto end = [&](bool bClosed) {
      if (all.size() > begun) subpaths.push_back({begun, all.size() - begun, bClosed});
      begun = all.size();
    };
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
      const cairo_path_data_t* d = &path.data[i];
      const auto at = [d](int k) { return CPoint{d[k].point.x, d[k].point.y}; };
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          end(false);
          start = pen = at(1);
          break;
        case CAIRO_PATH_LINE_TO:
          all.push_back(Segment(pen, pen, pen, at(1), false));
          pen = at(1);
          break;
        case CAIRO_PATH_CURVE_TO:
          all.push_back(Segment(pen, at(1), at(2), at(3), true));
          pen = at(3);
          break;
        case CAIRO_PATH_CLOSE_PATH:
          // The line a close adds back to the start.
          if (pen != start) all.push_back(Segment(pen, pen, pen, start, false));
          end(true);
          pen = start;
          break;
      }
    }
    end(false);
  }
};

void Emit(cairo_t* cr, const CSegment& s) {
  if (s.bCurve) cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y);
  else cairo_line_to(cr, s.to.x, s.to.y);
}

// Which segments can set an edge of the stroke. The stroke covers every
// end of a segment, so its edges lie at least as far out as those ends; a
// join matters only at an end near an edge, and both segments there are
// kept.
std::vector<char> NearExtremes(const CSegments& segments, double reach) {
  CBox ends{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const CSegment& s : segments.all)
    ends.Take(s.from), ends.Take(s.to);
  std::vector<char> keep(segments.all.size(), 0);
  for (const CSubpath& sub : segments.subpaths)
    for (size_t j = 0; j < sub.count; ++j) {
      const CBox& s = segments.all[sub.first + j].box;
      if (s.minX - reach > ends.minX && s.maxX + reach < ends.maxX && s.minY - reach > ends.minY &&
          s.maxY + reach < ends.maxY)
        continue;
      keep[sub.first + j] = 1;
    }
  return keep;
}

// Makes cr's path the kept segments: a subpath kept whole as it was, else
// each run of kept segments open, from the first after one left out.
void AppendKept(cairo_t* cr, const CSegments& segments, const std::vector<char>& keep) {
  cairo_new_path(cr);
  for (const CSubpath& sub : segments.subpaths) {
    const auto kept = [&](size_t j) { return keep[sub.first + j] != 0; };
    size_t left = sub.count;  // one left out, if any
    for (size_t j = 0; j < sub.count && left == sub.count; ++j)
      if (!kept(j)) left = j;
    if (left == sub.count) {
      const CSegment& first = segments.all[sub.first];
      cairo_move_to(cr, first.from.x, first.from.y);
      for (size_t j = 0; j < sub.count; ++j)
        Emit(cr, segments.all[sub.first + j]);
      if (sub.bClosed) cairo_close_path(cr);
      continue;
    }
    bool bInRun = false;
    for (size_t k = 1; k <= sub.count; ++k) {
      const size_t j = sub.bClosed ? (left + k) % sub.count : k - 1;
      const CSegment& s = segments.all[sub.first + j];
      if (!kept(j)) {
        bInRun = false;
        continue;
      }
      if (!bInRun) cairo_move_to(cr, s.from.x, s.from.y);
      bInRun = true;
      Emit(cr, s);
    }
  }
}

}  // namespace

void StrokeExtents(cairo_t* cr, double reach, double* x1, double* y1, double* x2, double* y2) {
  // Cut into runs, a dash would start again at each, and other caps would
  // stand out at the cuts.
  assert(cairo_get_dash_count(cr) == 0 && cairo_get_line_cap(cr) == CAIRO_LINE_CAP_BUTT);
  const auto whole = [&] {
    cairo_stroke_extents(cr, x1, y1, x2, y2);
    cairo_new_path(cr);
  };
  if (!(reach > 0) || !std::isfinite(reach)) return whole();
  cairo_path_t* path = cairo_copy_path(cr);
  if (path->status != CAIRO_STATUS_SUCCESS) {
    cairo_path_destroy(path);
    return whole();
  }
  const CSegments segments(*path);
  const std::vector<char> keep = NearExtremes(segments, reach);
  AppendKept(cr, segments, keep);
  cairo_stroke_extents(cr, x1, y1, x2, y2);
  cairo_new_path(cr);
  // Every segment left out must lie, with all its stroke can reach, within
  // what the kept ones give.
  for (size_t i = 0; i < segments.all.size(); ++i) {
    const CBox& s = segments.all[i].box;
    if (keep[i] || (s.minX - reach >= *x1 && s.maxX + reach <= *x2 && s.minY - reach >= *y1 && s.maxY + reach <= *y2))
      continue;
    cairo_append_path(cr, path);
    whole();
    break;
  }
  cairo_path_destroy(path);
}

/*
 * Measures the gap between the exact bend of one path and what is drawn from another by turning
 * both into dense polylines. BendError reads the effect from the parameter string, sets its base
 * rectangle from the given path, and only then maps points through it. Drawn flattens each line,
 * curve and edge-drawing close, and the points of each drawing are looked up in a grid over the
 * other's segments. The larger of the two farthest distances is the result.
 */
#include "tests/support/bend_error.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <algorithm>

#include "base/realrect.h"
#include "effects/effect.h"
#include "input/param.h"
#include "render/pathreader.h"
#include "render/twist.h"

namespace {

// Dense enough that the distance between two drawings is that of their
// points to within a hundredth of a unit.
constexpr double dSpacing = 0.02;
constexpr double dCell = 0.5;

double Distance(CPathPoint a, CPathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

CPathPoint Bezier(const CPathPoint q[4], double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  return {a * q[0].x + b * q[1].x + c * q[2].x + d * q[3].x, a * q[0].y + b * q[1].y + c * q[2].y + d * q[3].y};
}

double DistanceToSegment(CPathPoint p, CPathPoint a, CPathPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // The foot of the perpendicular is clamped to the segment, and a segment without length counts
  // as its point a. For p (5, 4) and a segment from (0, 0) to (2, 0), 10 / 4 = 2.5 becomes 1, and
  // the distance is 5, measured from the end.
  const double t = length2 > 0 ? std::fmin(1, std::fmax(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2)) : 0;
  return Distance(p, {a.x + dx * t, a.y + dy * t});
}

using CPolyline = std::vector<CPathPoint>;

// A curve t -> point from 0 to 1 as points at most about dSpacing apart.
template <class TCurve>
CPolyline Flattened(TCurve curve) {
  double length = 0;
  CPathPoint last = curve(0);
  for (int k = 1; k <= 32; ++k) {
    const CPathPoint p = curve(k / 32.0);
    length += Distance(last, p);
    last = p;
  }
  // A length of 10 gives 500 + 32 steps. The 32 keep n above zero for a curve that stays on one
  // point, and the cap comes before the conversion to int, which an infinite length would
  // overflow.
  const int n = int(std::fmin(1e6, std::ceil(length / dSpacing))) + 32;
  CPolyline line;
  for (int k = 0; k <= n; ++k) line.push_back(curve(double(k) / n));
  return line;
}

// Segments of polylines in square cells over their bounds, for the nearest
// one to a point.
class CSegmentGrid {
public:
  explicit CSegmentGrid(const std::vector<CPolyline>& lines) : m_Lines(lines) {
    CRealRect bounds = rcEmpty;
    for (const CPolyline& line : lines)
      for (const CPathPoint& p : line) CheckMinMax(bounds, p.x, p.y);
    if (!(bounds.left <= bounds.right)) return;
    m_dLeft = bounds.left;
    m_dBottom = bounds.bottom;
    // Cells grow with the drawing to keep the table small: a longer side of 3,000 gives cells of
    // 1.5, while up to 1,000 they stay at 0.5.
    m_dCell = std::fmax(dCell, std::fmax(bounds.Width(), bounds.top - bounds.bottom) / 2000);
    m_nColumns = Cell(bounds.right, m_dLeft) + 1;
    m_nRows = Cell(bounds.top, m_dBottom) + 1;
    // Counted, then placed: each cell's segments lie together.
    m_Starts.assign(std::size_t(m_nColumns * m_nRows + 1), 0);
    // Counts go one slot further on, so that the sums below turn counts of 2, 0, 3 into starts 0,
    // 2, 2, 5: cell c ends where cell c + 1 starts. The second pass must visit the same cells, or
    // the places would not match.
    ForEachSegmentCell([&](long long cell, std::size_t, std::size_t) { ++m_Starts[std::size_t(cell) + 1]; });
    for (std::size_t c = 1; c < m_Starts.size(); ++c) m_Starts[c] += m_Starts[c - 1];
    m_Segments.resize(m_Starts.back());
    std::vector<std::size_t> next(m_Starts.begin(), m_Starts.end() - 1);
    ForEachSegmentCell([&](long long cell, std::size_t i, std::size_t k) { m_Segments[next[std::size_t(cell)]++] = {i, k}; });
  }

  double Nearest(CPathPoint p) const {
    double best = std::numeric_limits<double>::infinity();
    if (m_nColumns == 0) return best;
    const long long px = Cell(p.x, m_dLeft), py = Cell(p.y, m_dBottom);
    const long long most = std::max(m_nColumns, m_nRows) + std::max(std::llabs(px), std::llabs(py));
    // Searches square rings of cells outward from p, which may lie outside the grid. As p can
    // stand at the edge of its own cell, ring r is only sure to be r - 1 cells away: with cells of
    // 0.5 and a best of 0.8, ring 2 is still searched and ring 3 ends the loop.
    for (long long ring = 0; ring <= most; ++ring) {
      // Every segment in a cell past this ring lies at least ring cells away.
      if (best <= double(ring - 1) * m_dCell) break;
      for (long long cx = px - ring; cx <= px + ring; ++cx) {
        if (cx < 0 || cx >= m_nColumns) continue;
        // The two outer columns of a ring are walked row by row, the others only at its top and
        // bottom row, so no cell of an inner ring is read again.
        const long long step = std::llabs(cx - px) == ring ? 1 : 2 * ring;
        for (long long cy = py - ring; cy <= py + ring; cy += step > 0 ? step : 1) {
          if (cy < 0 || cy >= m_nRows) continue;
          const std::size_t cell = std::size_t(cy * m_nColumns + cx);
          for (std::size_t s = m_Starts[cell]; s < m_Starts[cell + 1]; ++s) {
            const auto [i, k] = m_Segments[s];
            best = std::fmin(best, DistanceToSegment(p, m_Lines[i][k - 1], m_Lines[i][k]));
          }
        }
      }
    }
    return best;
  }

private:
  // Rounds down rather than toward zero, so a point just left of the origin gets cell -1, not 0.
  long long Cell(double v, double origin) const { return (long long)std::floor((v - origin) / m_dCell); }

  // Visits every cell of the box around a segment, which may include some it does not cross.
  // Nearest may thus measure a segment more than once, which leaves the minimum as it is.
  template <class TVisit>
  void ForEachSegmentCell(TVisit visit) const {
    for (std::size_t i = 0; i < m_Lines.size(); ++i)
      for (std::size_t k = 1; k < m_Lines[i].size(); ++k) {
        const CPathPoint a = m_Lines[i][k - 1], b = m_Lines[i][k];
        for (long long cx = Cell(std::fmin(a.x, b.x), m_dLeft); cx <= Cell(std::fmax(a.x, b.x), m_dLeft); ++cx)
          for (long long cy = Cell(std::fmin(a.y, b.y), m_dBottom); cy <= Cell(std::fmax(a.y, b.y), m_dBottom); ++cy)
            visit(cy * m_nColumns + cx, i, k);
      }
  }

  // Only a reference, and m_Segments holds indices into it, so the polylines must outlive the grid
  // unchanged.
  const std::vector<CPolyline>& m_Lines;
  double m_dLeft = 0, m_dBottom = 0, m_dCell = dCell;
  long long m_nColumns = 0, m_nRows = 0;
  std::vector<std::size_t> m_Starts;
  std::vector<std::pair<std::size_t, std::size_t>> m_Segments;
};

// The farthest point of one drawing from the other.
double Farthest(const std::vector<CPolyline>& from, const CSegmentGrid& to) {
  double farthest = 0;
  for (const CPolyline& line : from)
    for (const CPathPoint& p : line) farthest = std::fmax(farthest, to.Nearest(p));
  return farthest;
}

// Each segment of the path as a curve t -> its bent point: with bExact the
// bend of every point of it, else what the command draws, a line between
// its bent ends or a curve through its bent control points.
template <class TMap>
std::vector<CPolyline> Drawn(const std::vector<HOSTPATH>& path, TMap map, bool bExact) {
  std::vector<CPolyline> lines;
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    const bool bEdge = s.kind == EPathSegment::Line || (s.kind == EPathSegment::Close && (s.from.x != s.to.x || s.from.y != s.to.y));
    if (bEdge) {
      const CPathPoint a = s.from, b = s.to;
      if (bExact)
        lines.push_back(Flattened([&](double t) { return map({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}); }));
      else
        lines.push_back(Flattened([&, ma = map(a), mb = map(b)](double t) {
          return CPathPoint{ma.x + (mb.x - ma.x) * t, ma.y + (mb.y - ma.y) * t};
        }));
    } else if (s.kind == EPathSegment::Curve) {
      const CPathPoint q[4] = {s.from, s.c1, s.c2, s.to};
      const CPathPoint m[4] = {map(q[0]), map(q[1]), map(q[2]), map(q[3])};
      if (bExact)
        lines.push_back(Flattened([&](double t) { return map(Bezier(q, t)); }));
      else
        lines.push_back(Flattened([&](double t) { return Bezier(m, t); }));
    }
    return true;
  });
  return lines;
}

}  // namespace

double BendError(const std::vector<HOSTPATH>& original, const std::vector<HOSTPATH>& given,
                 const std::string& parameters) {
  CTokenParamStream stream(std::string(parameters.c_str()));
  CFontFXParams params;
  if (!params.ReadFrom(stream)) return 0;
  CRealRect bounds = rcEmpty;
  // strchr also finds the terminating zero of szCmd, hence the separate test for it.
  for (const HOSTPATH& e : given)
    if (e.cmd != '\0' && std::strchr(szCmd, e.cmd)) CheckMinMax(bounds, e.x, e.y);
  if (!(bounds.left <= bounds.right)) return 0;
  CEffect& effect = *params.m_pEffect;
  effect.SetBaseRect(bounds);
  const auto map = [&](CPathPoint p) { return CPathPoint{effect.GetX(p.x, p.y), effect.GetY(p.x, p.y)}; };
  const std::vector<CPolyline> exact = Drawn(original, map, true), drawn = Drawn(given, map, false);
  // One direction is not enough: if a piece were absent from one drawing, its remaining points
  // would still lie close to the other.
  return std::fmax(Farthest(exact, CSegmentGrid(drawn)), Farthest(drawn, CSegmentGrid(exact)));
}

int SegmentCount(const std::vector<HOSTPATH>& path) {
  int count = 0;
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    // The same test as in Drawn, so the count equals the number of polylines made there.
    count += s.kind == EPathSegment::Line || s.kind == EPathSegment::Curve ||
             (s.kind == EPathSegment::Close && (s.from.x != s.to.x || s.from.y != s.to.y));
    return true;
  });
  return count;
}

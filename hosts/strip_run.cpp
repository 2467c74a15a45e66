/*
 * Recognises rectangles in paths and gathers them into runs that can be painted as one linear
 * gradient. CStripRun::Add compares each new strip with the last one to keep the sweep's axis, its
 * direction and the bounds up to date. Within and Extend build their results by passing trimmed
 * strips through Add again, so these fields follow from the strips actually kept. Extend relies on
 * ContinuedBy having said yes for the same run. GradientStops turns a sweep into colour stops and
 * hands them to LeaveOutStraightStops to be thinned.
 */
#include "hosts/strip_run.h"

#include <algorithm>
#include <cmath>

#include "render/pathreader.h"

namespace {

// The biggest colour step between neighbouring strips that a gradient
// smooths over: two 8-bit levels, so that halfway between two strips'
// centres the smooth colour is within one level of either.
constexpr double dSmoothStep = 2.0 / 255;
// How far a left-out stop may lie from the line through the stops kept
// around it: a quarter of an 8-bit level.
constexpr double dStopTolerance = 0.25 / 255;

// The tolerance is relative for large a and absolute below 1: at 1000 the values may differ by
// 1e-6, at 0 by 1e-9.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

double Channel(const CGradientStop& s, int c) { return c == 0 ? s.red : c == 1 ? s.green : s.blue; }

// The greatest difference in one channel decides, so a jump in blue alone is enough to make a hard
// edge.
double LargestStep(const CStrip& a, const CStrip& b) {
  return std::max({std::fabs(a.red - b.red), std::fabs(a.green - b.green), std::fabs(a.blue - b.blue)});
}

CGradientStop Stop(double at, const CStrip& s) { return {at, s.red, s.green, s.blue}; }

// Leaves out every stop that lies, within the tolerance, on the line from
// the last stop kept to the stop after it, and keeps each such line within
// the tolerance of all the stops it replaces: the slopes it may take narrow
// as stops are left out. Stops at one position (a hard edge) all stay.
std::vector<CGradientStop> LeaveOutStraightStops(const std::vector<CGradientStop>& stops, int nDirection) {
  if (stops.size() < 3) return stops;
  std::vector<CGradientStop> kept{stops.front()};
  // For each channel, the slopes a line from the last kept stop may have and still pass within
  // tolerance of every stop left out since.
  double low[3], high[3];
  auto restart = [&] {
    for (int c = 0; c < 3; ++c) low[c] = -HUGE_VAL, high[c] = HUGE_VAL;
  };
  restart();
  for (size_t i = 1; i + 1 < stops.size(); ++i) {
    const CGradientStop& anchor = kept.back();
    const CGradientStop& here = stops[i];
    const CGradientStop& next = stops[i + 1];
    // Multiplying by the direction makes distances positive in sweep order, also when positions
    // fall.
    const double dHere = (here.at - anchor.at) * nDirection, dNext = (next.at - anchor.at) * nDirection;
    // Two stops at one position give dHere of 0 or dNext equal to dHere, so both sides of a hard
    // edge are kept.
    bool bLeaveOut = dHere > 0 && dNext > dHere;
    double newLow[3], newHigh[3];
    for (int c = 0; c < 3 && bLeaveOut; ++c) {
      const double rise = Channel(here, c) - Channel(anchor, c);
      // With red 0, 0.5 and 1 at 0, 10 and 20, the middle stop allows slopes from about 0.0499 to
      // 0.0501. The line to the next stop has slope 0.05, so the middle one can go.
      newLow[c] = std::max(low[c], (rise - dStopTolerance) / dHere);
      newHigh[c] = std::min(high[c], (rise + dStopTolerance) / dHere);
      const double slope = (Channel(next, c) - Channel(anchor, c)) / dNext;
      bLeaveOut = newLow[c] <= slope && slope <= newHigh[c];
    }
    if (bLeaveOut) {
      // The narrowed limits are taken over only once all three channels have agreed.
      std::copy(newLow, newLow + 3, low);
      std::copy(newHigh, newHigh + 3, high);
    } else {
      kept.push_back(here);
      // The stop just kept is the new anchor, and limits measured from the old one no longer
      // apply.
      restart();
    }
  }
  kept.push_back(stops.back());
  return kept;
}

}  // namespace

bool AsStrip(const std::vector<HOSTPATH>& path, CStrip& strip) {
  CPathPoint corners[5];
  size_t n = 0;
  bool bClosed = false;
  const bool bShape = ReadPath(path.data(), int(path.size()), [&](const CPathSegment& segment) {
    // Nothing may follow the close, not even another close.
    if (bClosed) return false;
    if (segment.kind == EPathSegment::Close && n > 0) {
      bClosed = true;
      return true;
    }
    const EPathSegment expected = n == 0 ? EPathSegment::Move : EPathSegment::Line;
    // Refuses curves, a second move and a sixth point; the check on n also keeps the write below
    // inside corners.
    if (segment.kind != expected || n == 5) return false;
    corners[n++] = segment.to;
    return true;
  });
  if (!bShape) return false;
  if (n < 4) return false;
  if (n == 5 && (corners[4].x != corners[0].x || corners[4].y != corners[0].y)) return false;
  for (size_t i = 0; i < 4; ++i) {
    const CPathPoint& a = corners[i];
    const CPathPoint& b = corners[(i + 1) % 4];
    const CPathPoint& c = corners[(i + 2) % 4];
    // Each edge runs along one axis and the next one along the other.
    const bool bVertical = a.x == b.x && b.y == c.y;
    const bool bHorizontal = a.y == b.y && b.x == c.x;
    if (!bVertical && !bHorizontal) return false;
    // Infinite coordinates equal themselves and would pass the edge tests, so they are refused
    // here.
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
  }
  // Corners 0 and 2 are opposite, whichever corner the path starts at and whichever way it turns:
  // (10,5), (10,0), (0,0), (0,5) gives 0 to 10 across and 0 to 5 up. The strip is written only
  // now, so a refused path leaves it untouched.
  strip.left = std::min(corners[0].x, corners[2].x);
  strip.right = std::max(corners[0].x, corners[2].x);
  strip.bottom = std::min(corners[0].y, corners[2].y);
  strip.top = std::max(corners[0].y, corners[2].y);
  return true;
}

void CStripRun::Add(const CStrip& strip) {
  if (m_Strips.empty()) {
    // One strip is a sweep along either axis.
    m_Sweep = ESweep::alongX;
    // Provisional: the second strip sets axis and direction freely, and from the third on they
    // must match.
    m_nDirection = 1;
    m_Bounds = strip;
  } else {
    const CStrip& last = m_Strips.back();
    const bool bSameRows = Near(strip.bottom, last.bottom) && Near(strip.top, last.top);
    const bool bSameColumns = Near(strip.left, last.left) && Near(strip.right, last.right);
    ESweep sweep = ESweep::none;
    int nDirection = 0;
    // After a strip from 0 to 10, one from 10 to 20 in the same rows sweeps along x with direction
    // 1, and one from -10 to 0 with direction -1.
    if (bSameRows && Near(strip.left, last.right)) sweep = ESweep::alongX, nDirection = 1;
    else if (bSameRows && Near(strip.right, last.left)) sweep = ESweep::alongX, nDirection = -1;
    else if (bSameColumns && Near(strip.bottom, last.top)) sweep = ESweep::alongY, nDirection = 1;
    else if (bSameColumns && Near(strip.top, last.bottom)) sweep = ESweep::alongY, nDirection = -1;
    const bool bFirstStep = m_Strips.size() == 1;
    // Once a run has stopped being a sweep, no later strip makes it one again; only Clear starts
    // over.
    if (!bFirstStep && (sweep != m_Sweep || nDirection != m_nDirection)) sweep = ESweep::none;
    m_Sweep = sweep;
    m_nDirection = nDirection;
    m_Bounds.left = std::min(m_Bounds.left, strip.left);
    m_Bounds.right = std::max(m_Bounds.right, strip.right);
    m_Bounds.bottom = std::min(m_Bounds.bottom, strip.bottom);
    m_Bounds.top = std::max(m_Bounds.top, strip.top);
  }
  m_Strips.push_back(strip);
}

// m_Bounds keeps its old value until the next Add replaces it, so Bounds means something only
// while the run holds strips.
void CStripRun::Clear() {
  m_Strips.clear();
  m_Sweep = ESweep::none;
  m_nDirection = 0;
}

std::vector<CGradientStop> CStripRun::GradientStops() const {
  if (m_Sweep == ESweep::none || m_Strips.empty()) return {};
  const bool bAlongX = m_Sweep == ESweep::alongX;
  auto start = [&](const CStrip& s) {
    return bAlongX ? (m_nDirection > 0 ? s.left : s.right) : (m_nDirection > 0 ? s.bottom : s.top);
  };
  auto end = [&](const CStrip& s) {
    return bAlongX ? (m_nDirection > 0 ? s.right : s.left) : (m_nDirection > 0 ? s.top : s.bottom);
  };
  // Stops at the two outer edges carry the colours of the end strips, so the gradient spans the
  // whole sweep and not just centre to centre.
  std::vector<CGradientStop> stops{Stop(start(m_Strips.front()), m_Strips.front())};
  for (size_t k = 0; k < m_Strips.size(); ++k) {
    const CStrip& s = m_Strips[k];
    stops.push_back(Stop((start(s) + end(s)) / 2, s));
    // Strips 0 to 10 with red 0 and 10 to 20 with red 0.5 give stops at 0, 5, 10, 10, 15 and 20.
    // Thinning then drops 5 and 15, leaving the jump at 10.
    if (k + 1 < m_Strips.size() && LargestStep(s, m_Strips[k + 1]) > dSmoothStep) {
      stops.push_back(Stop(end(s), s));
      stops.push_back(Stop(end(s), m_Strips[k + 1]));
    }
  }
  stops.push_back(Stop(end(m_Strips.back()), m_Strips.back()));
  return LeaveOutStraightStops(stops, m_nDirection);
}

CStripRun CStripRun::Within(const CStrip& box) const {
  CStripRun cut;
  for (CStrip s : m_Strips) {
    s.left = std::max(s.left, box.left);
    s.right = std::min(s.right, box.right);
    s.bottom = std::max(s.bottom, box.bottom);
    s.top = std::min(s.top, box.top);
    // Strips that only touch the box, or have no area, are dropped. A run cut down to one strip
    // counts as a sweep along x, whatever its axis was.
    if (s.left < s.right && s.bottom < s.top) cut.Add(s);
  }
  return cut;
}

bool CStripRun::ContinuedBy(const CStripRun& next) const {
  if (m_Sweep == ESweep::none || next.m_Sweep != m_Sweep || next.m_nDirection != m_nDirection || Empty() ||
      next.Empty())
    return false;
  const CStrip& last = m_Strips.back();
  const CStrip& first = next.m_Strips.front();
  if (m_Sweep == ESweep::alongX) {
    if (!Near(first.bottom, last.bottom) || !Near(first.top, last.top)) return false;
    // With a last strip from 90 to 110, a next run starting at 100 carries on, while one starting
    // at 90 or at 120 does not.
    return m_nDirection > 0 ? first.left > last.left && (first.left <= last.right || Near(first.left, last.right))
                            : first.right < last.right && (first.right >= last.left || Near(first.right, last.left));
  }
  if (!Near(first.left, last.left) || !Near(first.right, last.right)) return false;
  return m_nDirection > 0 ? first.bottom > last.bottom && (first.bottom <= last.top || Near(first.bottom, last.top))
                          : first.top < last.top && (first.top >= last.bottom || Near(first.top, last.bottom));
}

void CStripRun::Extend(const CStripRun& next) {
  // Next must hold at least one strip, which ContinuedBy makes sure of.
  const CStrip& first = next.m_Strips.front();
  const bool bAlongX = m_Sweep == ESweep::alongX;
  // Axis and direction are copied first because Clear resets them and Add works them out anew.
  const int nDirection = m_nDirection;
  const std::vector<CStrip> strips = std::move(m_Strips);
  Clear();
  for (CStrip s : strips) {
    // Cutting a last strip of 90 to 110 back to a next start of 100 makes the two meet edge to
    // edge, which Add needs to go on seeing one sweep.
    if (bAlongX && nDirection > 0) s.right = std::min(s.right, first.left);
    else if (bAlongX) s.left = std::max(s.left, first.right);
    else if (nDirection > 0) s.top = std::min(s.top, first.bottom);
    else s.bottom = std::max(s.bottom, first.top);
    if (s.left < s.right && s.bottom < s.top) Add(s);
  }
  for (const CStrip& s : next.m_Strips) Add(s);
}

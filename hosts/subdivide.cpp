/*
 * Cuts the lines and curves of a host path into pieces no longer than a limit, as far as the cap
 * on pieces per segment allows. Split walks the path through ReadPath and hands each segment to a
 * CSplitter, which appends the pieces to its vector or, without one, just tracks the longest.
 * Making and measuring share this walk, so the measure matches the path made. The bound on the
 * number of pieces splits nothing and works from summed lengths.
 */
#include "hosts/subdivide.h"

#include <cassert>
#include <cmath>

#include "hosts/host_record.h"
#include "render/pathreader.h"

namespace {

CPathPoint Mid(CPathPoint a, CPathPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double Distance(CPathPoint a, CPathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Splits segments into pieces, writing them to an output path or, without
// one, only measuring them.
class CSplitter {
public:
  CSplitter(std::vector<HOSTPATH>* pOut, double maxLength) : m_pOut(pOut), m_dMax(maxLength) {}

  double Longest() const { return m_dLongest; }

  void Emit(char cmd, CPathPoint p) {
    if (m_pOut) m_pOut->push_back(MakeElement(cmd, p.x, p.y));
  }

  void Pass(const HOSTPATH& element) {
    if (m_pOut) m_pOut->push_back(element);
  }

  // Equal pieces; the last ends exactly on the end point. A length a
  // rounding error above a whole number of pieces needs no extra piece.
  void Line(CPathPoint from, CPathPoint to) {
    const double length = Distance(from, to);
    const double pieces = std::ceil(length / m_dMax * (1 - 1e-12));
    // The cap comes before the cast, since a huge quotient would not fit an int. A zero or NaN
    // length fails the comparison and gives one piece. Length 10 with limit 4 gives 2.5, so 3
    // pieces.
    const int n = pieces > 1 ? int(std::fmin(pieces, nMaxPiecesPerSegment)) : 1;
    m_dLongest = std::fmax(m_dLongest, length / n);
    for (int k = 1; k < n; ++k)
      Emit('l', {from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n});
    Emit('l', to);
  }

  void Curve(CPathPoint p0, CPathPoint p1, CPathPoint p2, CPathPoint p3, int depth = 0) {
    const double polygon = Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3);
    // A length that is not finite cannot be split into finite pieces.
    if (!(polygon > m_dMax) || (1 << depth) >= nMaxPiecesPerSegment) {
      // Depth 12 also ends here, as 1 << 12 is 4096, so the polygon may still exceed the limit.
      m_dLongest = std::fmax(m_dLongest, polygon);
      Emit('1', p1);
      Emit('2', p2);
      Emit('c', p3);
      return;
    }
    // Halves the curve at its middle parameter; both halves share m, so no gap opens. Control
    // points at 0, 3, 6, 9 on a line give m = 4.5 and two polygons of 4.5.
    const CPathPoint a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const CPathPoint d = Mid(a, b), e = Mid(b, c);
    const CPathPoint m = Mid(d, e);
    Curve(p0, a, d, m, depth + 1);
    Curve(m, e, c, p3, depth + 1);
  }

private:
  std::vector<HOSTPATH>* m_pOut;  // null: measure only
  double m_dMax;
  double m_dLongest = 0;
};

void Split(const std::vector<HOSTPATH>& path, CSplitter& split) {
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    switch (s.kind) {
      case EPathSegment::Move:
        split.Emit('m', s.to);
        break;
      case EPathSegment::Line:
        split.Line(s.from, s.to);
        break;
      case EPathSegment::Curve:
        split.Curve(s.from, s.c1, s.c2, s.to);
        break;
      case EPathSegment::Close:
        // Line emits at least one element even for no length, so an already closed subpath must
        // skip it.
        if (s.from.x != s.to.x || s.from.y != s.to.y) split.Line(s.from, s.to);
        split.Emit('h', s.to);
        break;
      case EPathSegment::Unknown:
        split.Pass(*s.pElement);
        break;
    }
    return true;
  });
}

}  // namespace

std::vector<HOSTPATH> SubdividePath(const std::vector<HOSTPATH>& path, double maxLength) {
  assert(maxLength > 0);
  std::vector<HOSTPATH> out;
  CSplitter split(&out, maxLength);
  Split(path, split);
  return out;
}

double LongestSubdividedPiece(const std::vector<HOSTPATH>& path, double maxLength) {
  assert(maxLength > 0);
  CSplitter measure(nullptr, maxLength);
  Split(path, measure);
  return measure.Longest();
}

double SubdividedPiecesAtMost(const std::vector<HOSTPATH>& outlines, double maxLength) {
  double length = 0;
  const auto distance = [](CPathPoint a, CPathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); };
  ReadPath(outlines.data(), int(outlines.size()), [&](const CPathSegment& s) {
    switch (s.kind) {
      case EPathSegment::Line:
      case EPathSegment::Close: length += distance(s.from, s.to); break;
      case EPathSegment::Curve: length += distance(s.from, s.c1) + distance(s.c1, s.c2) + distance(s.c2, s.to); break;
      case EPathSegment::Move:
      case EPathSegment::Unknown: break;
    }
    return true;
  });
  // The second term covers rounding up and segments of no length. A move and a line of 10 with
  // limit 4 give 2 * 2.5 + 2 * 2 = 9, for 3 pieces.
  return 2 * (length / maxLength) + 2 * double(outlines.size());
}

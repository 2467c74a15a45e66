#include "hosts/subdivide.h"

#include <cassert>
#include <cmath>

#include "hosts/host_record.h"

namespace {

struct CPoint {
  double x, y;
};

CPoint Mid(CPoint a, CPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double Distance(CPoint a, CPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

class CSplitter {
public:
  CSplitter(std::vector<HOSTPATH>& out, double maxLength) : m_Out(out), m_dMax(maxLength) {}

  void Emit(char cmd, CPoint p) {
    m_Out.push_back(MakeElement(cmd, p.x, p.y));
  }

  // Equal pieces; the last ends exactly on the end point. A length a
  // rounding error above a whole number of pieces needs no extra piece.
  void Line(CPoint from, CPoint to) {
    const double pieces = std::ceil(Distance(from, to) / m_dMax * (1 - 1e-12));
    const int n = pieces > 1 ? int(std::fmin(pieces, nMaxPiecesPerSegment)) : 1;
    for (int k = 1; k < n; ++k)
      Emit('l', {from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n});
    Emit('l', to);
  }

  void Curve(CPoint p0, CPoint p1, CPoint p2, CPoint p3, int depth = 0) {
    const double polygon = Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3);
    // A length that is not finite cannot be split into finite pieces.
    if (!(polygon > m_dMax) || (1 << depth) >= nMaxPiecesPerSegment) {
      Emit('1', p1);
      Emit('2', p2);
      Emit('c', p3);
      return;
    }
    const CPoint a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const CPoint d = Mid(a, b), e = Mid(b, c);
    const CPoint m = Mid(d, e);
    Curve(p0, a, d, m, depth + 1);
    Curve(m, e, c, p3, depth + 1);
  }

private:
  std::vector<HOSTPATH>& m_Out;
  double m_dMax;
};

}  // namespace

std::vector<HOSTPATH> SubdividePath(const std::vector<HOSTPATH>& path, double maxLength) {
  assert(maxLength > 0);
  std::vector<HOSTPATH> out;
  CSplitter split(out, maxLength);
  CPoint current{0, 0}, start{0, 0};
  // A curve end without control points of its own reuses the latest ones;
  // before any, it runs straight.
  CPoint control1{0, 0}, control2{0, 0};
  bool bControls = false;
  for (const HOSTPATH& e : path) {
    const CPoint p{e.x, e.y};
    switch (e.cmd) {
      case 'm':
        out.push_back(e);
        current = start = p;
        break;
      case 'l':
        split.Line(current, p);
        current = p;
        break;
      case '1':
        control1 = p;
        bControls = true;
        break;
      case '2':
        control2 = p;
        bControls = true;
        break;
      case 'c':
        if (bControls)
          split.Curve(current, control1, control2, p);
        else
          split.Curve(current, current, p, p);
        current = p;
        break;
      case 'h':
        if (current.x != start.x || current.y != start.y) split.Line(current, start);
        out.push_back(e);
        current = start;
        break;
      default:
        out.push_back(e);
        break;
    }
  }
  return out;
}

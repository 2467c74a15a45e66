#include "hosts/page_clip.h"

#include <algorithm>
#include <cmath>

#include "hosts/host_record.h"
#include "render/pathreader.h"

namespace {

// A curve piece smaller than this across is taken as its chord: the error
// stays within it, at the box's edge, outside what the page shows.
constexpr double dSmallestPiece = 1.0 / 64;
constexpr int nMaxHalvings = 80;

// One side of the box: the points whose coordinate on the axis lies on the
// kept side of the bound.
struct CHalfPlane {
  bool bAlongX;    // the bound is on x (else on y)
  bool bKeepBelow; // keep coordinates at most the bound (else at least)
  double bound;

  double Of(const CPathPoint& p) const { return bAlongX ? p.x : p.y; }
  bool Inside(const CPathPoint& p) const { return bKeepBelow ? Of(p) <= bound : Of(p) >= bound; }
  CPathPoint Pressed(CPathPoint p) const {
    if (!Inside(p)) (bAlongX ? p.x : p.y) = bound;
    return p;
  }
};

class CHalfPlaneCutter {
public:
  explicit CHalfPlaneCutter(const CHalfPlane& side) : m_Side(side) {}

  std::vector<HOSTPATH> Cut(const std::vector<HOSTPATH>& path) {
    ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
      switch (s.kind) {
        case EPathSegment::Move: Emit('m', m_Side.Pressed(s.to)); break;
        case EPathSegment::Line: Line(s.from, s.to); break;
        case EPathSegment::Curve: Curve(s.from, s.c1, s.c2, s.to, 0); break;
        case EPathSegment::Close:
          Line(s.from, s.to);
          Emit('h', m_Side.Pressed(s.to));
          break;
        case EPathSegment::Unknown: break;
      }
      return true;
    });
    return std::move(m_Out);
  }

private:
  void Emit(char cmd, const CPathPoint& p) { m_Out.push_back(MakeElement(cmd, p.x, p.y)); }

  // A line's points outside go onto the bound: split where it crosses.
  void Line(const CPathPoint& a, const CPathPoint& b) {
    if (m_Side.Inside(a) != m_Side.Inside(b)) {
      // In extended precision: the ends may lie a thousand million million
      // units apart, and the crossing must still land within a pixel.
      using real = long double;
      const real t = (real(m_Side.bound) - m_Side.Of(a)) / (real(m_Side.Of(b)) - m_Side.Of(a));
      CPathPoint cross{double(a.x + t * (real(b.x) - a.x)), double(a.y + t * (real(b.y) - a.y))};
      (m_Side.bAlongX ? cross.x : cross.y) = m_Side.bound;
      Emit('l', cross);
    }
    Emit('l', m_Side.Pressed(b));
  }

  // A curve wholly on one side keeps its shape inside or lies flat on the
  // bound outside; one that straddles is halved by de Casteljau.
  void Curve(const CPathPoint& p0, const CPathPoint& p1, const CPathPoint& p2, const CPathPoint& p3, int depth) {
    const bool in[4] = {m_Side.Inside(p0), m_Side.Inside(p1), m_Side.Inside(p2), m_Side.Inside(p3)};
    if (in[0] == in[1] && in[1] == in[2] && in[2] == in[3]) {
      Emit('1', m_Side.Pressed(p1));
      Emit('2', m_Side.Pressed(p2));
      Emit('c', m_Side.Pressed(p3));
      return;
    }
    const double size = std::max({std::fabs(p0.x - p3.x), std::fabs(p0.y - p3.y), std::fabs(p1.x - p0.x),
                                  std::fabs(p1.y - p0.y), std::fabs(p2.x - p3.x), std::fabs(p2.y - p3.y)});
    if (size < dSmallestPiece || depth >= nMaxHalvings) {
      Line(p0, p3);
      return;
    }
    auto mid = [](const CPathPoint& a, const CPathPoint& b) { return CPathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const CPathPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
    const CPathPoint d = mid(a, b), e = mid(b, c), m = mid(d, e);
    Curve(p0, a, d, m, depth + 1);
    Curve(m, e, c, p3, depth + 1);
  }

  CHalfPlane m_Side;
  std::vector<HOSTPATH> m_Out;
};

}  // namespace

bool LiesWithin(const std::vector<HOSTPATH>& path, const CRealRect& box) {
  for (const HOSTPATH& e : path)
    if (!CRealPoint(e.x, e.y).IsInRect(box)) return false;
  return true;
}

// Pressing onto each side in turn presses onto the box: every step keeps
// what lies inside its side, and the box is inside all four.
std::vector<HOSTPATH> ClipToBox(const std::vector<HOSTPATH>& path, const CRealRect& box) {
  std::vector<HOSTPATH> cut = path;
  for (const CHalfPlane& side : {CHalfPlane{true, false, box.left}, CHalfPlane{true, true, box.right},
                                 CHalfPlane{false, false, box.bottom}, CHalfPlane{false, true, box.top}})
    cut = CHalfPlaneCutter(side).Cut(cut);
  return cut;
}

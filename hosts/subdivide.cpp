#include "hosts/subdivide.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "base/realrect.h"
#include "effects/effect.h"
#include "hosts/host_record.h"
#include "input/param.h"
#include "render/pathreader.h"
#include "render/twist.h"

namespace {

CPathPoint Mid(CPathPoint a, CPathPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double Distance(CPathPoint a, CPathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }
CPathPoint Along(CPathPoint a, CPathPoint b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

CPathPoint Bezier(const CPathPoint q[4], double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  return {a * q[0].x + b * q[1].x + c * q[2].x + d * q[3].x, a * q[0].y + b * q[1].y + c * q[2].y + d * q[3].y};
}

// How far p lies from the segment from a to b.
double DistanceToSegment(CPathPoint p, CPathPoint a, CPathPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::fmin(1, std::fmax(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2)) : 0;
  return Distance(p, {a.x + dx * t, a.y + dy * t});
}

// The command's bend of a point: the string's effect, read by the
// command's own reader, with the base rectangle it measures on the path it
// is given. The command then shifts the path to the current point, which
// moves the bent picture and changes nothing of its shape.
class CBend {
public:
  explicit CBend(const std::string& parameters) {
    // The command reads its operand as a C string.
    CTokenParamStream stream(std::string(parameters.c_str()));
    m_bRead = m_Params.ReadFrom(stream);
  }

  // False when the string is rejected or the path has no counted point:
  // the command then bends nothing.
  bool FitTo(const std::vector<HOSTPATH>& path) {
    if (!m_bRead) return false;
    CRealRect bounds = rcEmpty;
    for (const HOSTPATH& e : path)
      if (e.cmd != '\0' && std::strchr(szCmd, e.cmd)) CheckMinMax(bounds, e.x, e.y);
    if (!(bounds.left <= bounds.right)) return false;
    m_Params.m_pEffect->SetBaseRect(bounds);
    return true;
  }

  CPathPoint At(CPathPoint p) const { return {m_Params.m_pEffect->GetX(p.x, p.y), m_Params.m_pEffect->GetY(p.x, p.y)}; }

private:
  CFontFXParams m_Params;
  bool m_bRead = false;
};

// Splits segments into pieces, writing them to an output path or, without
// one, only measuring them.
class CSplitter {
public:
  CSplitter(std::vector<HOSTPATH>* pOut, double maxPieces) : m_pOut(pOut), m_dMaxPieces(maxPieces) {}
  virtual ~CSplitter() = default;

  virtual void Line(CPathPoint from, CPathPoint to) = 0;
  virtual void Curve(CPathPoint p0, CPathPoint p1, CPathPoint p2, CPathPoint p3) = 0;
  // The edge a close draws back to its subpath's start, before the close.
  virtual void ClosingEdge(CPathPoint from, CPathPoint to) { Line(from, to); }

  double Capped() const { return m_dCapped; }
  bool TooMany() const { return m_bTooMany; }

  void Emit(char cmd, CPathPoint p) { Pass(MakeElement(cmd, p.x, p.y)); }

  void Pass(const HOSTPATH& element) {
    if (m_dMaxPieces > 0 && double(++m_nPieces) > m_dMaxPieces) m_bTooMany = true;
    if (m_pOut && !m_bTooMany) m_pOut->push_back(element);
  }

protected:
  void NoteCapped(double value) { m_dCapped = std::fmax(m_dCapped, value); }

private:
  std::vector<HOSTPATH>* m_pOut;  // null: measure only
  double m_dMaxPieces;            // 0: no bound
  long long m_nPieces = 0;
  bool m_bTooMany = false;
  double m_dCapped = 0;
};

class CUniformSplitter : public CSplitter {
public:
  CUniformSplitter(std::vector<HOSTPATH>* pOut, double maxLength, double maxPieces)
      : CSplitter(pOut, maxPieces), m_dMax(maxLength) {}

  // Equal pieces; the last ends exactly on the end point. A length a
  // rounding error above a whole number of pieces needs no extra piece.
  void Line(CPathPoint from, CPathPoint to) override {
    const double length = Distance(from, to);
    const double pieces = std::ceil(length / m_dMax * (1 - 1e-12));
    const int n = pieces > 1 ? int(std::fmin(pieces, nMaxPiecesPerSegment)) : 1;
    if (pieces > nMaxPiecesPerSegment) NoteCapped(length / n);
    for (int k = 1; k < n; ++k) Emit('l', Along(from, to, double(k) / n));
    Emit('l', to);
  }

  void Curve(CPathPoint p0, CPathPoint p1, CPathPoint p2, CPathPoint p3) override { Piece(p0, p1, p2, p3, 0); }

private:
  void Piece(CPathPoint p0, CPathPoint p1, CPathPoint p2, CPathPoint p3, int depth) {
    const double polygon = Distance(p0, p1) + Distance(p1, p2) + Distance(p2, p3);
    // A length that is not finite cannot be split into finite pieces.
    if (!(polygon > m_dMax) || (1 << depth) >= nMaxPiecesPerSegment || TooMany()) {
      if (polygon > m_dMax && std::isfinite(polygon)) NoteCapped(polygon);
      Emit('1', p1);
      Emit('2', p2);
      Emit('c', p3);
      return;
    }
    const CPathPoint a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const CPathPoint d = Mid(a, b), e = Mid(b, c);
    const CPathPoint m = Mid(d, e);
    Piece(p0, a, d, m, depth + 1);
    Piece(m, e, c, p3, depth + 1);
  }

  double m_dMax;
};

// Splits a piece until the command's drawing of it, a line between its
// bent ends or a curve through its bent control points, keeps within the
// flatness of the bend of every point of it. The distance is taken at
// nSamples - 1 points inside the piece: between them an effect's kink can
// lie, which the nearest of them sees at about 1 - 1/nSamples of its
// distance, so a piece keeps within that much of the flatness. A piece is
// split at the sample that strays farthest: the middle of an even bend,
// and next to a kink (a chevron's turn), which then lies a sixteenth of the
// way into its piece at most, so that a few splits reach it where halving
// would take one each time the distance halves.
class CAdaptiveSplitter : public CSplitter {
public:
  CAdaptiveSplitter(std::vector<HOSTPATH>* pOut, const CBend& bend, double flatness, double maxPieces)
      : CSplitter(pOut, maxPieces), m_Bend(bend), m_dFlatness(flatness) {}

  void Line(CPathPoint from, CPathPoint to) override {
    LinePiece(from, to, 0, 1, m_Bend.At(from), m_Bend.At(to), 0);
  }

  void Curve(CPathPoint p0, CPathPoint p1, CPathPoint p2, CPathPoint p3) override {
    CurvePiece({p0, p1, p2, p3}, 0);
  }

  // The close draws the last piece itself, so an edge the bend leaves
  // straight gains no element.
  void ClosingEdge(CPathPoint from, CPathPoint to) override {
    m_bClosing = true;
    Line(from, to);
    m_bClosing = false;
  }

private:
  static constexpr int nSamples = 16;

  // The piece of the line from `from` to `to` between fractions a and b,
  // whose ends bend to ea and eb.
  void LinePiece(CPathPoint from, CPathPoint to, double a, double b, CPathPoint ea, CPathPoint eb, int depth) {
    double stray = 0;
    int worst = nSamples / 2;
    for (int k = 1; k < nSamples; ++k) {
      const double d = DistanceToSegment(m_Bend.At(Along(from, to, a + (b - a) * k / nSamples)), ea, eb);
      if (d > stray) stray = d, worst = k;
    }
    if (Done(stray, eb, depth)) {
      if (b < 1) Emit('l', Along(from, to, b));
      else if (!m_bClosing) Emit('l', to);
      return;
    }
    const double m = a + (b - a) * worst / nSamples;
    const CPathPoint em = m_Bend.At(Along(from, to, m));
    LinePiece(from, to, a, m, ea, em, depth + 1);
    LinePiece(from, to, m, b, em, eb, depth + 1);
  }

  struct CCubic {
    CPathPoint q[4];
  };

  void CurvePiece(const CCubic& c, int depth) {
    const CPathPoint drawn[4] = {m_Bend.At(c.q[0]), m_Bend.At(c.q[1]), m_Bend.At(c.q[2]), m_Bend.At(c.q[3])};
    double stray = 0;
    int worst = nSamples / 2;
    for (int k = 1; k < nSamples; ++k) {
      const double t = double(k) / nSamples;
      const double d = Distance(m_Bend.At(Bezier(c.q, t)), Bezier(drawn, t));
      if (d > stray) stray = d, worst = k;
    }
    if (Done(stray, drawn[3], depth)) {
      Emit('1', c.q[1]);
      Emit('2', c.q[2]);
      Emit('c', c.q[3]);
      return;
    }
    // de Casteljau at the farthest sample.
    const double t = double(worst) / nSamples;
    const CPathPoint a = Along(c.q[0], c.q[1], t), b = Along(c.q[1], c.q[2], t), d = Along(c.q[2], c.q[3], t);
    const CPathPoint e = Along(a, b, t), f = Along(b, d, t);
    const CPathPoint m = Along(e, f, t);
    CurvePiece({c.q[0], a, e, m}, depth + 1);
    CurvePiece({m, f, d, c.q[3]}, depth + 1);
  }

  // A distance that is not finite comes of a bent point that is not, which
  // no split mends: the command refuses to draw it. Nor does one mend the
  // rounding of bent points far from the origin (a box of 1e15), which is
  // no bend: a distance within some 45 units in the last place of the
  // piece's bent end counts as none.
  bool Done(double stray, CPathPoint end, int depth) {
    const double rounding = 1e-14 * std::fmax(std::fabs(end.x), std::fabs(end.y));
    if (!std::isfinite(stray) || stray <= std::fmax(m_dFlatness * (1 - 1.0 / nSamples), rounding) || TooMany()) return true;
    if ((1 << depth) < nMaxPiecesPerSegment) return false;
    NoteCapped(stray);
    return true;
  }

  const CBend& m_Bend;
  double m_dFlatness;
  bool m_bClosing = false;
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
        if (s.from.x != s.to.x || s.from.y != s.to.y) split.ClosingEdge(s.from, s.to);
        split.Emit('h', s.to);
        break;
      case EPathSegment::Unknown:
        split.Pass(*s.pElement);
        break;
    }
    return !split.TooMany();
  });
}

CSplitPath Unsplit(const std::vector<HOSTPATH>& path) {
  CSplitPath out;
  out.path = path;
  return out;
}

CSplitPath Finished(std::vector<HOSTPATH>&& path, const CSplitter& split) {
  CSplitPath out;
  out.path = std::move(path);
  out.bTooMany = split.TooMany();
  out.dCapped = split.Capped();
  return out;
}

// The bend is fitted to the bounds of the path the command gets, which
// splitting a curve can narrow (its pieces' control points lie closer to
// it): the split is made once more on the bounds of the first.
CSplitPath FollowBend(const std::vector<HOSTPATH>& path, double flatness, const std::string& parameters,
                      double maxPieces) {
  CBend bend(parameters);
  if (!bend.FitTo(path)) return Unsplit(path);
  std::vector<HOSTPATH> first;
  CAdaptiveSplitter split(&first, bend, flatness, maxPieces);
  Split(path, split);
  if (split.TooMany() || !bend.FitTo(first)) return Finished(std::move(first), split);
  std::vector<HOSTPATH> second;
  CAdaptiveSplitter again(&second, bend, flatness, maxPieces);
  Split(path, again);
  return Finished(std::move(second), again);
}

}  // namespace

CSplitPath SplitPath(const std::vector<HOSTPATH>& path, const CSubdivision& how, const std::string& parameters,
                     double maxPieces) {
  switch (how.mode) {
    case ESubdivision::uniform: {
      assert(how.dValue > 0);
      std::vector<HOSTPATH> out;
      CUniformSplitter split(&out, how.dValue, maxPieces);
      Split(path, split);
      return Finished(std::move(out), split);
    }
    case ESubdivision::adaptive:
      assert(how.dValue > 0);
      return FollowBend(path, how.dValue, parameters, maxPieces);
    case ESubdivision::none:
      break;
  }
  return Unsplit(path);
}

std::vector<HOSTPATH> SubdividePath(const std::vector<HOSTPATH>& path, double maxLength) {
  return SplitPath(path, {ESubdivision::uniform, maxLength}, "").path;
}

double LongestSubdividedPiece(const std::vector<HOSTPATH>& path, double maxLength) {
  assert(maxLength > 0);
  CUniformSplitter measure(nullptr, maxLength, 0);
  Split(path, measure);
  return measure.Capped();
}

double SubdividedPiecesAtMost(const std::vector<HOSTPATH>& outlines, double maxLength) {
  double length = 0;
  ReadPath(outlines.data(), int(outlines.size()), [&](const CPathSegment& s) {
    switch (s.kind) {
      case EPathSegment::Line:
      case EPathSegment::Close: length += Distance(s.from, s.to); break;
      case EPathSegment::Curve: length += Distance(s.from, s.c1) + Distance(s.c1, s.c2) + Distance(s.c2, s.to); break;
      case EPathSegment::Move:
      case EPathSegment::Unknown: break;
    }
    return true;
  });
  return 2 * (length / maxLength) + 2 * double(outlines.size());
}

#ifndef PATHTEST_EFFECTS_EFFECT_H
#define PATHTEST_EFFECTS_EFFECT_H

// An envelope effect maps a point of the source path to where it lands in a
// box of the effect's size hanging from the base rectangle's top-left corner.

#include "base/realrect.h"
#include "effects/lanes.h"

class CEffect {
public:
  CEffect();
  virtual ~CEffect();
  // Reads the effect's own parameters from the parameter token.
  virtual bool ReadFrom(char* token);
  virtual double GetX(double x, double y);
  virtual double GetY(double x, double y);

  double Width() const { return m_dWidth; }
  double Height() const { return m_dHeight; }
  void SetSize(double width, double height);
  void SetBaseRect(const CRealRect& rect);

  CRealRect m_rcBase;
  double m_dWidth;
  double m_dHeight;
};

// The identity effect, for every name the factory does not know.
class CDefaultEffect : public CEffect {
public:
  CDefaultEffect();
  ~CDefaultEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  // The mapping of every point, made once per path; GetX and GetY use it too.
  class CMapping {
  public:
    explicit CMapping(const CDefaultEffect&) {}
    template <class T>
    T X(T x, T) const {
      return x;
    }
    template <class T>
    T Y(T, T y) const {
      return y;
    }
  };
};

// What the effects' mappings of one path share, worked out once from the base
// rectangle and the box: a point's column, 0 at the base rectangle's left
// edge and 1 at its right edge, its height in the column, 0 at the bottom
// and 1 at the top, and the horizontal stretch to the box width shared by
// most effects. A base rectangle without width puts every column at the left
// edge; one without height puts every point at the top, where the path hangs.
class CEffectFrame {
public:
  explicit CEffectFrame(const CEffect& effect)
      : m_dLeft(effect.m_rcBase.left),
        m_dBottom(effect.m_rcBase.bottom),
        m_dWidthBase(effect.m_rcBase.Width()),
        m_dHeightBase(effect.m_rcBase.Height()),
        m_dWidth(effect.m_dWidth) {}

  // A path whose counted points lie on one vertical or one horizontal line
  // has a base rectangle without width or height; these give such a path
  // finite points instead of dividing by zero.
  template <class T>
  T Column(T x) const {
    return m_dWidthBase == 0 ? Splat<T>(0) : (x - m_dLeft) / m_dWidthBase;
  }
  template <class T>
  T HeightIn(T y) const {
    return m_dHeightBase == 0 ? Splat<T>(1) : (y - m_dBottom) / m_dHeightBase;
  }
  template <class T>
  T Stretch(T x) const {
    return m_dWidthBase == 0 ? Splat<T>(m_dLeft) : m_dLeft + (x - m_dLeft) * m_dWidth / m_dWidthBase;
  }

  double m_dLeft;

private:
  double m_dBottom;
  double m_dWidthBase;
  double m_dHeightBase;
  double m_dWidth;
};

// One column (or row) of a bent box: the length it keeps of the box's height
// (or width), and how far its start is lifted; T is double or lanes of them.
template <class T>
struct CSpan {
  T dKept;
  T dLift;
};

// Where a point a fraction f along its span lands, the span starting at
// dStart before its lift. Every effect's coordinate has this form, summed in
// this order; a span without lift has dLift -0, which leaves every sum as it
// is.
template <class T>
T OnSpan(double dStart, CSpan<T> span, T f) {
  return dStart + span.dKept * f + span.dLift;
}

// A profile that rises to a turn at dPeak of the width and falls back after
// it: rising(u) short of the turn, where it reaches dTop, falling(u) past it.
// A turn at the left edge leaves only the falling side and one at the right
// edge only the rising side, so neither side divides by zero.
template <class T, class TRising, class TFalling>
T RiseAndFall(T u, double dPeak, double dTop, TRising rising, TFalling falling) {
  if (dPeak != 0) {
    const T r = rising(u);
    const auto past = r > dTop;
    if (dPeak == 1 || None(past)) return r;
    return Select(past, falling(u), r);
  }
  return falling(u);
}

// The mapping of an effect given as column profiles: x is stretched to the box
// width, and a point's column, from TProfile::At(u), places its y. TProfile
// holds the effect's constants for one path and m_dBottom, the box's bottom
// before any lift.
template <class TProfile>
class CColumnMapping {
public:
  template <class TEffect>
  explicit CColumnMapping(const TEffect& effect) : m_Frame(effect), m_Profile(effect) {}

  template <class T>
  T X(T x, T) const {
    return m_Frame.Stretch(x);
  }
  template <class T>
  T Y(T x, T y) const {
    return OnSpan(m_Profile.m_dBottom, m_Profile.At(m_Frame.Column(x)), m_Frame.HeightIn(y));
  }

private:
  CEffectFrame m_Frame;
  TProfile m_Profile;
};

#endif

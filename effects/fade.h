#ifndef PATHTEST_EFFECTS_FADE_H
#define PATHTEST_EFFECTS_FADE_H

#include "effects/effect.h"

// A fade's span at position t along the fade (0 where it is shortest, 1
// where it is whole, turned round for the up variants): it keeps
// s = p + (1 - p) t of the length and is moved in by half of what it loses,
// so that every span stays centred. One formula for both fades, for rows of
// the box width and for columns of its height.
class CFadeProfile {
public:
  CFadeProfile(double dScale, bool bUp, double dLength)
      : m_dScale(dScale), m_dRest(1 - dScale), m_dLength(dLength), m_dLost(dLength * (1 - dScale)), m_bUp(bUp) {}
  template <class T>
  CSpan<T> At(T f) const {
    const T t = m_bUp ? 1 - f : f;
    return {(m_dScale + m_dRest * t) * m_dLength, m_dLost * (1 - t) / 2};
  }

private:
  double m_dScale;
  double m_dRest;
  double m_dLength;
  double m_dLost;
  bool m_bUp;
};

// Narrows every row linearly from bottom to top around the box's vertical
// middle line; the narrow edge, of m_dScale of the box width, is the top (up)
// or the bottom (down).
class CFadeVertEffect : public CEffect {
public:
  explicit CFadeVertEffect(bool bUp);
  ~CFadeVertEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  double m_dScale;
  bool m_bUp;

  // GetX and GetY, made once per path: the row at height v is a fade's span
  // of the box width; y is only fitted into the box's height.
  class CMapping {
  public:
    explicit CMapping(const CFadeVertEffect& effect)
        : m_Frame(effect),
          m_Rows(effect.m_dScale, effect.m_bUp, effect.m_dWidth),
          m_dBottom(effect.m_rcBase.top - effect.m_dHeight),
          m_dHeight(effect.m_dHeight) {}
    template <class T>
    T X(T x, T y) const {
      return OnSpan(m_Frame.m_dLeft, m_Rows.At(m_Frame.HeightIn(y)), m_Frame.Column(x));
    }
    template <class T>
    T Y(T, T y) const {
      return OnSpan(m_dBottom, CSpan<T>{Splat<T>(m_dHeight), Splat<T>(-0.0)}, m_Frame.HeightIn(y));
    }

  private:
    CEffectFrame m_Frame;
    CFadeProfile m_Rows;
    double m_dBottom;
    double m_dHeight;
  };
};

// Shortens every column linearly from left to right around the box's
// horizontal middle line; the short edge, of m_dScale of the box height, is
// the right (up) or the left (down).
class CFadeHorzEffect : public CEffect {
public:
  explicit CFadeHorzEffect(bool bUp);
  ~CFadeHorzEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  double m_dScale;
  bool m_bUp;

  // The column at u is a fade's span of the box height.
  class CProfile : public CFadeProfile {
  public:
    explicit CProfile(const CFadeHorzEffect& effect)
        : CFadeProfile(effect.m_dScale, effect.m_bUp, effect.m_dHeight),
          m_dBottom(effect.m_rcBase.top - effect.m_dHeight) {}
    double m_dBottom;
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateFadeVertUp();
CEffect* CreateFadeVertDown();
CEffect* CreateFadeHorzUp();
CEffect* CreateFadeHorzDown();

#endif

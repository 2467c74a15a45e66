#ifndef PATHTEST_EFFECTS_CHEVRON_H
#define PATHTEST_EFFECTS_CHEVRON_H

#include "effects/effect.h"

// Every column keeps the fraction m_dScale of the box height; the lift rises
// linearly to a turn at m_dPeak of the width and falls back: an inverted V
// (up) or a V (down).
class CChevronEffect : public CEffect {
public:
  explicit CChevronEffect(bool bUp);
  ~CChevronEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScale;
  double m_dPeak;

  // Every column keeps p1 of the height; of the free height D above it, the
  // column is lifted by A (up) or lowered from the top by A (down).
  class CProfile {
  public:
    explicit CProfile(const CChevronEffect& effect);
    template <class T>
    CSpan<T> At(T u) const {
      return {Splat<T>(m_dKept), m_dSign * Lift(u)};
    }

    double m_dBottom;
    double m_dKept;
    double m_dFree;
    double m_dPeak;
    double m_dSign;

  private:
    // Rising to D at the turn, then falling back.
    template <class T>
    T Lift(T u) const {
      return RiseAndFall(
          u, m_dPeak, m_dFree, [this](T v) { return m_dFree * v / m_dPeak; },
          [this](T v) { return m_dFree * (1 - v) / (1 - m_dPeak); });
    }
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateChevronUp();
CEffect* CreateChevronDown();

#endif

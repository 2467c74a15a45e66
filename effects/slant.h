#ifndef PATHTEST_EFFECTS_SLANT_H
#define PATHTEST_EFFECTS_SLANT_H

#include "effects/effect.h"

// Shears the path: every column keeps the fraction m_dScale of the box height
// and is lifted in proportion to its position, rising to the right (up) or
// falling to the right (down).
class CSlantEffect : public CEffect {
public:
  explicit CSlantEffect(bool bUp);
  ~CSlantEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScale;

  // Every column keeps p of the height and is lifted in proportion to its
  // position by the rest: from the bottom (up) or down from the top (down).
  class CProfile {
  public:
    explicit CProfile(const CSlantEffect& effect);
    template <class T>
    CSpan<T> At(T u) const {
      return {Splat<T>(m_dKept), m_dLiftPerColumn * u};
    }

    double m_dBottom;
    double m_dKept;
    double m_dLiftPerColumn;
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateSlantUp();
CEffect* CreateSlantDown();

#endif

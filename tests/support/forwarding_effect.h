#ifndef PATHTEST_TESTS_SUPPORT_FORWARDING_EFFECT_H
#define PATHTEST_TESTS_SUPPORT_FORWARDING_EFFECT_H

#include "effects/effect.h"

// Hands every point to another effect through its virtual calls, giving it
// the base rectangle it was given: a class the distortion cannot know, so
// the distortion maps through it point by point, X before Y, the way every
// faster map must agree with.
class CForwardingEffect : public CEffect {
public:
  explicit CForwardingEffect(CEffect& inner) : m_Inner(inner) { SetSize(inner.Width(), inner.Height()); }
  bool ReadFrom(char*) override { return true; }
  double GetX(double x, double y) override {
    m_Inner.SetBaseRect(m_rcBase);
    return m_Inner.GetX(x, y);
  }
  double GetY(double x, double y) override {
    m_Inner.SetBaseRect(m_rcBase);
    return m_Inner.GetY(x, y);
  }

private:
  CEffect& m_Inner;
};

#endif

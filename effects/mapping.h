#ifndef PATHTEST_EFFECTS_MAPPING_H
#define PATHTEST_EFFECTS_MAPPING_H

// How the distortion maps the points of one path through an effect, chosen
// once per path rather than asked of the effect point by point.

#include <typeinfo>
#include <variant>

#include "effects/effect.h"

// An effect of a class the distortion does not know, a subclass that
// overrides GetX or GetY among them, is asked through its virtual calls.
class CVirtualMapping {
public:
  explicit CVirtualMapping(CEffect& effect) : m_Effect(effect) {}
  double X(double x, double y) const { return m_Effect.GetX(x, y); }
  double Y(double x, double y) const { return m_Effect.GetY(x, y); }

private:
  CEffect& m_Effect;
};

// Calls run with the mapping of the effect's exact class, made for its base
// rectangle as it is now: the same inline X and Y that the class's own GetX
// and GetY use, so both give the same doubles. Each of TKnown has a CMapping.
template <class... TKnown>
class CMappingDispatch {
public:
  // A mapping of any of the known classes.
  using CAnyMapping = std::variant<typename TKnown::CMapping...>;

  template <class TRun>
  static void With(CEffect& effect, TRun&& run) {
    const std::type_info& type = typeid(effect);
    const bool bKnown = ((type == typeid(TKnown) && Run<TKnown>(effect, run)) || ...);
    if (!bKnown) run(CVirtualMapping(effect));
  }

  // Whether an effect of this exact class is mapped without its virtual
  // calls.
  static bool Knows(const CEffect& effect) { return ((typeid(effect) == typeid(TKnown)) || ...); }

private:
  template <class TEffect, class TRun>
  static bool Run(CEffect& effect, TRun& run) {
    run(typename TEffect::CMapping(static_cast<const TEffect&>(effect)));
    return true;
  }
};

#endif

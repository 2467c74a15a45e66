#ifndef PATHTEST_RENDER_MAPPING_H
#define PATHTEST_RENDER_MAPPING_H

// How the distortion maps the points of one path through an effect, chosen
// once per path rather than asked of the effect point by point.

#include <typeinfo>

#include "effects/cascade.h"
#include "effects/chevron.h"
#include "effects/effect.h"
#include "effects/fade.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "effects/triangle.h"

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
// and GetY use, so both give the same doubles.
template <class... TKnown>
class CMappingDispatch {
public:
  template <class TRun>
  static void With(CEffect& effect, TRun&& run) {
    const std::type_info& type = typeid(effect);
    const bool bKnown = ((type == typeid(TKnown) && Run<TKnown>(effect, run)) || ...);
    if (!bKnown) run(CVirtualMapping(effect));
  }

private:
  template <class TEffect, class TRun>
  static bool Run(CEffect& effect, TRun& run) {
    run(typename TEffect::CMapping(static_cast<const TEffect&>(effect)));
    return true;
  }
};

// The classes whose mapping the distortion knows; each has a CMapping.
using CKnownMappings = CMappingDispatch<CSlantEffect, CCascadeEffect, CChevronEffect, CTriangleEffect, CStopEffect,
                                        CFadeVertEffect, CFadeHorzEffect, CDefaultEffect>;

#endif

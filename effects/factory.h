#ifndef PATHTEST_EFFECTS_FACTORY_H
#define PATHTEST_EFFECTS_FACTORY_H

// The named effects: the one list of them, for the factory that finds one
// by name and for the distortion that maps their points.

#include "effects/cascade.h"
#include "effects/chevron.h"
#include "effects/effect.h"
#include "effects/fade.h"
#include "effects/mapping.h"
#include "effects/pair.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "effects/triangle.h"

typedef CEffect* (*EFFECTCREATOR)();

struct CEffectRow {
  const char* szName;
  EFFECTCREATOR pCreate;
};

// The names as they appear in parameter strings, in lookup order.
inline constexpr CEffectRow aEffectRows[] = {
    {"SlantUp", CreateSlantUp},
    {"SlantDown", CreateSlantDown},
    {"CascadeUp", CreateCascadeUp},
    {"CascadeDown", CreateCascadeDown},
    {"ChevronUp", CreateChevronUp},
    {"ChevronDown", CreateChevronDown},
    {"TriangleUp", CreateTriangleUp},
    {"TriangleDown", CreateTriangleDown},
    {"Stop", CreateStop},
    {"FadeUp", CreateFadeVertUp},
    {"FadeDown", CreateFadeVertDown},
    {"FadeRight", CreateFadeHorzUp},
    {"FadeLeft", CreateFadeHorzDown},
};

// Every class the rows create, and the identity effect: the distortion maps
// their points without virtual calls. A class missing here still bends
// correctly, through its GetX and GetY, only slower; a test holds the rows
// to this list.
using CKnownMappings = CMappingDispatch<CSlantEffect, CCascadeEffect, CChevronEffect, CTriangleEffect, CStopEffect,
                                        CFadeVertEffect, CFadeHorzEffect, CDefaultEffect>;

// Finds an effect by its exact name.
class CEffectFactory {
public:
  CEffectFactory();
  // A new effect that the caller owns: the named one, or the identity effect
  // for any other name. Never null.
  CEffect* GetEffect(const char* name);

  static constexpr int nEffects = sizeof aEffectRows / sizeof aEffectRows[0];
  CPair<const char*, EFFECTCREATOR> m_aEffects[nEffects];
};

#endif

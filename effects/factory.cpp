#include "effects/factory.h"

#include <cstring>

#include "effects/cascade.h"
#include "effects/chevron.h"
#include "effects/fade.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "effects/triangle.h"

namespace {

struct CEffectRow {
  const char* szName;
  EFFECTCREATOR pCreate;
};

// The names as they appear in parameter strings, in lookup order.
constexpr CEffectRow aRows[] = {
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
// A bound on the table would quietly fill a missing row with nulls.
static_assert(sizeof aRows / sizeof aRows[0] == CEffectFactory::nEffects,
              "one row for every effect the factory holds");

}  // namespace

CEffectFactory::CEffectFactory() {
  for (int i = 0; i < nEffects; ++i) {
    m_aEffects[i].m_Key = aRows[i].szName;
    m_aEffects[i].m_Value = aRows[i].pCreate;
  }
}

CEffect* CEffectFactory::GetEffect(const char* name) {
  for (const CPair<const char*, EFFECTCREATOR>& row : m_aEffects)
    if (std::strcmp(name, row.m_Key) == 0) return row.m_Value();
  return new CDefaultEffect();
}

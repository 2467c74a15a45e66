/*
 * Copies the constant effect rows into a table and creates effects by a linear, case-sensitive
 * search through it.
 */
#include "effects/factory.h"

#include <cstring>

CEffectFactory::CEffectFactory() {
  for (int i = 0; i < nEffects; ++i) {
    m_aEffects[i].m_Key = aEffectRows[i].szName;
    m_aEffects[i].m_Value = aEffectRows[i].pCreate;
  }
}

CEffect* CEffectFactory::GetEffect(const char* name) {
  // name must not be null, because strcmp reads it.
  for (const CPair<const char*, EFFECTCREATOR>& row : m_aEffects)
    if (std::strcmp(name, row.m_Key) == 0) return row.m_Value();
  return new CDefaultEffect();
}

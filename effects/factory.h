#ifndef PATHTEST_EFFECTS_FACTORY_H
#define PATHTEST_EFFECTS_FACTORY_H

#include "effects/effect.h"
#include "effects/pair.h"

typedef CEffect* (*EFFECTCREATOR)();

// Finds an effect by its exact name.
class CEffectFactory {
public:
  CEffectFactory();
  // A new effect that the caller owns: the named one, or the identity effect
  // for any other name. Never null.
  CEffect* GetEffect(const char* name);

  static constexpr int nEffects = 13;
  CPair<const char*, EFFECTCREATOR> m_aEffects[nEffects];
};

#endif

#ifndef PATHTEST_TESTS_EFFECTS_EFFECT_SETUP_H
#define PATHTEST_TESTS_EFFECTS_EFFECT_SETUP_H

// Effects made by name through the factory and set up as a run sets them up.

#include <memory>
#include <string>

#include "effects/effect.h"

// The base rectangle of the worked examples: Wb = 50, Hb = 40.
inline const CRealRect rcSample(10, 100, 60, 60);

// The named effect with the box 200 x 80, the parameter token (which it must
// accept) and the base rectangle.
std::unique_ptr<CEffect> MakeEffect(const char* name, const char* token,
                                    const CRealRect& base = rcSample);

// All four edges exactly equal.
void ExpectRect(const CRealRect& actual, const CRealRect& expected);

// The class and flag of an effect, as "CSlantEffect up".
std::string Describe(const CEffect& effect);

#endif

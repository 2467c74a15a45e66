#ifndef PATHTEST_TOOLS_EFFECT_TABLE_H
#define PATHTEST_TOOLS_EFFECT_TABLE_H

// The thirteen effects and the plain one as a person sees them: what each
// parameter means, the range a control offers and a value to start from.
// The command itself reads any number; the ranges are where the shapes make
// sense.

#include <string>
#include <vector>

struct CEffectParameter {
  std::string sName;
  std::string sMeaning;
  double dMin, dMax, dDefault;
  bool bOptional = false;  // may be left out: only ever the last one
};

struct CEffectInfo {
  std::string sName;  // empty: the plain effect
  std::string sSummary;
  std::vector<CEffectParameter> aParameters;
};

// The plain effect first, then the thirteen in the README's order.
const std::vector<CEffectInfo>& EffectTable();

#endif

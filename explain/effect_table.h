#ifndef PATHTEST_EXPLAIN_EFFECT_TABLE_H
#define PATHTEST_EXPLAIN_EFFECT_TABLE_H

// The named effects and the plain one as a person sees them: what each
// parameter means, the range a control offers and a value to start from.
// The command itself reads any number; the ranges are where the shapes make
// sense.

#include <string>
#include <vector>

// dDefault is a value to start from, for the controls and the examples:
// the command has no defaults but dOmitted. Every parameter is required (a
// string that leaves one out is rejected) but an optional one, which only
// ever is the last, and which left out is dOmitted.
struct CEffectParameter {
  std::string sName;
  std::string sMeaning;
  double dMin, dMax, dDefault;
  bool bOptional = false;
  double dOmitted = 0;
};

struct CEffectInfo {
  std::string sName;  // empty: the plain effect
  std::string sSummary;
  std::vector<CEffectParameter> aParameters;
  std::string sGalleryFill;  // the fill colours and direction of its cell in the gallery
};

// The plain effect first, then the named ones in the factory's order.
const std::vector<CEffectInfo>& EffectTable();

// The effect's parameters at their defaults, as a parameter string writes
// them: ".5 .3".
std::string DefaultNumbers(const CEffectInfo& effect);

// What the effects read, for the help: "SlantUp, … take one number; …".
std::string EffectsGrammar();

// What the command does with a parameter left out, in one sentence, from
// the table: "Every number is required …".
std::string OmittedParametersText();

#endif

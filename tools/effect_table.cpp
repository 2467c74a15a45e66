/*
 * Holds the plain effect and the thirteen named ones as constant rows of text and numbers, and
 * turns them into the CEffectInfo list that callers get. Small constexpr helpers fill in the
 * parameter rows that share a wording and a range. On the first EffectTable() call one loop copies
 * each row and has Meaning() join its words into a phrase; later calls return the same list.
 */
#include "tools/effect_table.h"

namespace {

// A parameter's meaning, made from the words of its row.
enum class EMeaning {
  keeps,     // "the fraction of the box's <a> that <b>"
  edge,      // "the fraction of the height the <name> edge keeps"
  position,  // "the position, from 0 at the left edge to 1 at the right, of <a>"
  text,      // <a> as it stands
};

// What szA and szB hold depends on meaning: keeps uses both, position and text only szA, and edge
// neither, as it takes its word from szName.
struct CParameterRow {
  const char* szName;
  EMeaning meaning;
  const char* szA;
  const char* szB;
  double dMin, dMax, dDefault;
  bool bOptional;
};

// nParameters says how many entries of aParameters are in use. The others are zeroed and their
// name pointers are null, which must not reach a std::string, so a loop has to stop at
// nParameters.
struct CEffectRow {
  const char* szName;
  const char* szSummary;
  int nParameters;
  CParameterRow aParameters[2];
};

// Keeps("height", "every column keeps", 0.5) ends up as "the fraction of the box's height that
// every column keeps", from 0 to 1 and starting at 0.5.
constexpr CParameterRow Keeps(const char* side, const char* keeper, double dDefault) {
  return {"p", EMeaning::keeps, side, keeper, 0, 1, dDefault, false};
}

// The edge's word serves as the parameter's name too, so "left" reads "the fraction of the height
// the left edge keeps".
constexpr CParameterRow Edge(const char* edge, double dDefault) {
  return {edge, EMeaning::edge, "", "", 0, 1, dDefault, false};
}

constexpr CParameterRow Position(const char* name, const char* what, double dDefault) {
  return {name, EMeaning::position, what, "", 0, 1, dDefault, false};
}

// Plain rows of text, so that the table is data and one loop makes its
// strings.
constexpr CEffectRow aRows[] = {
    {"", "the path is only moved to the box's top-left corner, keeping its size", 0, {}},
    {"SlantUp", "sheared to rise to the right", 1, {Keeps("height", "every column keeps", 0.5)}},
    {"SlantDown", "sheared to fall to the right", 1, {Keeps("height", "every column keeps", 0.5)}},
    {"CascadeUp", "rising to the right, the columns' height going linearly from left to right", 2,
     {Edge("left", 0.3), Edge("right", 1)}},
    {"CascadeDown", "falling to the right, the columns' height going linearly from left to right", 2,
     {Edge("left", 1), Edge("right", 0.3)}},
    {"ChevronUp", "an inverted V: rising to touch the top at the turn and falling back", 2,
     {Keeps("height", "every column keeps", 0.6), Position("turn", "the top of the V", 0.5)}},
    {"ChevronDown", "a V: falling to touch the bottom at the turn and rising back", 2,
     {Keeps("height", "every column keeps", 0.6), Position("turn", "the bottom of the V", 0.5)}},
    {"TriangleUp", "a peak: the columns stand on the bottom and grow to the full height at the apex", 2,
     {Keeps("height", "the sides keep", 0.3), Position("apex", "the peak", 0.5)}},
    {"TriangleDown",
     "a point at the bottom: the columns hang from the top and grow to the full height at the apex", 2,
     {Keeps("height", "the sides keep", 0.3), Position("apex", "the point", 0.5)}},
    {"Stop", "an octagon: the sides keep p, centred, and grow over the ramps to the full height", 2,
     {Keeps("height", "the sides keep", 0.4),
      {"ramp", EMeaning::text, "the fraction of the width each ramp takes (at most 0.5)", "", 0, 0.5, 0.3, true}}},
    {"FadeUp", "the rows narrow upwards, centred", 1, {Keeps("width", "the top keeps", 0.4)}},
    {"FadeDown", "the rows narrow downwards, centred", 1, {Keeps("width", "the bottom keeps", 0.4)}},
    {"FadeRight", "the columns shorten to the right, centred", 1, {Keeps("height", "the right side keeps", 0.3)}},
    {"FadeLeft", "the columns shorten to the left, centred", 1, {Keeps("height", "the left side keeps", 0.3)}},
};

std::string Meaning(const CParameterRow& row) {
  switch (row.meaning) {
    case EMeaning::keeps: return std::string("the fraction of the box's ") + row.szA + " that " + row.szB;
    case EMeaning::edge: return std::string("the fraction of the height the ") + row.szName + " edge keeps";
    case EMeaning::position:
      return std::string("the position, from 0 at the left edge to 1 at the right, of ") + row.szA;
    case EMeaning::text: break;
  }
  return row.szA;
}

}  // namespace

const std::vector<CEffectInfo>& EffectTable() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<CEffectInfo> aEffects = [] {
    std::vector<CEffectInfo> effects;
    for (const CEffectRow& row : aRows) {
      CEffectInfo& effect = effects.emplace_back();
      effect.sName = row.szName;
      effect.sSummary = row.szSummary;
      for (int i = 0; i < row.nParameters; ++i) {
        const CParameterRow& p = row.aParameters[i];
        // Filled by position, so the order here must match the fields of CEffectParameter; swapped
        // numbers would still compile.
        effect.aParameters.push_back({p.szName, Meaning(p), p.dMin, p.dMax, p.dDefault, p.bOptional});
      }
    }
    return effects;
  }();
  return aEffects;
}

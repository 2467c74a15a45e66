#include "tools/effect_table.h"

namespace {

// "the fraction of the box's height that every column keeps"
CEffectParameter Keeps(const std::string& side, const std::string& keeper, double dDefault) {
  return {"p", "the fraction of the box's " + side + " that " + keeper, 0, 1, dDefault};
}

CEffectParameter Edge(const std::string& edge, double dDefault) {
  return {edge, "the fraction of the height the " + edge + " edge keeps", 0, 1, dDefault};
}

CEffectParameter Position(const std::string& name, const std::string& what, double dDefault) {
  return {name, "the position, from 0 at the left edge to 1 at the right, of " + what, 0, 1, dDefault};
}

}  // namespace

const std::vector<CEffectInfo>& EffectTable() {
  static const std::vector<CEffectInfo> aEffects = {
      {"", "the path is only moved to the box's top-left corner, keeping its size", {}},
      {"SlantUp", "sheared to rise to the right", {Keeps("height", "every column keeps", 0.5)}},
      {"SlantDown", "sheared to fall to the right", {Keeps("height", "every column keeps", 0.5)}},
      {"CascadeUp",
       "rising to the right, the columns' height going linearly from left to right",
       {Edge("left", 0.3), Edge("right", 1)}},
      {"CascadeDown",
       "falling to the right, the columns' height going linearly from left to right",
       {Edge("left", 1), Edge("right", 0.3)}},
      {"ChevronUp",
       "an inverted V: rising to touch the top at the turn and falling back",
       {Keeps("height", "every column keeps", 0.6), Position("turn", "the top of the V", 0.5)}},
      {"ChevronDown",
       "a V: falling to touch the bottom at the turn and rising back",
       {Keeps("height", "every column keeps", 0.6), Position("turn", "the bottom of the V", 0.5)}},
      {"TriangleUp",
       "a peak: the columns stand on the bottom and grow to the full height at the apex",
       {Keeps("height", "the sides keep", 0.3), Position("apex", "the peak", 0.5)}},
      {"TriangleDown",
       "a point at the bottom: the columns hang from the top and grow to the full height at the apex",
       {Keeps("height", "the sides keep", 0.3), Position("apex", "the point", 0.5)}},
      {"Stop",
       "an octagon: the sides keep p, centred, and grow over the ramps to the full height",
       {Keeps("height", "the sides keep", 0.4),
        {"ramp", "the fraction of the width each ramp takes (at most 0.5)", 0, 0.5, 0.3, true}}},
      {"FadeUp", "the rows narrow upwards, centred", {Keeps("width", "the top keeps", 0.4)}},
      {"FadeDown", "the rows narrow downwards, centred", {Keeps("width", "the bottom keeps", 0.4)}},
      {"FadeRight", "the columns shorten to the right, centred", {Keeps("height", "the right side keeps", 0.3)}},
      {"FadeLeft", "the columns shorten to the left, centred", {Keeps("height", "the left side keeps", 0.3)}},
  };
  return aEffects;
}

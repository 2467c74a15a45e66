#include "tools/effect_table.h"

#include <cstdio>
#include <map>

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
      {"", "the path is only moved to the box's top-left corner, keeping its size", {}, "(.2 .4 .9;.7 .2 .8;)h"},
      {"SlantUp", "sheared to rise to the right", {Keeps("height", "every column keeps", 0.5)}, "(1 .1 .1;1 .8 0;)h"},
      {"SlantDown", "sheared to fall to the right", {Keeps("height", "every column keeps", 0.5)}, "(1 .8 0;1 .1 .1;)h"},
      {"CascadeUp",
       "rising to the right, the columns' height going linearly from left to right",
       {Edge("left", 0.3), Edge("right", 1)},
       "(0 .5 .5;.3 .9 .6;)v"},
      {"CascadeDown",
       "falling to the right, the columns' height going linearly from left to right",
       {Edge("left", 1), Edge("right", 0.3)},
       "(.3 .9 .6;0 .5 .5;)v"},
      {"ChevronUp",
       "an inverted V: rising to touch the top at the turn and falling back",
       {Keeps("height", "every column keeps", 0.6), Position("turn", "the top of the V", 0.5)},
       "(1 0 0;1 1 0;0 0 1;)h"},
      {"ChevronDown",
       "a V: falling to touch the bottom at the turn and rising back",
       {Keeps("height", "every column keeps", 0.6), Position("turn", "the bottom of the V", 0.5)},
       "(0 0 1;1 1 0;1 0 0;)h"},
      {"TriangleUp",
       "a peak: the columns stand on the bottom and grow to the full height at the apex",
       {Keeps("height", "the sides keep", 0.3), Position("apex", "the peak", 0.5)},
       "(.9 .5 0;.5 0 .5;)v"},
      {"TriangleDown",
       "a point at the bottom: the columns hang from the top and grow to the full height at the apex",
       {Keeps("height", "the sides keep", 0.3), Position("apex", "the point", 0.5)},
       "(.5 0 .5;.9 .5 0;)v"},
      {"Stop",
       "an octagon: the sides keep p, centred, and grow over the ramps to the full height",
       {Keeps("height", "the sides keep", 0.4),
        {"ramp", "the fraction of the width each ramp takes (at most 0.5)", 0, 0.5, 0.3, true}},
       "(.8 0 0;1 .6 .6;.8 0 0;)h"},
      {"FadeUp", "the rows narrow upwards, centred", {Keeps("width", "the top keeps", 0.4)}, "(0 .3 .7;.5 .8 1;)v"},
      {"FadeDown",
       "the rows narrow downwards, centred",
       {Keeps("width", "the bottom keeps", 0.4)},
       "(.5 .8 1;0 .3 .7;)v"},
      {"FadeRight",
       "the columns shorten to the right, centred",
       {Keeps("height", "the right side keeps", 0.3)},
       "(.1 .6 .1;.8 1 .2;)h"},
      {"FadeLeft",
       "the columns shorten to the left, centred",
       {Keeps("height", "the left side keeps", 0.3)},
       "(.8 1 .2;.1 .6 .1;)h"},
  };
  return aEffects;
}

namespace {

// A number as parameter strings in the help write it: no zero before the
// point.
std::string Compact(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  std::string s = text;
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string Count(size_t n) {
  static const char* const aWords[] = {"no", "one", "two", "three", "four"};
  return n < sizeof aWords / sizeof *aWords ? aWords[n] : std::to_string(n);
}

std::string Ordinal(size_t n) {
  static const char* const aWords[] = {"first", "second", "third", "fourth"};
  return n < sizeof aWords / sizeof *aWords ? aWords[n] : std::to_string(n + 1) + "th";
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

std::string DefaultNumbers(const CEffectInfo& effect) {
  std::string text;
  for (const CEffectParameter& parameter : effect.aParameters)
    text += (text.empty() ? "" : " ") + Compact(parameter.dDefault);
  return text;
}

std::string EffectsGrammar() {
  // The effects grouped by what they read, each group where its first
  // member stands in the table.
  std::vector<std::string> aReads;
  std::map<std::string, std::vector<std::string>> groups;
  for (const CEffectInfo& effect : EffectTable()) {
    if (effect.sName.empty()) continue;
    const size_t nRequired =
        effect.aParameters.size() - (!effect.aParameters.empty() && effect.aParameters.back().bOptional);
    std::string reads = Count(nRequired) + (nRequired == 1 ? " number" : " numbers");
    if (nRequired < effect.aParameters.size())
      reads = Count(nRequired) + " and an optional " + Ordinal(nRequired) + ", the " + effect.aParameters.back().sName;
    if (groups.find(reads) == groups.end()) aReads.push_back(reads);
    groups[reads].push_back(effect.sName);
  }
  std::string text;
  for (const std::string& reads : aReads) {
    const std::vector<std::string>& names = groups[reads];
    text += (text.empty() ? "" : "; ") + Listed(names) + (names.size() == 1 ? " takes " : " take ") + reads;
  }
  return text;
}

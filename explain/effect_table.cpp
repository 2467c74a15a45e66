/*
 * Keeps the effects as constant rows of plain text, turns them once into the list that
 * EffectTable() hands out, and writes the help's sentences about effect parameters from that list.
 * Data runs one way: a row's words go through Meaning() into a finished parameter, and
 * DefaultNumbers(), EffectsGrammar() and OmittedParametersText() read only finished entries. A
 * changed row therefore changes the help with it. The order of the rows is the order of the list
 * and of the names in the help.
 */
#include "explain/effect_table.h"

#include <cstdio>
#include <map>

namespace {

// A parameter's meaning, made from the words of its row.
enum class EMeaning {
  // Keeps("width", "the top keeps", 0.4) reads "the fraction of the box's width that the top
  // keeps".
  keeps,     // "the fraction of the box's <a> that <b>"
  // The wording takes the parameter's own name, so szA and szB stay empty.
  edge,      // "the fraction of the height the <name> edge keeps"
  position,  // "the position, from 0 at the left edge to 1 at the right, of <a>"
  text,      // <a> as it stands
};

// The helpers and the table fill this by position, so a new or moved member means changing each of
// them and the ramp row of Stop.
struct CParameterRow {
  const char* szName;
  EMeaning meaning;
  const char* szA;
  const char* szB;
  double dMin, dMax, dDefault;
  bool bOptional;
  // The help quotes this only when bOptional is set; rows of required parameters carry 0 here.
  double dOmitted;  // what the command takes when an optional one is left out
};

// nParameters has to match the rows written in aParameters. Entries not written hold null names,
// and a count that reached them would build a std::string from a null pointer. An effect with
// three parameters needs a larger array first.
struct CEffectRow {
  const char* szName;
  const char* szSummary;
  int nParameters;
  CParameterRow aParameters[2];
  const char* szGalleryFill;  // the fill colours and direction of its cell in the gallery
};

// The parameter is named p, required, and ranges from 0 to 1; side and keeper only complete its
// meaning.
constexpr CParameterRow Keeps(const char* side, const char* keeper, double dDefault) {
  return {"p", EMeaning::keeps, side, keeper, 0, 1, dDefault, false, 0};
}

// The edge's word serves twice, as the parameter's name and inside its meaning: "left" gives "the
// fraction of the height the left edge keeps".
constexpr CParameterRow Edge(const char* edge, double dDefault) {
  return {edge, EMeaning::edge, "", "", 0, 1, dDefault, false, 0};
}

constexpr CParameterRow Position(const char* name, const char* what, double dDefault) {
  return {name, EMeaning::position, what, "", 0, 1, dDefault, false, 0};
}

// Plain rows of text, so that the table is data and one loop makes its
// strings.
constexpr CEffectRow aRows[] = {
    {"", "the path is only moved to the box's top-left corner, keeping its size", 0, {}, "(.2 .4 .9;.7 .2 .8;)h"},
    {"SlantUp", "sheared to rise to the right", 1, {Keeps("height", "every column keeps", 0.5)}, "(1 .1 .1;1 .8 0;)h"},
    {"SlantDown", "sheared to fall to the right", 1, {Keeps("height", "every column keeps", 0.5)},
     "(1 .8 0;1 .1 .1;)h"},
    {"CascadeUp", "rising to the right, the columns' height going linearly from left to right", 2,
     {Edge("left", 0.3), Edge("right", 1)}, "(0 .5 .5;.3 .9 .6;)v"},
    {"CascadeDown", "falling to the right, the columns' height going linearly from left to right", 2,
     {Edge("left", 1), Edge("right", 0.3)}, "(.3 .9 .6;0 .5 .5;)v"},
    {"ChevronUp", "an inverted V: rising to touch the top at the turn and falling back", 2,
     {Keeps("height", "every column keeps", 0.6), Position("turn", "the top of the V", 0.5)}, "(1 0 0;1 1 0;0 0 1;)h"},
    {"ChevronDown", "a V: falling to touch the bottom at the turn and rising back", 2,
     {Keeps("height", "every column keeps", 0.6), Position("turn", "the bottom of the V", 0.5)},
     "(0 0 1;1 1 0;1 0 0;)h"},
    {"TriangleUp", "a peak: the columns stand on the bottom and grow to the full height at the apex", 2,
     {Keeps("height", "the sides keep", 0.3), Position("apex", "the peak", 0.5)}, "(.9 .5 0;.5 0 .5;)v"},
    {"TriangleDown",
     "a point at the bottom: the columns hang from the top and grow to the full height at the apex", 2,
     {Keeps("height", "the sides keep", 0.3), Position("apex", "the point", 0.5)}, "(.5 0 .5;.9 .5 0;)v"},
    {"Stop", "an octagon: the sides keep p, centred, and grow over the ramps to the full height", 2,
     {Keeps("height", "the sides keep", 0.4),
      {"ramp", EMeaning::text, "the fraction of the width each ramp takes (a larger one is 0.5)", "", 0, 0.5, 0.3,
       true, 0.5}},
     "(.8 0 0;1 .6 .6;.8 0 0;)h"},
    {"FadeUp", "the rows narrow upwards, centred", 1, {Keeps("width", "the top keeps", 0.4)}, "(0 .3 .7;.5 .8 1;)v"},
    {"FadeDown", "the rows narrow downwards, centred", 1, {Keeps("width", "the bottom keeps", 0.4)},
     "(.5 .8 1;0 .3 .7;)v"},
    {"FadeRight", "the columns shorten to the right, centred", 1, {Keeps("height", "the right side keeps", 0.3)},
     "(.1 .6 .1;.8 1 .2;)h"},
    {"FadeLeft", "the columns shorten to the left, centred", 1, {Keeps("height", "the left side keeps", 0.3)},
     "(.8 1 .2;.1 .6 .1;)h"},
};

// The text kind leaves the switch and returns szA unchanged, which is how the ramp of Stop gets a
// sentence of its own.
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
  // The lambda runs on the first call only, and the language makes that safe when several threads
  // arrive at once. Later calls return the same vector, so references to its entries stay valid
  // while the program runs.
  static const std::vector<CEffectInfo> aEffects = [] {
    std::vector<CEffectInfo> effects;
    for (const CEffectRow& row : aRows) {
      // The reference holds for this pass only: the next emplace_back may move the entries.
      CEffectInfo& effect = effects.emplace_back();
      effect.sName = row.szName;
      effect.sSummary = row.szSummary;
      effect.sGalleryFill = row.szGalleryFill;
      for (int i = 0; i < row.nParameters; ++i) {
        const CParameterRow& p = row.aParameters[i];
        // The braces fill CEffectParameter by position, so this order must follow its members in
        // the header.
        effect.aParameters.push_back({p.szName, Meaning(p), p.dMin, p.dMax, p.dDefault, p.bOptional, p.dOmitted});
      }
    }
    return effects;
  }();
  return aEffects;
}

namespace {

// A number as parameter strings in the help write it: no zero before the
// point.
std::string Compact(double d) {
  // %g writes at most six significant digits, so even a long exponent fits in 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  std::string s = text;
  // 0.3 becomes ".3", while 0 and 1 have no "0." in front and stay as they are.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string Count(size_t n) {
  static const char* const aWords[] = {"no", "one", "two", "three", "four"};
  // The division gives the number of words, five here, so 4 is "four" and 5 falls through to
  // digits.
  return n < sizeof aWords / sizeof *aWords ? aWords[n] : std::to_string(n);
}

// Counts from zero: 0 is "first", 1 is "second", and 4, past the words, is "5th".
std::string Ordinal(size_t n) {
  static const char* const aWords[] = {"first", "second", "third", "fourth"};
  return n < sizeof aWords / sizeof *aWords ? aWords[n] : std::to_string(n + 1) + "th";
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
  // The test for the first name comes before the one for the last, so a single name gets no "and";
  // an empty list gives an empty string.
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

// Optional parameters are written too: Stop gives ".4 .3", and the plain effect an empty string.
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
  // The map sorts its keys alphabetically, so aReads keeps the order in which the groups first
  // appear.
  std::map<std::string, std::vector<std::string>> groups;
  for (const CEffectInfo& effect : EffectTable()) {
    if (effect.sName.empty()) continue;
    // The bool counts as 1 when the last parameter is optional: Stop has 2 - 1 = 1 required. The
    // emptiness test has to come first, since back() on an empty vector is undefined.
    const size_t nRequired =
        effect.aParameters.size() - (!effect.aParameters.empty() && effect.aParameters.back().bOptional);
    std::string reads = Count(nRequired) + (nRequired == 1 ? " number" : " numbers");
    // The count of required numbers is also the zero-based place of the optional one, so Stop
    // yields "one and an optional second, the ramp".
    if (nRequired < effect.aParameters.size())
      reads = Count(nRequired) + " and an optional " + Ordinal(nRequired) + ", the " + effect.aParameters.back().sName;
    // This has to come before the next line, whose groups[reads] creates the key and would hide
    // that the group is new.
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

// With the present rows the sentence ends ", but Stop's ramp, which left out is .5."; with no
// optional parameter it would end after "rejected".
std::string OmittedParametersText() {
  std::vector<std::string> optional;
  for (const CEffectInfo& effect : EffectTable())
    for (const CEffectParameter& p : effect.aParameters)
      if (p.bOptional) optional.push_back(effect.sName + "'s " + p.sName + ", which left out is " + Compact(p.dOmitted));
  return "Every number an effect reads is required, and a string that leaves one out is rejected" +
         (optional.empty() ? std::string() : ", but " + Listed(optional)) + ".";
}

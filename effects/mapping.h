#ifndef PATHTEST_EFFECTS_MAPPING_H
#define PATHTEST_EFFECTS_MAPPING_H

// How the distortion maps the points of one path through an effect, chosen
// once per path rather than asked of the effect point by point.

#include <optional>
#include <typeinfo>
#include <variant>

#include "effects/effect.h"

// An effect of a class the distortion does not know, a subclass that
// overrides GetX or GetY among them, is asked through its virtual calls.
class CVirtualMapping {
public:
  explicit CVirtualMapping(CEffect& effect) : m_Effect(effect) {}
  double X(double x, double y) const { return m_Effect.GetX(x, y); }
  double Y(double x, double y) const { return m_Effect.GetY(x, y); }

private:
  CEffect& m_Effect;
};

// The mappings of the classes TKnown, each of which has a CMapping: the same
// inline X and Y that the class's own GetX and GetY use, so both give the
// same doubles.
template <class... TKnown>
class CMappingDispatch {
public:
  // A mapping of any of the known classes.
  using CAnyMapping = std::variant<typename TKnown::CMapping...>;

  // The mapping of the effect's exact class, made for its base rectangle as
  // it is now; none for any other class, a subclass of a known one among
  // them.
  static std::optional<CAnyMapping> MappingOf(const CEffect& effect) {
    std::optional<CAnyMapping> mapping;
    (void)(Try<TKnown>(effect, mapping) || ...);
    return mapping;
  }

private:
  template <class TEffect>
  static bool Try(const CEffect& effect, std::optional<CAnyMapping>& mapping) {
    if (typeid(effect) != typeid(TEffect)) return false;
    mapping.emplace(typename TEffect::CMapping(static_cast<const TEffect&>(effect)));
    return true;
  }
};

#endif

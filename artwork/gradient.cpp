/*
 * Turns a gradient element and the shape it fills into a paint whose matrix takes the gradient's
 * own space to the artwork's. Paint settles the stops first, since none or a single one makes the
 * geometry needless, then reads coordinates and units along the chain of hrefs, and composes the
 * matrix last. Lists of stops are cached by the element that holds them, so gradients that share
 * stops share one list. GradientFrame reduces a gradient to three points, and MovedGradient builds
 * the matrix that fits those points once they have been moved. The scale and inverse of the matrix
 * type stand at the end.
 */
#include "artwork/gradient.h"

#include <algorithm>
#include <cmath>

#include "artwork/css_color.h"
#include "artwork/lengths.h"
#include "artwork/value_text.h"

namespace {

// The name without its namespace prefix, as a view into the document's text, so it lasts no longer
// than that text.
std::string_view LocalName(CXmlNode node) { return {node->local_name(), node->local_name_size()}; }

// A length or percentage as a gradient's coordinates take it: a percentage
// of whole (1 for a box's fractions), a unit in user units, false for
// anything else.
bool ReadLength(const std::string& text, double whole, double& value) {
  std::string_view t = Trimmed(text);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  double number;
  if (!ReadSvgNumber(t, number) || !std::isfinite(number)) return false;
  const std::string_view unit = t;
  // Factors to user units at 96 to the inch: 72pt is 72 * 4 / 3 = 96. A unit not listed makes the
  // read fail with value untouched.
  static const std::pair<std::string_view, double> aUnits[] = {
      {"", 1}, {"px", 1}, {"pt", 4.0 / 3}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  if (unit == "%") {
    value = number / 100 * whole;
    return true;
  }
  for (const auto& [name, factor] : aUnits)
    if (unit == name) {
      value = number * factor;
      return true;
    }
  return false;
}

// A value that is not finite, as a huge number times its unit's factor can become, counts as 1.
double Clamped(double value) { return std::isfinite(value) ? std::min(1.0, std::max(0.0, value)) : 1; }

// A number or a percentage from 0 to 1, as offsets and opacities are.
double Fraction(const std::string& text, double otherwise) {
  double value;
  return ReadLength(text, 1, value) ? Clamped(value) : otherwise;
}

}  // namespace

// The attribute is read first and then overwritten by each matching declaration of style=, which
// gives the style its precedence. The name is copied to a string because a string_view need not
// end in the zero that c_str() supplies.
std::string ElementProperty(CXmlNode element, std::string_view name) {
  std::string value;
  if (const auto* attribute = element->first_attribute(std::string(name).c_str()))
    value.assign(attribute->value(), attribute->value_size());
  if (const auto* style = element->first_attribute("style")) {
    const std::string_view css(style->value(), style->value_size());
    // The last declaration of the property wins.
    for (std::size_t start = 0; start < css.size();) {
      const std::size_t end = std::min(css.find(';', start), css.size());
      const std::string_view declaration = css.substr(start, end - start);
      const std::size_t colon = declaration.find(':');
      if (colon != std::string_view::npos && Trimmed(declaration.substr(0, colon)) == name)
        value.assign(Trimmed(declaration.substr(colon + 1)));
      start = end + 1;
    }
  }
  return value;
}

bool CGradientReader::IsGradient(CXmlNode element) {
  return LocalName(element) == "linearGradient" || LocalName(element) == "radialGradient";
}

// A null result ends the chain for Inherited and Stops: no href, one that is not "#" with an id
// after it, an unknown id, or an element that is no gradient.
CXmlNode CGradientReader::Referenced(CXmlNode element) const {
  const auto* href = element->first_attribute("xlink:href");
  if (!href) href = element->first_attribute("href");
  if (!href || href->value_size() < 2 || href->value()[0] != '#') return nullptr;
  const auto found = m_Ids.find(std::string(href->value() + 1, href->value_size() - 1));
  if (found == m_Ids.end() || !IsGradient(found->second)) return nullptr;
  return found->second;
}

std::string CGradientReader::Inherited(CXmlNode element, const char* name) const {
  // The limit on hops also ends a ring of gradients that refer to each other. An attribute that is
  // present but empty stops the search, and the callers then treat it as missing.
  for (int hops = 0; element && hops <= nMaxGradientHops; ++hops, element = Referenced(element))
    if (const auto* attribute = element->first_attribute(name)) return std::string(attribute->value(), attribute->value_size());
  return "";
}

std::shared_ptr<const std::vector<CArtworkStop>> CGradientReader::Stops(CXmlNode gradient) {
  // The stops are the first gradient's along the hrefs that has any.
  CXmlNode element = gradient;
  for (int hops = 0; element && hops <= nMaxGradientHops; ++hops, element = Referenced(element)) {
    bool bStops = false;
    for (CXmlNode child = element->first_node(); child && !bStops; child = child->next_sibling())
      bStops = child->type() == rapidxml_ns::node_element && LocalName(child) == "stop";
    if (bStops) break;
    if (hops == nMaxGradientHops)
      m_Note("a gradient refers through more than " + std::to_string(nMaxGradientHops) +
             " gradients for its stops, the most the reader follows");
  }
  // The chain ended without a stop, so the first gradient stands for it and gets an empty list,
  // which Paint turns into no paint.
  if (!element) element = gradient;
  // The cache also keeps the notes on a gradient's stops from being repeated for each shape it
  // paints.
  const auto cached = m_Stops.find(element);
  if (cached != m_Stops.end()) return cached->second;
  auto stops = std::make_shared<std::vector<CArtworkStop>>();
  double last = 0;
  for (CXmlNode child = element->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml_ns::node_element || LocalName(child) != "stop") continue;
    if (stops->size() == nMaxGradientStops) {
      m_Note("a gradient has more than " + std::to_string(nMaxGradientStops) +
             " stops, the most the reader takes; the rest were left out");
      break;
    }
    const auto* offsetAttribute = child->first_attribute("offset");
    // Offsets may not go back: stops at 0.6 and then 0.3 both end up at 0.6, a hard edge. A
    // missing or unreadable offset counts as 0 before this rule.
    const double offset = std::max(
        last, offsetAttribute ? Fraction(std::string(offsetAttribute->value(), offsetAttribute->value_size()), 0) : 0);
    CCssColor color;  // black unless given
    const std::string colorText = ElementProperty(child, "stop-color");
    if (!colorText.empty() && !ReadCssColor(colorText, color))
      m_Note("a stop-color of '" + colorText.substr(0, 40) + "', which the reader cannot read, is black");
    // currentColor takes the stop's own 'color' property, or black when that is missing or
    // unreadable.
    if (color.bCurrent) {
      CCssColor current;
      const std::string currentText = ElementProperty(child, "color");
      if (!currentText.empty()) ReadCssColor(currentText, current);
      color.rgb = current.rgb;
      color.alpha = current.alpha;
    }
    // The colour's alpha and stop-opacity multiply: 0.5 and 50% give 0.25.
    stops->push_back({offset, color.rgb, color.alpha * Fraction(ElementProperty(child, "stop-opacity"), 1)});
    last = offset;
  }
  m_Stops.emplace(element, stops);
  return stops;
}

void CGradientReader::Paint(CXmlNode element, const CBox& box, const CArtworkMatrix& ctm, double viewportWidth,
                            double viewportHeight, CArtworkPaint& paint) {
  const std::shared_ptr<const std::vector<CArtworkStop>> stops = Stops(element);
  // Cleared at once, so that the early returns below leave no gradient from an earlier use of
  // paint.
  paint.gradient.reset();
  if (stops->empty()) {
    paint.bPaint = false;
    return;
  }
  paint.bPaint = true;
  if (stops->size() == 1) {
    paint.rgb = stops->front().rgb;
    paint.alpha = stops->front().opacity;
    return;
  }
  CArtworkGradient gradient;
  // The kind comes from the element itself, not along the hrefs: a radial gradient may take its
  // stops from a linear one.
  gradient.bRadial = LocalName(element) == "radialGradient";
  gradient.stops = stops;
  const bool bBox = Inherited(element, "gradientUnits") != "userSpaceOnUse";
  // The length that a radius's percentages are of in user space: a viewport of 300 by 400 gives
  // sqrt(250000 / 2), about 353.6.
  const double diagonal = std::sqrt((viewportWidth * viewportWidth + viewportHeight * viewportHeight) / 2);
  // In box units a percentage is of 1 and the viewport plays no part; in user space 25% of a width
  // of 400 is 100. Missing or unreadable text gives the default.
  auto coordinate = [&](const char* name, double otherwise, double whole) {
    double value;
    const std::string text = Inherited(element, name);
    if (text.empty() || !ReadLength(text, bBox ? 1 : whole, value)) return otherwise;
    return value;
  };
  if (gradient.bRadial) {
    gradient.cx = coordinate("cx", bBox ? .5 : viewportWidth / 2, viewportWidth);
    gradient.cy = coordinate("cy", bBox ? .5 : viewportHeight / 2, viewportHeight);
    gradient.r = coordinate("r", bBox ? .5 : diagonal / 2, diagonal);
    // The focus defaults to the centre, so cx and cy must have been read before it.
    gradient.fx = coordinate("fx", gradient.cx, viewportWidth);
    gradient.fy = coordinate("fy", gradient.cy, viewportHeight);
    gradient.fr = coordinate("fr", 0, diagonal);
    if (!(gradient.r > 0)) {
      // A radius of zero paints the last stop's colour, a negative one is an error.
      paint.rgb = stops->back().rgb;
      paint.alpha = stops->back().opacity;
      return;
    }
    gradient.fr = std::max(0.0, gradient.fr);
  } else {
    gradient.x1 = coordinate("x1", 0, viewportWidth);
    gradient.y1 = coordinate("y1", 0, viewportHeight);
    gradient.x2 = coordinate("x2", bBox ? 1 : viewportWidth, viewportWidth);
    gradient.y2 = coordinate("y2", 0, viewportHeight);
    // Two equal ends give no direction, so the last stop's colour is used. This return, like those
    // for one stop and for no radius, comes before the box is tested, so even an empty box gets
    // that colour.
    if (gradient.x1 == gradient.x2 && gradient.y1 == gradient.y2) {
      paint.rgb = stops->back().rgb;
      paint.alpha = stops->back().opacity;
      return;
    }
  }
  const std::string spread = Inherited(element, "spreadMethod");
  gradient.spread = spread == "reflect" ? ESpread::reflect : spread == "repeat" ? ESpread::repeat : ESpread::pad;
  CArtworkMatrix transform;
  const std::string transformText = Inherited(element, "gradientTransform");
  // On failure the transform is set back to the identity, so nothing a failed read may have left
  // in it is used.
  if (!transformText.empty() && !m_ReadTransform(transformText, transform)) {
    m_Note("a gradientTransform of '" + transformText.substr(0, 40) + "', which the reader cannot read, was left out");
    transform = CArtworkMatrix();
  }
  CArtworkMatrix units;
  if (bBox) {
    if (!(box.width > 0 && box.height > 0)) {
      // A box without width or height sizes nothing: the paint is not drawn.
      paint.bPaint = false;
      return;
    }
    // Takes the unit square onto the box: with left 10 and width 200, x = 0.5 lands on 110.
    units = {box.width, 0, 0, box.height, box.left, box.top};
  }
  // Applied from left to right: the gradientTransform acts in the gradient's own units, before the
  // box stretches them and ctm takes the result to the artwork.
  gradient.matrix = transform.Then(units).Then(ctm);
  paint.gradient = std::make_shared<const CArtworkGradient>(gradient);
}

std::array<CPathPoint, 3> GradientFrame(const CArtworkGradient& g) {
  // A radial gradient steps from its centre by its radius along x, a linear one from its start to
  // its end. The second axis is the first turned by 90 degrees, (-uy, ux): a step of (10, 0) gives
  // (0, 10).
  double ox = g.cx, oy = g.cy, ux = g.r, uy = 0;
  if (!g.bRadial) ox = g.x1, oy = g.y1, ux = g.x2 - g.x1, uy = g.y2 - g.y1;
  const CArtworkMatrix& m = g.matrix;
  return {{{m.X(ox, oy), m.Y(ox, oy)},
           {m.X(ox + ux, oy + uy), m.Y(ox + ux, oy + uy)},
           {m.X(ox - uy, oy + ux), m.Y(ox - uy, oy + ux)}}};
}

CArtworkGradient MovedGradient(const CArtworkGradient& g, const std::array<CPathPoint, 3>& to) {
  // Origin and step must be chosen just as GradientFrame chooses them, or the three points would
  // not correspond.
  double ox = g.cx, oy = g.cy, ux = g.r, uy = 0;
  if (!g.bRadial) ox = g.x1, oy = g.y1, ux = g.x2 - g.x1, uy = g.y2 - g.y1;
  // The frame's steps in the gradient's space, u and its turn v, go to the
  // moved steps: L [u v] = [p q], so L = [p q] [u v]^-1.
  const double n = ux * ux + uy * uy;
  // As v is u turned by 90 degrees, [u v] has determinant n and its inverse is its transpose over
  // n. The step must not be zero; Paint builds no gradient with equal ends or without a radius.
  const CArtworkMatrix inverseSteps{ux / n, -uy / n, uy / n, ux / n, 0, 0};
  const CArtworkMatrix movedSteps{to[1].x - to[0].x, to[1].y - to[0].y, to[2].x - to[0].x, to[2].y - to[0].y, 0, 0};
  CArtworkMatrix linear = inverseSteps.Then(movedSteps);
  // The shift is chosen so that the origin lands exactly on to[0].
  linear.e = to[0].x - (linear.a * ox + linear.c * oy);
  linear.f = to[0].y - (linear.b * ox + linear.d * oy);
  // Coordinates and stops stay; only the matrix is replaced. The old one is not multiplied in,
  // because the points of GradientFrame already went through it.
  CArtworkGradient moved = g;
  moved.matrix = linear;
  return moved;
}

bool FrameMap(const std::array<CPathPoint, 3>& frame, double step, CArtworkMatrix& map) {
  // Written as a negation so that a NaN step is refused too. Past this point map is overwritten
  // even when the result is false.
  if (!(step > 0)) return false;
  map = {(frame[1].x - frame[0].x) / step, (frame[1].y - frame[0].y) / step, (frame[2].x - frame[0].x) / step,
         (frame[2].y - frame[0].y) / step, 0, 0};
  return std::isfinite(map.a) && std::isfinite(map.b) && std::isfinite(map.c) && std::isfinite(map.d);
}

// The square root of the factor by which areas grow: scaling by 2 and by 8 gives 4. fabs lets a
// mirroring matrix, whose determinant is negative, count alike.
double CArtworkMatrix::Scale() const { return std::sqrt(std::fabs(Determinant())); }

// inverse must be another object than this matrix: assigning m to it sets its e and f to 0 before
// this matrix's own are read.
bool CArtworkMatrix::Inverted(CArtworkMatrix& inverse) const {
  const double det = Determinant();
  if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
  const CArtworkMatrix m{d / det, -b / det, -c / det, a / det, 0, 0};
  inverse = m;
  // Undoes the shift after the linear part: for x * 2 + 10 the inverse has a = 0.5 and e = -5, so
  // 18 goes back to 4.
  inverse.e = -(m.a * e + m.c * f);
  inverse.f = -(m.b * e + m.d * f);
  // A tiny determinant can pass the first test and still make the quotients overflow.
  return std::isfinite(inverse.a) && std::isfinite(inverse.b) && std::isfinite(inverse.c) &&
         std::isfinite(inverse.d) && std::isfinite(inverse.e) && std::isfinite(inverse.f);
}

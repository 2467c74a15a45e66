// The SVG reader on SVG++ over rapidxml_ns. This translation unit is the only
// one that includes them: it takes half a minute to compile.

#include "artwork/artwork.h"

#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>
#include <svgpp/utility/arc_endpoint_to_center.hpp>
#include <svgpp/utility/arc_to_bezier.hpp>

#include <boost/math/constants/constants.hpp>

#include <boost/mpl/for_each.hpp>
#include <boost/mpl/set.hpp>

#include <algorithm>
#include <bitset>
#include <cassert>
#include <cctype>
#include <functional>
#include <iterator>
#include <sstream>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/host_record.h"
#include "artwork/css.h"
#include "artwork/lengths.h"
#include "artwork/structure.h"
#include "artwork/svg_text.h"
#include "artwork/xml_guard.h"

namespace {

using XmlNode = rapidxml_ns::xml_node<char> const*;

// The affine map x' = a x + c y + e, y' = b x + d y + f.
struct CMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This map after the other: points go through other first.
  CMatrix Then(const CMatrix& m) const {
    return {m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d,
            m.b * c + m.d * d, m.a * e + m.c * f + m.e, m.b * e + m.d * f + m.f};
  }
  double X(double x, double y) const { return a * x + c * y + e; }
  double Y(double x, double y) const { return b * x + d * y + f; }
  // How a length grows on average.
  double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
  // The map back; false for one that flattens the plane.
  bool Inverse(CMatrix& inverse) const {
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    inverse = {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    return true;
  }
};

// A viewport that SVG cuts its content at: its rectangle, in the user space
// it was placed in, that map from the root's user space, and the viewport
// around it.
struct CClip {
  CMatrix fromRoot;
  double x, y, width, height;
  int around;  // -1: none
};

// Lengths in user units: absolute units at 96 to the inch, percentages of
// the nearest viewport's (or viewBox's) size, em and ex of the medium font.
using CLengths = svgpp::factory::length::unitless<>;

CLengths DefaultLengths() {
  CLengths lengths;
  lengths.set_em_coefficient(16);  // medium
  lengths.set_ex_coefficient(8);
  return lengths;
}

// What an element inherits and what it sets of its own, and its place in
// user space.
struct CState {
  CMatrix ctm;
  CLengths lengths = DefaultLengths();
  double fontSize = 16;  // what em measures
  CArtworkStyle style;
  std::uint32_t color = 0;   // the 'color' property, for currentColor
  bool bHidden = false;      // visibility
  bool bNoDisplay = false;   // display: none on this element or a group around it
  std::string id;
  std::string element;
  // A <use>: where it refers and its own offset.
  bool bUse = false;
  std::string href;
  double useX = 0, useY = 0;
  double useWidth = -1, useHeight = -1;  // negative: not given
  // Content that a <use> draws takes its ids from the use's: the element it
  // refers to takes the use's id, those inside it "<use's id>-<own id>".
  std::string useId;
  bool bUseRoot = false;
  bool bDrawingUse = false;  // this <use>'s content is being drawn
  bool bText = false;        // a <text> or a <tspan>, whose content the text reader takes
  // The element's path, made once its attributes are all read, kept until
  // its end, when its style is known too.
  std::vector<HOSTPATH> path;
  // Paint given as currentColor, resolved once the element's 'color' is known.
  bool bFillCurrent = false, bStrokeCurrent = false;
  // The markers the element's vertices take ("#id", empty for none), the
  // vertices its path has, in its own user space, and whether this is a
  // marker's content, whose own markers are not drawn.
  std::string markers[3];
  struct CVertex {
    int kind;  // svgpp::marker_start, marker_mid or marker_end
    double x, y, direction;  // the direction in radians
  };
  std::vector<CVertex> vertices;
  bool bInMarker = false;
  // The innermost viewport that cuts what the element draws (-1: none but
  // the root's), and whether its own overflow is visible.
  int clip = -1;
  bool bOverflowVisible = false;
};

// The most marker instances the reader draws, and the most elements they
// draw in all.
constexpr std::size_t nMaxMarkers = 100000 / nArtworkWorkDivisor;

// Stops the reading: a limit was passed, or the deadline.
struct CStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void CheckDeadline(const CRunDeadline* deadline) {
  if (deadline && deadline->Passed()) throw CStop("the reading was abandoned: it ran past its time or was cancelled");
}

// Absolute moves, lines, cubics and closes, with quadratics as cubics; arcs
// come to the context, which turns them into cubics only where their
// numbers allow it.
struct CPathPolicy : svgpp::policy::path::minimal {
  static const bool arc_as_cubic_bezier = false;
};

template <class Marker>
constexpr bool IsMarker() {
  return std::is_same<Marker, svgpp::tag::attribute::marker_start>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker_mid>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker_end>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker>::value;
}

template <class Paint>
constexpr bool IsPaint() {
  return std::is_same<Paint, svgpp::tag::attribute::fill>::value ||
         std::is_same<Paint, svgpp::tag::attribute::stroke>::value;
}

class CContext;
void LoadReferenced(XmlNode node, CContext& context);
void LoadMarker(XmlNode node, CContext& context);

// The element that a reference within the document ("#id") names.
XmlNode ReferencedIn(const std::map<std::string, XmlNode>& ids, const std::string& ref) {
  if (ref.empty() || ref[0] != '#') return nullptr;
  const auto found = ids.find(ref.substr(1));
  return found == ids.end() ? nullptr : found->second;
}

class CContext {
public:
  CContext(const std::map<std::string, XmlNode>& ids, CArtwork& artwork, const CRunDeadline* deadline)
      : m_Ids(ids), m_Artwork(artwork), m_pDeadline(deadline),
        m_Text(artwork, [this](const std::string& warning) { Note(warning); }) {
    m_Stack.emplace_back();
    // A root with a viewBox and no size is as large as its viewBox.
    if (artwork.root.bViewBox) m_Stack.back().lengths.set_viewport_size(artwork.root.viewBox[2], artwork.root.viewBox[3]);
  }

  // What was skipped, each kind named once: the first few by name, the rest
  // counted. Past a thousand kinds (a file may hold millions of attributes
  // of names of its own) the rest are not told apart.
  void Skipped(const std::string& what) {
    if (m_Skipped.count(what)) return;
    if (m_Skipped.size() >= nMaxSkippedKinds) {
      m_bSkippedPast = true;
      return;
    }
    m_Skipped.insert(what);
    if (m_SkippedShown.size() < nSkippedShown) m_SkippedShown.push_back(what);
  }
  // The warning that names what was skipped, empty when nothing was.
  std::string SkippedWarning() const {
    if (m_Skipped.empty()) return "";
    std::string list;
    for (const std::string& what : m_SkippedShown) list += (list.empty() ? "" : ", ") + what;
    const std::size_t more = m_Skipped.size() - m_SkippedShown.size();
    if (m_bSkippedPast) list += " and more than " + std::to_string(more) + " more";
    else if (more > 0) list += " and " + std::to_string(more) + " more";
    return "skipped what the reader does not know: " + list;
  }
  void Note(const std::string& warning) {
    if (m_Notes.insert(warning).second) m_Artwork.warnings.push_back(warning);
  }

  // The measure of the document before the traversal (CExpandedSize)
  // bounds the elements and their nesting, every <use> expanded, so the
  // stack holds.
  template <class ElementTag>
  void on_enter_element(ElementTag) {
    assert(m_Stack.size() < std::size_t(nMaxArtworkDepth) || m_Stack.back().bInMarker);
    CheckDeadline(m_pDeadline);
    const CState& parent = m_Stack.back();
    CState child = parent;
    child.bUseRoot = parent.bDrawingUse;
    child.bDrawingUse = false;
    if (child.bUseRoot) child.useId = parent.id;
    child.id = child.bUseRoot ? child.useId : std::string();
    child.element = ElementName(ElementTag());
    child.bUse = std::is_same<ElementTag, svgpp::tag::element::use_>::value;
    child.href.clear();
    child.useX = child.useY = 0;
    child.useWidth = child.useHeight = -1;
    child.path.clear();
    child.vertices.clear();
    child.bOverflowVisible = false;
    if (child.bInMarker && ++m_nMarkerElements > nMaxArtworkElements)
      throw CStop("the markers draw more than " + std::to_string(nMaxArtworkElements) +
                  " elements in all, the most the reader takes");
    if (m_Stack.size() >= std::size_t(nMaxArtworkDepth))
      throw CStop("a marker's content nests more than " + std::to_string(nMaxArtworkDepth) +
                  " deep with what draws it, the most the reader takes");
    child.bText = false;
    child.bFillCurrent = m_Stack.back().bFillCurrent;
    child.bStrokeCurrent = m_Stack.back().bStrokeCurrent;
    // Opacity is the element's own; the group's multiplies in.
    child.style.opacity = m_Stack.back().style.opacity;
    m_Stack.push_back(child);
    m_Path.clear();
  }

  void on_exit_element() {
    if (m_Stack.back().bText) {
      const CMatrix& m = m_Stack.back().ctm;
      m_Text.Exit({m.a, m.b, m.c, m.d, m.e, m.f});
    }
    if (!m_Stack.back().path.empty()) Shape();
    // Drawing a marker grows the stack, which may move the element's state.
    if (!m_Stack.back().vertices.empty()) Markers();
    const CState& state = m_Stack.back();
    if (state.bUse && !state.bNoDisplay) Use(state);
    m_Stack.pop_back();
  }

  // The vertices of a path, polyline, polygon or line, where markers go.
  // The library tells them out of order, each with its place.
  void marker(svgpp::marker_vertex kind, double x, double y, double direction, unsigned index) {
    std::vector<CState::CVertex>& vertices = m_Stack.back().vertices;
    if (vertices.size() <= index) vertices.resize(index + 1, {0, 0, 0, 0});
    vertices[index] = {int(kind), x, y, direction};
  }

  // A <text> or a <tspan> in it, entered.
  void EnterText(XmlNode element) {
    m_Stack.back().bText = true;
    // The parser drops character data of white space alone, as between
    // two <tspan>s, which in text is a space; it is still in the buffer,
    // between the '>' that ends what stands before the element and the
    // element's '<'.
    if (m_Text.InText()) {
      const char* end = element->name() - 1;
      const char* start = end;
      while (start[-1] == ' ' || start[-1] == '\t' || start[-1] == '\n' || start[-1] == '\r') --start;
      if (start < end && start[-1] == '>') Characters(start, end, m_Stack[m_Stack.size() - 2]);
    }
    m_Text.Enter(element);
  }
  template <class Range>
  void set_text(const Range& characters) {
    Characters(boost::begin(characters), boost::end(characters), m_Stack.back());
  }

  // Transforms, the viewport's among them.
  void transform_matrix(const boost::array<double, 6>& m) {
    CState& s = m_Stack.back();
    s.ctm = CMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(s.ctm);
  }
  void transform_translate(double tx, double ty) { transform_matrix({{1, 0, 0, 1, tx, ty}}); }
  void transform_scale(double sx, double sy) { transform_matrix({{sx, 0, 0, sy, 0, 0}}); }

  // The outermost viewport maps the root's user space, where the shapes
  // are, to the document's size, which the artwork keeps beside them; a
  // nested one moves and scales what it holds.
  void set_viewport(double x, double y, double width, double height) {
    CState& s = m_Stack.back();
    s.lengths.set_viewport_size(width, height);
    if (m_Stack.size() == 1) {
      m_Artwork.root.viewportWidth = width;
      m_Artwork.root.viewportHeight = height;
      return;
    }
    CMatrix fromRoot;
    if (!s.bOverflowVisible && s.ctm.Inverse(fromRoot)) {
      m_Clips.push_back({fromRoot, x, y, width, height, s.clip});
      s.clip = int(m_Clips.size()) - 1;
    }
    transform_translate(x, y);
  }
  void set(svgpp::tag::attribute::overflow, svgpp::tag::value::visible) { m_Stack.back().bOverflowVisible = true; }
  void set(svgpp::tag::attribute::overflow, svgpp::tag::value::auto_) { m_Stack.back().bOverflowVisible = true; }
  void set(svgpp::tag::attribute::overflow, svgpp::tag::value::hidden) { m_Stack.back().bOverflowVisible = false; }
  void set(svgpp::tag::attribute::overflow, svgpp::tag::value::scroll) { m_Stack.back().bOverflowVisible = false; }
  void set_viewbox_transform(double tx, double ty, double sx, double sy, bool) {
    if (m_Stack.size() == 1) return;
    transform_translate(tx, ty);
    transform_scale(sx, sy);
  }
  void set_viewbox_size(double width, double height) { m_Stack.back().lengths.set_viewport_size(width, height); }
  // A <symbol> or <svg> drawn by a <use> takes the use's width and height
  // where it gives them.
  void get_reference_viewport_size(double& width, double& height) const {
    if (m_Stack.size() < 2) return;
    const CState& use = *(m_Stack.end() - 2);
    if (use.useWidth >= 0) width = use.useWidth;
    if (use.useHeight >= 0) height = use.useHeight;
  }
  const CLengths& length_factory() const { return m_Stack.back().lengths; }
  typedef CLengths length_factory_type;
  void disable_rendering() { m_Stack.back().bNoDisplay = true; }

  // Path events, absolute and with arcs and quadratics as cubics.
  void path_move_to(double x, double y, svgpp::tag::coordinate::absolute) {
    Add('m', x, y);
    m_StartX = x;
    m_StartY = y;
    m_bOpen = true;
  }
  void path_line_to(double x, double y, svgpp::tag::coordinate::absolute) {
    Reopen();
    Add('l', x, y);
  }
  void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                            svgpp::tag::coordinate::absolute) {
    Reopen();
    Add('1', x1, y1);
    Add('2', x2, y2);
    Add('c', x, y);
  }
  // An arc as cubics of at most a quarter turn each. One whose radii,
  // turned to the endpoints' centre form, give no finite centre or angles
  // (numbers near the end of the double's range) is drawn as a line, as one
  // of radius 0 is.
  void path_elliptical_arc_to(double rx, double ry, double rotation, bool bLarge, bool bSweep, double x, double y,
                              svgpp::tag::coordinate::absolute) {
    const double x0 = m_X, y0 = m_Y;
    if (x0 == x && y0 == y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double angle = rotation * boost::math::constants::degree<double>();
    double cx = 0, cy = 0, theta1 = 0, theta2 = 0;
    const bool bFinite = std::isfinite(rx) && std::isfinite(ry) && std::isfinite(angle) && rx > 0 && ry > 0;
    if (bFinite) svgpp::arc_endpoint_to_center(x0, y0, x, y, rx, ry, angle, bLarge, bSweep, cx, cy, theta1, theta2);
    if (!bFinite || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(theta2) ||
        !std::isfinite(rx) || !std::isfinite(ry)) {
      path_line_to(x, y, svgpp::tag::coordinate::absolute());
      return;
    }
    const double turn = boost::math::constants::two_pi<double>();
    if (bSweep && theta2 < theta1) theta2 += turn;
    if (!bSweep && theta2 > theta1) theta2 -= turn;
    typedef svgpp::arc_to_bezier<double> CArcToBezier;
    CArcToBezier arc(cx, cy, rx, ry, angle, CArcToBezier::circle_angle_tag(), theta1, theta2,
                     CArcToBezier::max_angle_tag(), boost::math::constants::half_pi<double>());
    for (CArcToBezier::iterator it(arc); !it.eof(); it.advance())
      path_cubic_bezier_to(it.p1x(), it.p1y(), it.p2x(), it.p2y(), it.p3x(), it.p3y(),
                           svgpp::tag::coordinate::absolute());
  }
  void path_close_subpath() {
    if (!m_bOpen) return;
    Add('h', m_StartX, m_StartY);
    m_bOpen = false;
  }
  // The path may be read before the element's other attributes are.
  void path_exit() {
    m_Stack.back().path.swap(m_Path);
    m_Path.clear();
    m_bOpen = false;
  }

  // Basic shapes come as paths; a line has no inside but may be stroked.
  // Attributes: the element's id, its paint and the rest of its style.
  template <class Range>
  void set(svgpp::tag::attribute::id, const Range& value) {
    CState& s = m_Stack.back();
    const std::string own(boost::begin(value), boost::end(value));
    if (s.useId.empty()) s.id = own;
    else if (!s.bUseRoot) s.id = s.useId + "-" + own;
  }
  // SVG 2's href without a namespace, which the library does not know.
  void SetHref(const std::string& href) {
    if (m_Stack.back().bUse) m_Stack.back().href = href;
  }
  template <class Range>
  void set(svgpp::tag::attribute::xlink::href, svgpp::tag::iri_fragment, const Range& value) {
    m_Stack.back().href = "#" + std::string(boost::begin(value), boost::end(value));
  }
  template <class Range>
  void set(svgpp::tag::attribute::xlink::href, const Range& value) {
    m_Stack.back().href.assign(boost::begin(value), boost::end(value));
  }
  void set(svgpp::tag::attribute::x, double value) { m_Stack.back().useX = value; }
  void set(svgpp::tag::attribute::y, double value) { m_Stack.back().useY = value; }
  void set(svgpp::tag::attribute::width, double value) { m_Stack.back().useWidth = value; }
  void set(svgpp::tag::attribute::height, double value) { m_Stack.back().useHeight = value; }

  void set(svgpp::tag::attribute::fill, svgpp::tag::value::none) { SetPaint(true, false, 0, false); }
  void set(svgpp::tag::attribute::fill, svgpp::tag::value::currentColor) { SetPaint(true, true, 0, true); }
  void set(svgpp::tag::attribute::fill, int rgb) { SetPaint(true, true, std::uint32_t(rgb), false); }
  void set(svgpp::tag::attribute::stroke, svgpp::tag::value::none) { SetPaint(false, false, 0, false); }
  void set(svgpp::tag::attribute::stroke, svgpp::tag::value::currentColor) { SetPaint(false, true, 0, true); }
  void set(svgpp::tag::attribute::stroke, int rgb) { SetPaint(false, true, std::uint32_t(rgb), false); }
  template <class Icc>
  void set(svgpp::tag::attribute::fill, int rgb, const Icc&) { set(svgpp::tag::attribute::fill(), rgb); }
  template <class Icc>
  void set(svgpp::tag::attribute::stroke, int rgb, const Icc&) { set(svgpp::tag::attribute::stroke(), rgb); }
  // A paint server in the document: its fallback when there is one, else
  // the first stop of the gradient it names; one outside it is never read.
  template <class Paint, class Iri>
  typename std::enable_if<IsPaint<Paint>()>::type set(Paint, svgpp::tag::iri_fragment, const Iri& iri) {
    PaintServer(Paint(), "#" + std::string(boost::begin(iri), boost::end(iri)));
  }
  template <class Paint, class Iri, class Fallback>
  typename std::enable_if<IsPaint<Paint>()>::type set(Paint, svgpp::tag::iri_fragment, const Iri&,
                                                      Fallback fallback) {
    set(Paint(), fallback);
  }
  template <class Paint, class Iri, class Icc>
  typename std::enable_if<IsPaint<Paint>()>::type set(Paint, svgpp::tag::iri_fragment, const Iri&, int rgb,
                                                      const Icc&) {
    set(Paint(), rgb);
  }
  template <class Paint, class Iri>
  typename std::enable_if<IsPaint<Paint>() && !std::is_same<Iri, int>::value>::type set(Paint, const Iri& iri) {
    External(std::string(boost::begin(iri), boost::end(iri)));
    SetPaint(std::is_same<Paint, svgpp::tag::attribute::fill>::value, true, 0, false);
  }
  template <class Paint, class Iri, class Fallback>
  typename std::enable_if<IsPaint<Paint>() && !std::is_same<Iri, int>::value>::type set(Paint, const Iri&,
                                                                                          Fallback fallback) {
    set(Paint(), fallback);
  }
  template <class Paint, class Iri, class Icc>
  typename std::enable_if<IsPaint<Paint>()>::type set(Paint, const Iri&, int rgb, const Icc&) {
    set(Paint(), rgb);
  }

  // marker-start, marker-mid, marker-end and the shorthand for all three.
  template <class Marker, class Iri>
  typename std::enable_if<IsMarker<Marker>()>::type set(Marker, svgpp::tag::iri_fragment, const Iri& iri) {
    SetMarker(Marker(), "#" + std::string(boost::begin(iri), boost::end(iri)));
  }
  template <class Marker, class Iri>
  typename std::enable_if<IsMarker<Marker>()>::type set(Marker, const Iri& iri) {
    External(std::string(boost::begin(iri), boost::end(iri)));
    SetMarker(Marker(), "");
  }
  template <class Marker>
  typename std::enable_if<IsMarker<Marker>()>::type set(Marker, svgpp::tag::value::none) {
    SetMarker(Marker(), "");
  }
  template <class Marker>
  typename std::enable_if<IsMarker<Marker>()>::type set(Marker, svgpp::tag::value::inherit) {}

  // The font's size sets what em and ex measure; x-height is taken as half
  // of it. The keywords are CSS's sizes, a step apart a factor of 1.2.
  void set(svgpp::tag::attribute::font_size, double size) { SetFontSize(size); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::xx_small) { SetFontSize(9); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::x_small) { SetFontSize(10); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::small) { SetFontSize(13); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::medium) { SetFontSize(16); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::large) { SetFontSize(18); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::x_large) { SetFontSize(24); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::xx_large) { SetFontSize(32); }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::larger) {
    SetFontSize(m_Stack.back().fontSize * 1.2);
  }
  void set(svgpp::tag::attribute::font_size, svgpp::tag::value::smaller) {
    SetFontSize(m_Stack.back().fontSize / 1.2);
  }
  void set(svgpp::tag::attribute::color, int rgb) { m_Stack.back().color = std::uint32_t(rgb); }
  template <class Icc>
  void set(svgpp::tag::attribute::color, int rgb, const Icc&) { m_Stack.back().color = std::uint32_t(rgb); }
  // A negative width is an error, which leaves the property as if it were
  // not given: the width the element inherits.
  void set(svgpp::tag::attribute::stroke_width, double width) {
    if (width >= 0) m_Stack.back().style.strokeWidth = width;
    else Skipped("a negative 'stroke-width'");
  }
  // The outermost <svg> is read on the first state, without an enter of
  // its own: nothing around it.
  void set(svgpp::tag::attribute::opacity, double value) {
    const double around = m_Stack.size() > 1 ? (m_Stack.end() - 2)->style.opacity : 1;
    m_Stack.back().style.opacity = around * Clamped(value);
  }
  void set(svgpp::tag::attribute::fill_opacity, double value) { m_Stack.back().style.fill.opacity = Clamped(value); }
  void set(svgpp::tag::attribute::stroke_opacity, double value) {
    m_Stack.back().style.stroke.opacity = Clamped(value);
  }
  void set(svgpp::tag::attribute::fill_rule, svgpp::tag::value::nonzero) { m_Stack.back().style.bEvenOdd = false; }
  void set(svgpp::tag::attribute::fill_rule, svgpp::tag::value::evenodd) { m_Stack.back().style.bEvenOdd = true; }
  void set(svgpp::tag::attribute::display, svgpp::tag::value::none) { m_Stack.back().bNoDisplay = true; }
  template <class Value>
  void set(svgpp::tag::attribute::display, Value) {}
  void set(svgpp::tag::attribute::visibility, svgpp::tag::value::visible) { m_Stack.back().bHidden = false; }
  void set(svgpp::tag::attribute::visibility, svgpp::tag::value::hidden) { m_Stack.back().bHidden = true; }
  void set(svgpp::tag::attribute::visibility, svgpp::tag::value::collapse) { m_Stack.back().bHidden = true; }
  // 'inherit' is what an inherited property does anyway; the parent's value
  // is already in place. Other values of the properties (a length in
  // percent, say) fall here too and leave the inherited value.
  template <class Attribute, class... Values>
  void set(Attribute, const Values&...) {}

private:
  template <class Tag>
  static const char* ElementName(Tag) { return "g"; }
  static const char* ElementName(svgpp::tag::element::svg) { return "svg"; }
  static const char* ElementName(svgpp::tag::element::symbol) { return "symbol"; }
  static const char* ElementName(svgpp::tag::element::use_) { return "use"; }
  static const char* ElementName(svgpp::tag::element::path) { return "path"; }
  static const char* ElementName(svgpp::tag::element::rect) { return "rect"; }
  static const char* ElementName(svgpp::tag::element::circle) { return "circle"; }
  static const char* ElementName(svgpp::tag::element::ellipse) { return "ellipse"; }
  static const char* ElementName(svgpp::tag::element::line) { return "line"; }
  static const char* ElementName(svgpp::tag::element::polyline) { return "polyline"; }
  static const char* ElementName(svgpp::tag::element::polygon) { return "polygon"; }
  static const char* ElementName(svgpp::tag::element::text) { return "text"; }
  static const char* ElementName(svgpp::tag::element::tspan) { return "tspan"; }

  static double Clamped(double value) { return std::isfinite(value) ? std::min(1.0, std::max(0.0, value)) : 1; }

  void SetFontSize(double size) {
    if (!(size >= 0) || !std::isfinite(size)) return;
    CState& s = m_Stack.back();
    s.fontSize = size;
    s.lengths.set_em_coefficient(size);
    s.lengths.set_ex_coefficient(size / 2);
  }

  void SetPaint(bool bFill, bool bPaint, std::uint32_t rgb, bool bCurrent) {
    CState& s = m_Stack.back();
    CArtworkPaint& paint = bFill ? s.style.fill : s.style.stroke;
    paint.bPaint = bPaint;
    paint.rgb = rgb;
    (bFill ? s.bFillCurrent : s.bStrokeCurrent) = bCurrent;
  }

  template <class Marker>
  void SetMarker(Marker, const std::string& ref) {
    std::string* markers = m_Stack.back().markers;
    if (std::is_same<Marker, svgpp::tag::attribute::marker_start>::value) markers[0] = ref;
    else if (std::is_same<Marker, svgpp::tag::attribute::marker_mid>::value) markers[1] = ref;
    else if (std::is_same<Marker, svgpp::tag::attribute::marker_end>::value) markers[2] = ref;
    else markers[0] = markers[1] = markers[2] = ref;
  }

  // Each vertex's marker drawn as SVG places it: at the vertex, turned as
  // its orient says, scaled by the stroke's width unless its markerUnits
  // is userSpaceOnUse, its viewBox fitted to markerWidth and markerHeight
  // with (refX, refY) on the vertex. Its content inherits what the
  // document's defaults give, not the referring element's style.
  void Markers() {
    std::vector<CState::CVertex> vertices;
    vertices.swap(m_Stack.back().vertices);
    // Each marker drawn grows the stack: the element's state is copied.
    const CState s = m_Stack.back();
    if (s.bNoDisplay || s.bInMarker) return;
    for (const CState::CVertex& vertex : vertices) {
      if (vertex.kind == 0) continue;
      const std::string ref = s.markers[vertex.kind == svgpp::marker_start ? 0 : vertex.kind == svgpp::marker_mid ? 1 : 2];
      if (ref.empty()) continue;
      const XmlNode marker = Referenced(ref);
      if (!marker || std::string_view(marker->local_name(), marker->local_name_size()) != "marker") {
        Note("a marker that refers to '" + ref.substr(0, 60) + "', which is no <marker> of the document, is not drawn");
        continue;
      }
      if (++m_nMarkers > nMaxMarkers)
        throw CStop("the shapes have more than " + std::to_string(nMaxMarkers) + " markers, the most the reader takes");
      double angle = 0;
      const auto* orient = marker->first_attribute("orient");
      const std::string orientText = orient ? std::string(orient->value(), orient->value_size()) : "";
      if (orientText == "auto") angle = vertex.direction;
      else if (orientText == "auto-start-reverse")
        angle = vertex.direction + (vertex.kind == svgpp::marker_start ? boost::math::constants::pi<double>() : 0);
      else if (!orientText.empty() && !OrientAngle(orientText, angle))
        Note("a marker's orient the reader cannot read ('" + orientText.substr(0, 40) + "') is taken as 0");
      const auto* units = marker->first_attribute("markerUnits");
      const double scale = units && std::string_view(units->value(), units->value_size()) == "userSpaceOnUse"
                               ? 1
                               : s.style.strokeWidth;
      const double cosine = std::cos(angle), sine = std::sin(angle);
      // The marker's content inherits from the marker's place in the
      // document, which the reader knows where the marker stands among the
      // root's definitions; it is drawn as part of the element, in its
      // opacity.
      CState placed;
      const CState& root = m_Stack.front();
      placed.style = root.style;
      placed.color = root.color;
      placed.bFillCurrent = root.bFillCurrent;
      placed.bStrokeCurrent = root.bStrokeCurrent;
      placed.style.opacity = s.style.opacity;
      if (StyledBetween(marker))
        Note("a marker's content inherits the root's style, not that of the groups the marker stands in");
      placed.ctm = CMatrix{scale, 0, 0, scale, 0, 0}
                       .Then(CMatrix{cosine, sine, -sine, cosine, vertex.x, vertex.y})
                       .Then(s.ctm);
      placed.lengths = s.lengths;
      placed.bInMarker = true;
      m_Stack.push_back(placed);
      LoadMarker(marker, *this);
      m_Stack.pop_back();
    }
  }

  // Whether an element between the root and the marker sets style that
  // the marker's content would inherit.
  static bool StyledBetween(XmlNode marker) {
    for (XmlNode node = marker->parent(); node && node->parent() && node->parent()->type() == rapidxml_ns::node_element;
         node = node->parent())
      for (auto* a = node->first_attribute(); a; a = a->next_attribute()) {
        const std::string_view name(a->local_name(), a->local_name_size());
        if (a->namespace_uri_size() == 0 &&
            (name == "style" || name == "color" || name == "visibility" || name.rfind("fill", 0) == 0 ||
             name.rfind("stroke", 0) == 0 || name.rfind("font", 0) == 0))
          return true;
      }
    return false;
  }

  // An angle in degrees, or with the unit CSS gives it, in radians.
  static bool OrientAngle(const std::string& text, double& radians) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    double value = 0;
    if (!ReadSvgNumber(rest, value)) return false;
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    const double degree = boost::math::constants::degree<double>();
    if (rest.empty() || rest == "deg") radians = value * degree;
    else if (rest == "rad") radians = value;
    else if (rest == "grad") radians = value * 0.9 * degree;
    else if (rest == "turn") radians = value * 360 * degree;
    else return false;
    return true;
  }

  void External(const std::string& ref) {
    Note("references outside the document (files and URLs, the first '" + ref.substr(0, 60) +
         "') are never read; what uses them was skipped");
  }

  template <class Paint>
  void PaintServer(Paint, const std::string& ref) {
    const bool bFill = std::is_same<Paint, svgpp::tag::attribute::fill>::value;
    std::uint32_t rgb = 0;
    if (FirstStop(ref, rgb)) {
      Note("gradients and patterns are painted in the colour of their first stop");
      SetPaint(bFill, true, rgb, false);
    } else {
      Note("a paint that refers to '" + ref.substr(0, 60) + "', which the reader does not know, is painted black");
      SetPaint(bFill, true, 0, false);
    }
  }

  // The stop-color of a gradient's first stop, given as an attribute or in
  // its style; a gradient may take its stops from another by href.
  bool FirstStop(const std::string& ref, std::uint32_t& rgb) const {
    XmlNode node = Referenced(ref);
    for (int hops = 0; node && hops < nMaxUseDepth; ++hops) {
      if (XmlNode stop = node->first_node("stop")) return StopColor(stop, rgb);
      const rapidxml_ns::xml_attribute<char>* href = node->first_attribute("xlink:href");
      if (!href) href = node->first_attribute("href");
      node = href ? Referenced(href->value()) : nullptr;
    }
    return false;
  }

  static bool StopColor(XmlNode stop, std::uint32_t& rgb) {
    std::string value;
    if (const auto* a = stop->first_attribute("stop-color")) value = a->value();
    if (const auto* style = stop->first_attribute("style")) {
      const std::string css = style->value();
      const std::size_t at = css.find("stop-color:");
      if (at != std::string::npos) {
        const std::size_t end = css.find(';', at);
        value = css.substr(at + 11, end == std::string::npos ? std::string::npos : end - at - 11);
      }
    }
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    if (value.size() == 7 && value[0] == '#') {
      rgb = std::uint32_t(std::strtoul(value.c_str() + 1, nullptr, 16));
      return true;
    }
    if (value.size() == 4 && value[0] == '#') {
      const std::uint32_t short_ = std::uint32_t(std::strtoul(value.c_str() + 1, nullptr, 16));
      rgb = ((short_ >> 8 & 15) * 0x110000) | ((short_ >> 4 & 15) * 0x1100) | ((short_ & 15) * 0x11);
      return true;
    }
    rgb = 0;
    return !value.empty();
  }

  XmlNode Referenced(const std::string& ref) const { return ReferencedIn(m_Ids, ref); }

  // Appends the element in the element's own user space, which becomes the
  // root's at the element's end, once every transform it has is known; (x,
  // y) becomes the pen.
  void Add(char cmd, double x, double y) {
    if (cmd != '1' && cmd != '2') {
      m_X = x;
      m_Y = y;
    }
    if (m_Path.size() >= nMaxArtworkPathElements || m_nPathElements + m_Path.size() >= nMaxArtworkPathElements)
      throw CStop("the shapes have more than " + std::to_string(nMaxArtworkPathElements) +
                  " path elements, the most the reader takes");
    // One path may be long enough to take a while by itself.
    if (m_Path.size() % 65536 == 65535) CheckDeadline(m_pDeadline);
    m_Path.push_back(MakeElement(cmd, x, y));
  }

  // After a close, drawing on starts a new subpath at the closed one's start.
  void Reopen() {
    if (m_bOpen) return;
    Add('m', m_StartX, m_StartY);
    m_bOpen = true;
  }

  void Shape() {
    CState& s = m_Stack.back();
    std::vector<HOSTPATH> path;
    path.swap(s.path);
    if (s.bNoDisplay || s.bHidden || path.empty()) return;
    for (HOSTPATH& e : path) {
      const double x = e.x, y = e.y;
      e.x = s.ctm.X(x, y);
      e.y = s.ctm.Y(x, y);
    }
    for (const HOSTPATH& e : path)
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
        Note("a shape with coordinates too large to place was left out" +
             (s.id.empty() ? std::string() : " (\"" + s.id.substr(0, 60) + "\")"));
        return;
      }
    if (!m_bPastViewportNoted && PastViewport(path, s.clip)) {
      m_bPastViewportNoted = true;
      Note("what lies past the viewport of a nested <svg>, a <symbol> or a marker is drawn, not cut off at its edge");
    }
    CArtworkShape shape;
    shape.id = s.id;
    shape.element = s.element;
    shape.style = DrawnStyle(s);
    if (!shape.style.fill.bPaint && !shape.style.stroke.bPaint) return;
    shape.path = std::move(path);
    m_nPathElements += shape.path.size();
    m_Artwork.shapes.push_back(std::move(shape));
  }

  // Whether a point of the path, in the root's user space, lies outside a
  // viewport around it.
  bool PastViewport(const std::vector<HOSTPATH>& path, int clip) const {
    for (; clip >= 0; clip = m_Clips[std::size_t(clip)].around) {
      const CClip& c = m_Clips[std::size_t(clip)];
      const double slack = 1e-9 * (std::fabs(c.width) + std::fabs(c.height) + std::fabs(c.x) + std::fabs(c.y) + 1);
      for (const HOSTPATH& e : path) {
        if (e.cmd == '1' || e.cmd == '2') continue;
        const double x = c.fromRoot.X(e.x, e.y), y = c.fromRoot.Y(e.x, e.y);
        if (x < c.x - slack || y < c.y - slack || x > c.x + c.width + slack || y > c.y + c.height + slack) return true;
      }
    }
    return false;
  }

  void Characters(const char* begin, const char* end, const CState& s) {
    CArtworkStyle style = DrawnStyle(s);
    if (s.bHidden) style.fill.bPaint = style.stroke.bPaint = false;
    try {
      m_Text.Characters(begin, end, style, s.id, !s.bNoDisplay);
    } catch (const std::length_error& e) {
      throw CStop(e.what());
    }
  }

  // The element's style as a shape is painted in: its current colour
  // resolved, its stroke width in the document's user space.
  static CArtworkStyle DrawnStyle(const CState& s) {
    CArtworkStyle style = s.style;
    if (s.bFillCurrent) style.fill.rgb = s.color;
    if (s.bStrokeCurrent) style.stroke.rgb = s.color;
    style.strokeWidth *= s.ctm.Scale();
    if (!std::isfinite(style.strokeWidth)) style.strokeWidth = 0;
    return style;
  }

  void Use(const CState& state) {
    XmlNode target = Referenced(state.href);
    if (!target) {
      if (!state.href.empty() && state.href[0] != '#')
        External(state.href);
      else
        Note("a <use> of '" + state.href.substr(0, 60) + "', which the document does not hold, was skipped");
      return;
    }
    // The referenced content is drawn as if in a group with the use's own
    // transform followed by a move by (x, y).
    CState& s = m_Stack.back();
    s.ctm = CMatrix{1, 0, 0, 1, state.useX, state.useY}.Then(s.ctm);
    s.bDrawingUse = true;
    LoadReferenced(target, *this);
  }

  const std::map<std::string, XmlNode>& m_Ids;
  CArtwork& m_Artwork;
  const CRunDeadline* m_pDeadline;
  std::vector<CState> m_Stack;
  std::vector<HOSTPATH> m_Path;
  double m_StartX = 0, m_StartY = 0;
  double m_X = 0, m_Y = 0;  // the pen, in the element's own user space
  bool m_bOpen = false;
  std::size_t m_nPathElements = 0;
  std::size_t m_nMarkers = 0, m_nMarkerElements = 0;
  std::vector<CClip> m_Clips;
  bool m_bPastViewportNoted = false;
  static constexpr std::size_t nMaxSkippedKinds = 1000, nSkippedShown = 8;
  std::set<std::string> m_Skipped, m_Notes;
  std::vector<std::string> m_SkippedShown;
  bool m_bSkippedPast = false;
  CTextReader m_Text;
};

// Skips what the reader does not know and names it, instead of throwing.
struct CLenientErrors {
  typedef CContext context_type;

  template <class XMLElement, class Name>
  static bool unknown_element(CContext& context, const XMLElement&, const Name& name) {
    context.Skipped("element <" + std::string(boost::begin(name), boost::end(name)) + ">");
    return true;
  }
  template <class XMLAttribute, class Name>
  static bool unknown_attribute(CContext& context, const XMLAttribute& attribute, const Name& name,
                                BOOST_SCOPED_ENUM(svgpp::detail::namespace_id) ns, svgpp::tag::source::attribute) {
    const std::string text(boost::begin(name), boost::end(name));
    if (ns != svgpp::detail::namespace_id::svg) return true;
    if (text == "href") context.SetHref(std::string(attribute->value(), attribute->value_size()));
    else if (!IsTextProperty(text)) context.Skipped("attribute '" + text + "'");
    return true;
  }
  template <class XMLAttribute, class Name>
  static bool unknown_attribute(CContext& context, const XMLAttribute&, const Name& name, svgpp::tag::source::css) {
    const std::string text(boost::begin(name), boost::end(name));
    if (!IsTextProperty(text)) context.Skipped("property '" + text + "'");
    return true;
  }
  static bool unexpected_attribute(CContext&, svgpp::detail::attribute_id, svgpp::tag::source::attribute) {
    return true;
  }
  template <class AttributeTag>
  static bool required_attribute_not_found(CContext& context, AttributeTag) {
    context.Skipped("an element without its '" +
                    std::string(svgpp::attribute_name<char>::get<AttributeTag>()) + "'");
    return true;
  }
  // A font size it cannot read leaves em as inherited; the text reader
  // names it where text takes it.
  template <class Value>
  static bool parse_failed(CContext&, svgpp::tag::attribute::font_size, const Value&) {
    return true;
  }
  template <class AttributeTag, class Value>
  static bool parse_failed(CContext& context, AttributeTag, const Value&) {
    context.Skipped("a value of '" + std::string(svgpp::attribute_name<char>::get<AttributeTag>()) +
                    "' it cannot read");
    return true;
  }
  template <class XMLElement>
  static bool unexpected_element(CContext& context, const XMLElement& element) {
    context.Skipped("element <" + std::string(element->name(), element->name_size()) + "> where it cannot stand");
    return true;
  }
  template <class AttributeTag>
  static bool negative_value(CContext& context, AttributeTag) {
    context.Skipped("a negative '" + std::string(svgpp::attribute_name<char>::get<AttributeTag>()) + "'");
    return true;
  }
  typedef boost::exception intercepted_exception_type;
  template <class XMLElement>
  static bool add_element_info(intercepted_exception_type&, const XMLElement&) {
    throw;
  }
};

typedef boost::mpl::set<svgpp::tag::element::svg, svgpp::tag::element::g, svgpp::tag::element::a,
                        svgpp::tag::element::path, svgpp::tag::element::rect, svgpp::tag::element::circle,
                        svgpp::tag::element::ellipse, svgpp::tag::element::line, svgpp::tag::element::polyline,
                        svgpp::tag::element::polygon, svgpp::tag::element::use_, svgpp::tag::element::switch_,
                        svgpp::tag::element::text, svgpp::tag::element::tspan>::type ProcessedElements;

// Elements <use> may refer to: the shapes, groups, viewports and symbols.
typedef boost::mpl::set<svgpp::tag::element::g, svgpp::tag::element::path, svgpp::tag::element::rect,
                        svgpp::tag::element::circle, svgpp::tag::element::ellipse, svgpp::tag::element::line,
                        svgpp::tag::element::polyline, svgpp::tag::element::polygon, svgpp::tag::element::use_,
                        svgpp::tag::element::svg, svgpp::tag::element::symbol,
                        svgpp::tag::element::text>::type ReferableElements;

// What a <use> draws: what the document draws, and the symbol it refers to,
// which is drawn nowhere else.
typedef boost::mpl::insert<ProcessedElements, svgpp::tag::element::symbol>::type UsedElements;

// The properties of geometry and structure beside those of paint below (a
// set of the library's holds at most 20).
typedef boost::mpl::set<svgpp::tag::attribute::font_size, svgpp::tag::attribute::marker_start,
                        svgpp::tag::attribute::marker_mid, svgpp::tag::attribute::marker_end,
                        svgpp::tag::attribute::marker, svgpp::tag::attribute::overflow>::type GeometryProperties;

// Each <text> and <tspan> entered hands the context its XML element, from
// which the text reader takes the properties of text.
template <class ElementTag>
class CTextEntry : boost::noncopyable {
public:
  typedef CContext type;
  template <class XmlElement>
  CTextEntry(CContext& context, const XmlElement& element) : m_Context(context) {
    context.on_enter_element(ElementTag());
    context.EnterText(element);
  }
  CContext& get() const { return m_Context; }
  void on_exit_element() const { m_Context.on_exit_element(); }

private:
  CContext& m_Context;
};

struct CContextFactories {
  template <class Parent, class ElementTag>
  struct apply {
    typedef typename boost::mpl::if_c<std::is_same<ElementTag, svgpp::tag::element::text>::value ||
                                          std::is_same<ElementTag, svgpp::tag::element::tspan>::value,
                                      CTextEntry<ElementTag>, svgpp::factory::context::same<Parent, ElementTag>>::type
        type;
  };
};

typedef boost::mpl::fold<
    boost::mpl::protect<boost::mpl::joint_view<
        svgpp::traits::shapes_attributes_by_element,
        boost::mpl::joint_view<boost::mpl::joint_view<svgpp::traits::viewport_attributes,
                                                      svgpp::traits::marker_viewport_attributes>,
                               GeometryProperties>>>,
    boost::mpl::set<svgpp::tag::attribute::transform, svgpp::tag::attribute::id, svgpp::tag::attribute::style,
                    svgpp::tag::attribute::fill, svgpp::tag::attribute::stroke, svgpp::tag::attribute::stroke_width,
                    svgpp::tag::attribute::opacity, svgpp::tag::attribute::fill_opacity,
                    svgpp::tag::attribute::stroke_opacity, svgpp::tag::attribute::fill_rule,
                    svgpp::tag::attribute::display, svgpp::tag::attribute::visibility,
                    svgpp::tag::attribute::color, svgpp::tag::attribute::xlink::href,
                    boost::mpl::pair<svgpp::tag::element::use_, svgpp::tag::attribute::x>,
                    boost::mpl::pair<svgpp::tag::element::use_, svgpp::tag::attribute::y>,
                    boost::mpl::pair<svgpp::tag::element::use_, svgpp::tag::attribute::width>,
                    boost::mpl::pair<svgpp::tag::element::use_, svgpp::tag::attribute::height>>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type ProcessedAttributes;

// CSS property names looked up as the library's dictionary holds them, in
// lower case: the library's own look-up that ignores case folds each
// character through the C++ locale, which took three quarters of the time
// of reading style.
struct CCssNames {
  template <class Range>
  static svgpp::detail::attribute_id find(const Range& name) {
    char lower[64];
    const std::size_t size = std::size_t(boost::size(name));
    if (size > sizeof lower) return svgpp::detail::unknown_attribute_id;  // no property's name is that long
    std::size_t i = 0;
    for (const char c : name) lower[i++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return svgpp::detail::css_property_name_to_id_dictionary::find(boost::iterator_range<const char*>(lower, lower + size));
  }
};

}  // namespace

// Lengths take the units of the element's place: its viewport and font.
template <>
struct svgpp::policy::length::default_policy<CContext>
    : svgpp::policy::length::forward_to_method<CContext> {};

// Markers are computed for every vertex, their direction always: which
// vertices take one is known only once the element's style is read.
template <>
struct svgpp::policy::markers::by_context<CContext> {
  typedef svgpp::policy::markers::calculate_always type;
};

// The library's own forwarding of viewport events takes the context as it
// is, but it hands over the context still wrapped, and const, while it
// sizes what a <use> refers to; a named policy would pass the library's
// count of them.
template <>
struct svgpp::policy::viewport_events::default_policy<CContext> {
  template <class Context, class Coordinate>
  static void set_viewport(Context& context, Coordinate x, Coordinate y, Coordinate width, Coordinate height) {
    context.set_viewport(x, y, width, height);
  }
  template <class Context, class Coordinate>
  static void set_viewbox_transform(Context& context, Coordinate tx, Coordinate ty, Coordinate sx, Coordinate sy,
                                    bool defer) {
    context.set_viewbox_transform(tx, ty, sx, sy, defer);
  }
  template <class Context, class Coordinate>
  static void set_viewbox_size(Context& context, Coordinate width, Coordinate height) {
    context.set_viewbox_size(width, height);
  }
  template <class Context, class Coordinate>
  static void get_reference_viewport_size(const Context& context, Coordinate& width, Coordinate& height) {
    svgpp::detail::unwrap_context<const Context, svgpp::tag::viewport_events_policy>::get(context)
        .get_reference_viewport_size(width, height);
  }
  template <class Context>
  static void disable_rendering(Context& context) {
    context.disable_rendering();
  }
};

namespace {

typedef svgpp::document_traversal<svgpp::processed_elements<ProcessedElements>,
                                  svgpp::processed_attributes<ProcessedAttributes>,
                                  svgpp::viewport_policy<svgpp::policy::viewport::calculate>,
                                  svgpp::path_policy<CPathPolicy>,
                                  svgpp::css_name_to_id_policy<CCssNames>,
                                  svgpp::context_factories<CContextFactories>,
                                  svgpp::error_policy<CLenientErrors>>
    Traversal;

// A marker's content: what a <use> draws, in the marker's viewport.
typedef boost::mpl::insert<UsedElements, svgpp::tag::element::marker>::type MarkerElements;

void LoadMarker(XmlNode node, CContext& context) {
  Traversal::load_referenced_element<svgpp::expected_elements<boost::mpl::set1<svgpp::tag::element::marker>>,
                                     svgpp::processed_elements<MarkerElements>>::load(node, context);
}

void LoadReferenced(XmlNode node, CContext& context) {
  Traversal::load_referenced_element<svgpp::referencing_element<svgpp::tag::element::use_>,
                                     svgpp::expected_elements<ReferableElements>,
                                     svgpp::processed_elements<UsedElements>>::load(node, context);
}

// The library's value grammars fold letter case with the C library's
// tolower, which is defined for ASCII only: every byte of a value past ASCII
// becomes '?', which no grammar takes. Ids, and the references that name
// them, are only compared. Nor do the grammars take the blanks that SVG
// allows around an attribute's value (y=" 8.5"), which are left out.
void AsciiValues(rapidxml_ns::xml_node<char>* element) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
    const std::string name(a->local_name(), a->local_name_size());
    if (name == "id" || name == "href") continue;
    for (char* c = a->value(); c != a->value() + a->value_size(); ++c)
      if (static_cast<unsigned char>(*c) >= 0x80) *c = '?';
    char* first = a->value();
    char* end = first + a->value_size();
    while (first != end && blank(*first)) ++first;
    while (end != first && blank(end[-1])) --end;
    if (first != a->value() || end != a->value() + a->value_size()) a->value(first, std::size_t(end - first));
  }
}

// Where an element stands in the document, for messages: the parser reads
// the text in place, in a copy whose bytes lie where the text's do.
struct CSource {
  const std::string& text;
  const char* buffer;

  std::string Place(XmlNode element) const {
    return TextPosition(text, std::size_t(element->name() - buffer) - 1);
  }
};

void CollectStyleSheets(XmlNode node, CStyleSheets& sheets, const std::function<void(const std::string&)>& note,
                        const CRunDeadline* deadline) {
  for (XmlNode child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml_ns::node_element) continue;
    if (std::string(child->local_name(), child->local_name_size()) == "style") {
      CheckDeadline(deadline);
      std::string css;
      for (XmlNode text = child->first_node(); text; text = text->next_sibling())
        if (text->type() == rapidxml_ns::node_data || text->type() == rapidxml_ns::node_cdata)
          css.append(text->value(), text->value_size());
      sheets.Read(css, note);
    } else {
      CollectStyleSheets(child, sheets, note, deadline);
    }
  }
}

// The declarations of the rules that match each element go into its style=,
// with its own, in the order of the cascade (css.h): what style= holds wins
// over a presentation attribute, as SVG has it. A transform given as a
// property takes the place of the element's transform attribute. What the
// rules add is bounded, for each element and for all, and measured before
// any of it is written.
class CStyleCascade {
public:
  CStyleCascade(rapidxml_ns::xml_document<char>& document, const CStyleSheets& sheets, const CSource& source,
                const std::function<void(const std::string&)>& note, const CRunDeadline* deadline)
      : m_Document(document), m_Sheets(sheets), m_Source(source), m_Note(note), m_pDeadline(deadline) {}

  void Apply(rapidxml_ns::xml_node<char>* root) {
    std::size_t total = 0;
    Visit(root, [&](rapidxml_ns::xml_node<char>* element, const CBlocks& matches) {
      std::size_t added = 0;
      for (const std::vector<CCssDeclaration>* block : matches)
        for (const CCssDeclaration& d : *block) added += d.property.size() + d.value.size() + 2;
      if (added > nMaxSheetStyleBytes)
        throw CStop(m_Source.Place(element) + ": the style sheets give this <" +
                    std::string(element->local_name(), element->local_name_size()).substr(0, 40) + "> more than " +
                    std::to_string(nMaxSheetStyleBytes / 1024) + " KiB of declarations, the most the reader takes");
      if ((total += added) > nMaxSheetStyleTotalBytes)
        throw CStop("the style sheets give the elements more than " +
                    std::to_string(nMaxSheetStyleTotalBytes / (1024 * 1024)) +
                    " MiB of declarations in all, the most the reader takes");
    });
    Visit(root, [&](rapidxml_ns::xml_node<char>* element, const CBlocks& matches) { Cascade(element, matches); });
  }

private:
  using CBlocks = std::vector<const std::vector<CCssDeclaration>*>;

  // Calls on(element, its matches) for every element.
  template <class On>
  void Visit(rapidxml_ns::xml_node<char>* element, const On& on) const {
    CheckDeadline(m_pDeadline);
    on(element, m_Sheets.Empty() ? CBlocks() : m_Sheets.Matches(element));
    for (rapidxml_ns::xml_node<char>* child = element->first_node(); child; child = child->next_sibling())
      if (child->type() == rapidxml_ns::node_element) Visit(child, on);
  }

  void Cascade(rapidxml_ns::xml_node<char>* element, const CBlocks& matches) {
    rapidxml_ns::xml_attribute<char>* own = element->first_attribute("style");
    const std::string_view ownText(own ? own->value() : "", own ? own->value_size() : 0);
    // Most elements have no rules and a plain style of their own, which
    // the library reads as it is.
    if (matches.empty() && ownText.find_first_of("!/") == std::string_view::npos &&
        ownText.find("transform") == std::string_view::npos)
      return;
    const std::vector<CCssDeclaration> ownDeclarations = ReadDeclarations(ownText);
    CBlocks blocks = matches;
    blocks.push_back(&ownDeclarations);
    std::vector<CCssDeclaration> cascaded;
    for (const bool bImportant : {false, true})
      for (const std::vector<CCssDeclaration>* block : blocks)
        for (const CCssDeclaration& d : *block)
          if (d.bImportant == bImportant) cascaded.push_back(d);
    const CCssDeclaration* transform = nullptr;
    for (const CCssDeclaration& d : cascaded) {
      if (d.property == "transform") transform = &d;
      else if (d.property == "transform-origin" || d.property == "transform-box")
        m_Note("the property '" + d.property + "' is not applied");
    }
    if (transform) SetTransform(element, transform->value);
    cascaded.erase(std::remove_if(cascaded.begin(), cascaded.end(),
                                  [](const CCssDeclaration& d) { return d.property == "transform"; }),
                   cascaded.end());
    const std::string style = DeclarationText(cascaded);
    char* text = m_Document.allocate_string(style.c_str(), style.size() + 1);
    if (own) own->value(text, style.size());
    else element->append_attribute(m_Document.allocate_attribute("style", text, 5, style.size()));
  }

  // A transform property in place of the attribute; 'none' leaves none.
  void SetTransform(rapidxml_ns::xml_node<char>* element, const std::string& value) {
    std::string svg;
    const bool bNone = value == "none";
    if (!bNone && !CssTransformToSvg(value, svg)) {
      m_Note("a transform property the reader cannot read ('" + value.substr(0, 60) + "') is not applied");
      return;
    }
    if (rapidxml_ns::xml_attribute<char>* attribute = element->first_attribute("transform"))
      element->remove_attribute(attribute);
    if (bNone) return;
    char* text = m_Document.allocate_string(svg.c_str(), svg.size() + 1);
    element->append_attribute(m_Document.allocate_attribute("transform", text, 9, svg.size()));
  }

  rapidxml_ns::xml_document<char>& m_Document;
  const CStyleSheets& m_Sheets;
  const CSource& m_Source;
  const std::function<void(const std::string&)>& m_Note;
  const CRunDeadline* m_pDeadline;
};

// A preserveAspectRatio as SVG reads it: [defer] <align> [meet|slice].
bool IsAspectRatio(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\r\n", at);
    if (start == std::string::npos) break;
    at = std::min(text.find_first_of(" \t\r\n", start), text.size());
    parts.push_back(text.substr(start, at - start));
  }
  std::size_t i = !parts.empty() && parts[0] == "defer" ? 1 : 0;
  if (i >= parts.size()) return false;
  const std::string& align = parts[i++];
  static const char* const positions[] = {"Min", "Mid", "Max"};
  bool bAlign = align == "none";
  for (const char* x : positions)
    for (const char* y : positions) bAlign = bAlign || align == std::string("x") + x + "Y" + y;
  if (!bAlign) return false;
  if (i < parts.size() && (parts[i] == "meet" || parts[i] == "slice")) ++i;
  return i == parts.size();
}

// What the outermost <svg> says of its size, kept as written where SVG reads
// it; a negative size is an error, as if none were given.
void ReadRoot(XmlNode root, CArtworkRoot& out) {
  auto attribute = [&](const char* name) {
    const auto* a = root->first_attribute(name);
    return a ? std::string(a->value(), a->value_size()) : std::string();
  };
  for (auto [name, field] : {std::pair{"width", &out.width}, std::pair{"height", &out.height}}) {
    const std::string text = attribute(name);
    double number = 0;
    std::string_view unit;
    if (ReadSvgLength(text, number, unit) && number >= 0) *field = text;
  }
  out.bViewBox = ReadViewBox(attribute("viewBox"), out.viewBox);
  const std::string preserve = attribute("preserveAspectRatio");
  if (out.bViewBox && IsAspectRatio(preserve)) out.preserveAspectRatio = preserve;
}

// Every id of the document, and the warnings a look over it gives: what it
// holds that the reader does not draw.
void Survey(rapidxml_ns::xml_node<char>* node, std::map<std::string, XmlNode>& ids, CArtwork& artwork, std::set<std::string>& seen,
            bool bInDefs) {
  auto note = [&](const std::string& warning) {
    if (seen.insert(warning).second) artwork.warnings.push_back(warning);
  };
  for (rapidxml_ns::xml_node<char>* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml_ns::node_element) continue;
    if (const auto* id = child->first_attribute("id")) ids.emplace(id->value(), child);
    AsciiValues(child);
    const std::string name(child->local_name(), child->local_name_size());
    const bool bSvg = child->namespace_uri_size() == 0 ||
                      std::string(child->namespace_uri(), child->namespace_uri_size()) == "http://www.w3.org/2000/svg";
    if (bSvg && !bInDefs) {
      if (name == "image") note("<image> is not drawn: images are never read");
      else if (name == "foreignObject") note("<" + name + "> is not drawn");
    }
    const auto* style = child->first_attribute("style");
    const std::string_view styleText(style ? style->value() : "", style ? style->value_size() : 0);
    for (const char* property : {"clip-path", "mask", "filter"}) {
      const auto* attribute = child->first_attribute(property);
      if ((attribute && std::string_view(attribute->value(), attribute->value_size()) != "none") ||
          styleText.find(std::string(property) + ":") != std::string_view::npos)
        note(std::string(property) + " is not applied");
    }
    Survey(child, ids, artwork, seen, bInDefs || (bSvg && (name == "defs" || name == "symbol" || name == "text" ||
                                                           name == "clipPath" || name == "mask" ||
                                                           name == "pattern" || name == "marker")));
  }
}

// The element ids of SVG++ of a list of its element tags.
using CElementIds = std::bitset<svgpp::detail::element_type_count>;

template <class Elements>
CElementIds ElementIds() {
  CElementIds ids;
  boost::mpl::for_each<Elements>([&](auto tag) { ids.set(decltype(tag)::element_id); });
  return ids;
}

bool IsOneOf(const CElementIds& ids, XmlNode element) {
  const svgpp::detail::element_type_id id = svgpp::detail::element_name_to_id_dictionary::find(
      boost::iterator_range<const char*>(element->local_name(), element->local_name() + element->local_name_size()));
  return id != svgpp::detail::unknown_element_type_id && ids.test(id);
}

std::size_t Saturated(std::size_t a, std::size_t b) { return std::min(a + b, std::numeric_limits<std::size_t>::max() / 2); }

// What the traversal walks from an element: the element and what it holds,
// with what each <use> draws held inside the use.
struct CExpanded {
  int depth = 0;            // levels of nesting, the element's own among them
  int uses = 0;             // <use> through <use>
  std::size_t elements = 0;
  std::size_t bytes = 0;    // the names and values of their attributes
};

// The traversal's walk measured before it is made, without recursion: the
// root's, refused past a limit, or where a <use> draws itself. It takes what
// the traversal takes: the SVG elements it processes under an element, and
// for a <use> the element that any of its hrefs names, if a use may draw
// that; what each element holds is measured once, however often it is used.
class CExpandedSize {
public:
  CExpandedSize(const std::map<std::string, XmlNode>& ids, const CSource& source) : m_Ids(ids), m_Source(source) {}

  void Check(XmlNode root) {
    Enter(root, nullptr);
    while (!m_Path.empty()) {
      CFrame& frame = m_Path.back();
      if (frame.next == frame.steps.size()) {
        const CExpanded size = frame.size;
        const XmlNode node = frame.node;
        m_Path.pop_back();
        m_Open.erase(node);
        m_Done.emplace(node, size);
        if (!m_Path.empty()) Add(m_Path.back(), size, m_Path.back().steps[m_Path.back().next - 1]);
        continue;
      }
      const CStep step = frame.steps[frame.next++];
      const auto done = m_Done.find(step.node);
      if (done != m_Done.end()) {
        if (int(m_Path.size()) + done->second.depth > nMaxArtworkDepth) TooDeep(step.node, int(m_Path.size()) + 1);
        Add(frame, done->second, step);
      } else if (m_Open.count(step.node)) {
        SelfUse(step);
      } else {
        Enter(step.node, step.href);
      }
    }
  }

private:
  // A way down from an element: to an element it holds, or from a <use>
  // to what it draws (href).
  struct CStep {
    XmlNode node;
    const rapidxml_ns::xml_attribute<char>* href;
  };
  struct CFrame {
    XmlNode node;
    const rapidxml_ns::xml_attribute<char>* href;  // how it was reached
    std::vector<CStep> steps;
    std::size_t next = 0;
    CExpanded size;
  };

  static const CElementIds& Processed() {
    static const CElementIds ids = ElementIds<ProcessedElements>();
    return ids;
  }
  static const CElementIds& Referable() {
    static const CElementIds ids = ElementIds<ReferableElements>();
    return ids;
  }

  std::vector<CStep> Steps(XmlNode node) const {
    std::vector<CStep> steps;
    if (std::string(node->local_name(), node->local_name_size()) == "use")
      for (auto* a = node->first_attribute(); a; a = a->next_attribute()) {
        if (std::string(a->local_name(), a->local_name_size()) != "href") continue;
        const XmlNode target = ReferencedIn(m_Ids, std::string(a->value(), a->value_size()));
        if (target && IsOneOf(Referable(), target)) steps.push_back({target, a});
      }
    for (XmlNode child = node->first_node(); child; child = child->next_sibling())
      if (child->type() == rapidxml_ns::node_element &&
          std::string(child->namespace_uri(), child->namespace_uri_size()) == "http://www.w3.org/2000/svg" &&
          IsOneOf(Processed(), child))
        steps.push_back({child, nullptr});
    return steps;
  }

  void Enter(XmlNode node, const rapidxml_ns::xml_attribute<char>* href) {
    if (int(m_Path.size()) >= nMaxArtworkDepth) TooDeep(node, int(m_Path.size()) + 1);
    CFrame frame{node, href, Steps(node), 0, {1, 0, 1, 0}};
    for (auto* a = node->first_attribute(); a; a = a->next_attribute())
      frame.size.bytes += a->name_size() + a->value_size();
    m_Open.insert(node);
    m_Path.push_back(std::move(frame));
  }

  void Add(CFrame& frame, const CExpanded& inner, const CStep& step) {
    CExpanded& size = frame.size;
    size.depth = std::max(size.depth, 1 + inner.depth);
    size.uses = std::max(size.uses, inner.uses + (step.href ? 1 : 0));
    size.elements = Saturated(size.elements, inner.elements);
    size.bytes = Saturated(size.bytes, inner.bytes);
    if (size.uses > nMaxUseDepth)
      throw CStop("<use> refers through <use> more than " + std::to_string(nMaxUseDepth) + " deep");
    if (size.elements > nMaxArtworkElements)
      throw CStop("more than " + std::to_string(nMaxArtworkElements) +
                  " elements, counting those <use> repeats, the most the reader takes");
    if (size.bytes > nMaxArtworkAttributeBytes)
      throw CStop("the attributes to read come to more than " + std::to_string(nMaxArtworkAttributeBytes / (1024 * 1024)) +
                  " MiB, counting those of what <use> repeats, the most the reader takes");
  }

  // Refuses the nesting at the element of the level past the limit, on the
  // deepest way down from node, which stands at level.
  [[noreturn]] void TooDeep(XmlNode node, int level) const {
    for (; level <= nMaxArtworkDepth; ++level) {
      XmlNode deepest = nullptr;
      int depth = 0;
      for (const CStep& step : Steps(node)) {
        const auto done = m_Done.find(step.node);
        if (done != m_Done.end() && done->second.depth > depth) deepest = step.node, depth = done->second.depth;
      }
      node = deepest;
    }
    throw CStop(m_Source.Place(node) + ": elements nest more than " + std::to_string(nMaxArtworkDepth) +
                " deep, counting what each <use> draws as nested in it, the most the reader takes");
  }

  // A way down that leads back to an element on the way there: the <use>
  // that made the loop is the last one taken.
  [[noreturn]] void SelfUse(const CStep& step) const {
    XmlNode use = m_Path.back().node;
    const rapidxml_ns::xml_attribute<char>* href = step.href;
    for (std::size_t i = m_Path.size() - 1; !href && i > 0; --i)
      if (m_Path[i].href) use = m_Path[i - 1].node, href = m_Path[i].href;
    throw CStop(m_Source.Place(use) + ": a <use> of '" + std::string(href->value(), href->value_size()).substr(0, 60) +
                "' refers to itself through its own content");
  }

  const std::map<std::string, XmlNode>& m_Ids;
  const CSource& m_Source;
  std::vector<CFrame> m_Path;
  std::unordered_set<XmlNode> m_Open;
  std::unordered_map<XmlNode, CExpanded> m_Done;
};

}  // namespace

std::string ArtworkLimitText() {
  return "at most " + std::to_string(nMaxArtworkBytes / (1024 * 1024)) + " MiB, " +
         std::to_string(nMaxArtworkElements) + " elements and " +
         std::to_string(nMaxArtworkAttributeBytes / (1024 * 1024)) +
         " MiB of attributes (counting those <use> repeats), nesting " + std::to_string(nMaxArtworkDepth) +
         " deep (counting what <use> draws as nested in it), " + std::to_string(nMaxSheetStyleBytes / 1024) +
         " KiB of style from style sheets an element, " + std::to_string(nMaxMarkers) + " markers, " +
         std::to_string(nMaxArtworkPathElements) + " path elements and " + std::to_string(nMaxArtworkTextChars) +
         " characters of text (" + std::to_string(nMaxArtworkChunkChars) + " in one line from one position)";
}

bool ReadArtwork(const std::string& text, CArtwork& artwork, std::string& error, const CRunDeadline* deadline) {
  artwork = CArtwork();
  if (text.size() > nMaxArtworkBytes) {
    error = "the document is larger than " + std::to_string(nMaxArtworkBytes / (1024 * 1024)) +
            " MiB, the most the reader takes";
    return false;
  }
  if (!GuardMarkup(text, nMaxArtworkElements, nMaxArtworkDepth, error)) return false;

  // rapidxml parses in place; the text is kept for the positions.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  rapidxml_ns::xml_document<char> document;
  try {
    document.parse<rapidxml_ns::parse_validate_closing_tags>(buffer.data());
  } catch (const rapidxml_ns::parse_error& e) {
    const char* where = e.where<char>();
    error = std::string(where ? TextPosition(text, std::size_t(where - buffer.data())) + ": " : "") +
            "not well-formed XML: " + e.what();
    return false;
  }
  rapidxml_ns::xml_node<char>* root = document.first_node();
  while (root && root->type() != rapidxml_ns::node_element) root = root->next_sibling();
  if (!root || std::string(root->local_name(), root->local_name_size()) != "svg") {
    error = "no SVG document: its outermost element is not <svg>";
    return false;
  }

  const CSource source{text, buffer.data()};
  try {
    std::set<std::string> seen;
    const std::function<void(const std::string&)> note = [&](const std::string& warning) {
      if (seen.insert(warning).second) artwork.warnings.push_back(warning);
    };
    CStyleSheets sheets;
    CollectStyleSheets(root, sheets, note, deadline);
    CStyleCascade(document, sheets, source, note, deadline).Apply(root);
    SettleStructure(root, UserLanguages());
    AsciiValues(root);
    std::map<std::string, XmlNode> ids;
    Survey(root, ids, artwork, seen, false);
    CExpandedSize expanded(ids, source);
    expanded.Check(root);
    // A marker's content is drawn where the marker is used: its <use>s are
    // measured, and their loops refused, as the document's are.
    for (const auto& [id, node] : ids)
      if (std::string_view(node->local_name(), node->local_name_size()) == "marker") expanded.Check(node);
    ReadRoot(root, artwork.root);
    CContext context(ids, artwork, deadline);
    Traversal::load_document(root, context);
    const std::string skipped = context.SkippedWarning();
    if (!skipped.empty()) artwork.warnings.push_back(skipped);
  } catch (const CStop& stop) {
    error = stop.what();
    return false;
  } catch (const CSelectorLimit& limit) {
    error = limit.what();
    return false;
  } catch (const std::exception& e) {
    // What the library still throws is a value it could not take.
    error = std::string("the reader stopped: ") + e.what();
    return false;
  }
  return true;
}

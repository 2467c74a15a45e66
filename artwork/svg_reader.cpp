// The SVG reader on SVG++ over rapidxml_ns. This translation unit is the only
// one that includes them: it takes half a minute to compile.

#include "artwork/artwork.h"

// The traversal takes nine named parameters (the library adds one), past
// the eight the parameter library takes unless told.
#define BOOST_PARAMETER_MAX_ARITY 10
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
#include <charconv>
#include <locale>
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
#include "artwork/css_color.h"
#include "artwork/gradient.h"
#include "artwork/image.h"
#include "artwork/css.h"
#include "artwork/lengths.h"
#include "artwork/structure.h"
#include "artwork/svg_text.h"
#include "artwork/svgz.h"
#include "artwork/xml_guard.h"
#include "artwork/value_text.h"

namespace {

using XmlNode = rapidxml_ns::xml_node<char> const*;

using CMatrix = CArtworkMatrix;

// A viewport that SVG cuts its content at: its rectangle, in the user space
// it was placed in, that map from the root's user space, and the viewport
// around it.
struct CClip {
  CMatrix fromRoot;
  double x, y, width, height;
  int around;           // -1: none
  int artworkClip = -1; // the artwork's clip of its rectangle, once a shape reaches past it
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
  // Paint as given, resolved for each shape once its path is known: a
  // gradient takes the shape's box, currentColor the shape's 'color', and
  // context-fill and context-stroke the paint of the <use> it is drawn for.
  CCssPaint fill{CCssPaint::eColor, {}, {}, CCssPaint::eNone, false}, stroke;
  CCssPaint contextFill, contextStroke;
  CCssColor color;           // the 'color' property, for currentColor
  // What makes the element a group of its own (opacity too, for an element
  // that is no shape), and the group its content is drawn in.
  std::string blend, clipRef, maskRef;
  // An <image>'s viewport and how the image fits it: where in it (0 to 1
  // across and down), and whether it fills it (none) or slices it.
  double width = 0, height = 0;
  double alignX = .5, alignY = .5;
  bool bStretch = false, bSlice = false;
  bool bIsolate = false;
  bool bClipEvenOdd = false;  // clip-rule
  int group = -1;
  bool bGroupMade = false;
  std::size_t firstShape = 0;  // the artwork's shapes when it began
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

// A transform list as SVG writes it, as one map; false when it cannot be read.
struct CTransformList {
  CMatrix matrix;
  void transform_matrix(const boost::array<double, 6>& m) {
    matrix = CMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(matrix);
  }
};
struct CTransformErrors {
  typedef CTransformList context_type;
  template <class AttributeTag, class Value>
  static bool parse_failed(CTransformList&, AttributeTag, const Value&) {
    return false;
  }
};
bool ReadTransformList(const std::string& text, CMatrix& matrix) {
  CTransformList list;
  if (!svgpp::value_parser<svgpp::tag::type::transform_list, svgpp::transform_policy<svgpp::policy::transform::matrix>,
                           svgpp::error_policy<CTransformErrors>>::parse(svgpp::tag::attribute::transform(), list,
                                                                          text, svgpp::tag::source::attribute()))
    return false;
  matrix = list.matrix;
  return true;
}

template <class Marker>
constexpr bool IsMarker() {
  return std::is_same<Marker, svgpp::tag::attribute::marker_start>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker_mid>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker_end>::value ||
         std::is_same<Marker, svgpp::tag::attribute::marker>::value;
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
        m_Gradients(
            ids, [this](const std::string& warning) { Note(warning); }, &ReadTransformList),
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
    // What masks draw is not measured before: it is bounded here.
    if ((m_pClip || m_pMask) && ++m_nClipElements > nMaxClipElements)
      throw CStop("clip paths and masks draw more than " + std::to_string(nMaxClipElements) +
                  " elements, counting each use of one, the most the reader takes");
    if (m_pMask && m_Stack.size() >= std::size_t(nMaxArtworkDepth))
      throw CStop("what a mask draws nests more than " + std::to_string(nMaxArtworkDepth) +
                  " deep with what it is drawn for, the most the reader takes");
    assert(m_Stack.size() < std::size_t(nMaxArtworkDepth) || m_Stack.back().bInMarker);
    CheckDeadline(m_pDeadline);
    MakeGroup(m_Stack.back());
    const CState& parent = m_Stack.back();
    CState child = parent;
    child.blend.clear();
    child.clipRef.clear();
    child.maskRef.clear();
    child.bIsolate = false;
    child.bGroupMade = false;
    child.firstShape = m_Artwork.shapes.size();
    child.bUseRoot = parent.bDrawingUse;
    child.bDrawingUse = false;
    if (child.bUseRoot) child.useId = parent.id;
    child.id = child.bUseRoot ? child.useId : std::string();
    child.element = ElementName(ElementTag());
    child.bUse = std::is_same<ElementTag, svgpp::tag::element::use_>::value;
    child.href.clear();
    child.width = child.height = 0;
    child.alignX = child.alignY = .5;
    child.bStretch = child.bSlice = false;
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
    // Opacity is the element's own; a group's is its group's.
    child.style.opacity = 1;
    m_Stack.push_back(child);
    m_Path.clear();
  }

  void on_exit_element() {
    if (m_Stack.back().bText) {
      CState& state = m_Stack.back();
      const CMatrix& m = state.ctm;
      const std::size_t texts = m_Artwork.texts.size();
      MakeGroup(state);
      m_Text.Exit({m.a, m.b, m.c, m.d, m.e, m.f});
      if (m_Artwork.texts.size() > texts) {
        if (m_pClip || m_pMask) {
          m_Artwork.texts.pop_back();
          Note(m_pMask ? "<text> in a <mask> is not drawn" : "<text> in a <clipPath> does not clip");
        } else {
          m_Artwork.texts.back().group = state.group;
        }
      }
    }
    if (!m_Stack.back().path.empty()) Shape();
    // Drawing a marker grows the stack, which may move the element's state.
    if (!m_Stack.back().vertices.empty()) Markers();
    CState& state = m_Stack.back();
    if (state.element == "image" && !state.bNoDisplay && !state.bHidden) Image(state);
    if (state.bUse && !state.bNoDisplay) Use(state);
    // What the use drew may have moved the stack: the state is looked up again.
    const CState& done = m_Stack.back();
    if (done.bGroupMade && done.group >= 0 && (!done.clipRef.empty() || !done.maskRef.empty())) ClipGroup(done);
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
      m_ViewportWidth = width;
      m_ViewportHeight = height;
      return;
    }
    CMatrix fromRoot;
    if (!s.bOverflowVisible && s.ctm.Inverted(fromRoot)) {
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
    if (m_Stack.back().bUse || m_Stack.back().element == "image") m_Stack.back().href = href;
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
  void set(svgpp::tag::attribute::width, double value) { m_Stack.back().width = m_Stack.back().useWidth = value; }
  void set(svgpp::tag::attribute::height, double value) { m_Stack.back().height = m_Stack.back().useHeight = value; }
  template <class Align, class MeetOrSlice>
  void set(svgpp::tag::attribute::preserveAspectRatio, bool, Align, MeetOrSlice) {
    CState& s = m_Stack.back();
    s.bStretch = false;
    s.alignX = Fraction(typename Align::x());
    s.alignY = Fraction(typename Align::y());
    s.bSlice = std::is_same<MeetOrSlice, svgpp::tag::value::slice>::value;
  }
  void set(svgpp::tag::attribute::preserveAspectRatio, bool, svgpp::tag::value::none) { m_Stack.back().bStretch = true; }

  // Paint and colour are read here, in every form CSS has.
  template <class Range>
  void set(svgpp::tag::attribute::fill, const Range& value) { SetPaint(true, Text(value)); }
  template <class Range>
  void set(svgpp::tag::attribute::stroke, const Range& value) { SetPaint(false, Text(value)); }
  template <class Range>
  void set(svgpp::tag::attribute::color, const Range& value) {
    CState& s = m_Stack.back();
    const std::string text = Text(value);
    CCssColor color;
    if (text == "inherit") return;
    if (!ReadCssColor(text, color)) {
      Skipped("a value of 'color' it cannot read");
    } else if (!color.bCurrent) {  // currentColor in 'color' is the inherited colour
      s.color = color;
    }
  }
  template <class Range>
  void set(svgpp::tag::attribute::stroke_dasharray, const Range& value) { SetDashes(Text(value)); }
  void set(svgpp::tag::attribute::stroke_dashoffset, double value) {
    if (std::isfinite(value)) m_Stack.back().style.dashOffset = value;
  }
  void set(svgpp::tag::attribute::stroke_linecap, svgpp::tag::value::butt) { m_Stack.back().style.cap = ELineCap::butt; }
  void set(svgpp::tag::attribute::stroke_linecap, svgpp::tag::value::round) { m_Stack.back().style.cap = ELineCap::round; }
  void set(svgpp::tag::attribute::stroke_linecap, svgpp::tag::value::square) {
    m_Stack.back().style.cap = ELineCap::square;
  }
  void set(svgpp::tag::attribute::stroke_linejoin, svgpp::tag::value::miter) {
    m_Stack.back().style.join = ELineJoin::miter;
  }
  void set(svgpp::tag::attribute::stroke_linejoin, svgpp::tag::value::round) {
    m_Stack.back().style.join = ELineJoin::round;
  }
  void set(svgpp::tag::attribute::stroke_linejoin, svgpp::tag::value::bevel) {
    m_Stack.back().style.join = ELineJoin::bevel;
  }
  // A limit below 1 is an error, which leaves the inherited one.
  void set(svgpp::tag::attribute::stroke_miterlimit, double value) {
    if (value >= 1 && std::isfinite(value)) m_Stack.back().style.miterLimit = value;
    else Skipped("a 'stroke-miterlimit' below 1");
  }
  // Properties SVG++ does not know, as the error policy hands them over:
  // true when the reader takes the property.
  bool Property(const std::string& name, const std::string& value) {
    CState& s = m_Stack.back();
    if (name == "vector-effect") {
      s.style.bNonScalingStroke = Lowered(value) == "non-scaling-stroke";
      return true;
    }
    if (name == "mix-blend-mode") {
      static const std::set<std::string> modes = {
          "normal",     "multiply",   "screen",     "overlay", "darken",     "lighten", "color-dodge", "color-burn",
          "hard-light", "soft-light", "difference", "exclusion", "hue", "saturation", "color",   "luminosity"};
      const std::string v = Lowered(value);
      if (!modes.count(v)) Skipped("a value of 'mix-blend-mode' it cannot read");
      else s.blend = v == "normal" ? "" : v;
      return true;
    }
    if (name == "isolation") {
      s.bIsolate = Lowered(value) == "isolate";
      return true;
    }
    return false;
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
  // A negative width is an error, which leaves the property as if it were
  // not given: the width the element inherits.
  void set(svgpp::tag::attribute::stroke_width, double width) {
    if (width >= 0) m_Stack.back().style.strokeWidth = width;
    else Skipped("a negative 'stroke-width'");
  }
  // The outermost <svg> is read on the first state, without an enter of
  // its own: nothing around it.
  void set(svgpp::tag::attribute::opacity, double value) { m_Stack.back().style.opacity = Clamped(value); }
  void set(svgpp::tag::attribute::clip_rule, svgpp::tag::value::nonzero) { m_Stack.back().bClipEvenOdd = false; }
  void set(svgpp::tag::attribute::clip_rule, svgpp::tag::value::evenodd) { m_Stack.back().bClipEvenOdd = true; }
  template <class Range>
  void set(svgpp::tag::attribute::clip_path, const Range& value) {
    const std::string text = Lowered(Text(value));
    CCssPaint reference;
    if (text == "none") m_Stack.back().clipRef.clear();
    else if (ReadCssPaint(Text(value), reference) && reference.kind == CCssPaint::eUrl && !reference.bFallback)
      m_Stack.back().clipRef = reference.url;
    else if (text != "inherit")
      Note("a clip-path of '" + Text(value).substr(0, 40) + "' is not applied: only url() of a <clipPath> is");
  }
  template <class Range>
  void set(svgpp::tag::attribute::mask, const Range& value) {
    const std::string text = Lowered(Text(value));
    CCssPaint reference;
    if (text == "none") m_Stack.back().maskRef.clear();
    else if (ReadCssPaint(Text(value), reference) && reference.kind == CCssPaint::eUrl && !reference.bFallback)
      m_Stack.back().maskRef = reference.url;
    else if (text != "inherit")
      Note("a mask of '" + Text(value).substr(0, 40) + "' is not applied: only url() of a <mask> is");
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
  static const char* ElementName(svgpp::tag::element::image) { return "image"; }
  static double Fraction(svgpp::tag::min_tag) { return 0; }
  static double Fraction(svgpp::tag::mid_tag) { return .5; }
  static double Fraction(svgpp::tag::max_tag) { return 1; }
  static const char* ElementName(svgpp::tag::element::text) { return "text"; }
  static const char* ElementName(svgpp::tag::element::tspan) { return "tspan"; }

  static double Clamped(double value) { return std::isfinite(value) ? std::min(1.0, std::max(0.0, value)) : 1; }

  template <class Range>
  static std::string Text(const Range& value) {
    return std::string(boost::begin(value), boost::end(value));
  }
  static std::string Lowered(std::string_view text) { return AsciiLower(Trimmed(text)); }

  void SetFontSize(double size) {
    if (!(size >= 0) || !std::isfinite(size)) return;
    CState& s = m_Stack.back();
    s.fontSize = size;
    s.lengths.set_em_coefficient(size);
    s.lengths.set_ex_coefficient(size / 2);
  }

  void SetPaint(bool bFill, const std::string& text) {
    CState& s = m_Stack.back();
    CCssPaint paint;
    if (!ReadCssPaint(text, paint)) {
      Skipped(std::string("a value of '") + (bFill ? "fill" : "stroke") + "' it cannot read");
      return;
    }
    if (paint.kind == CCssPaint::eInherit) {
      if (m_Stack.size() < 2) return;
      const CState& parent = *(m_Stack.end() - 2);
      paint = bFill ? parent.fill : parent.stroke;
    }
    (bFill ? s.fill : s.stroke) = paint;
  }

  // Dash lengths separated by commas or blanks; a negative one or an
  // unreadable list is an error, which leaves the inherited dashes, and
  // lengths that are all zero draw the stroke solid.
  void SetDashes(const std::string& text) {
    CState& s = m_Stack.back();
    if (Lowered(text) == "none") {
      s.style.dashes.clear();
      return;
    }
    if (Lowered(text) == "inherit") return;
    std::vector<double> dashes;
    std::string list = text;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream words(list);
    words.imbue(std::locale::classic());
    double sum = 0;
    for (std::string word; words >> word;) {
      double value;
      std::string_view rest = word;
      const bool bNumber = ReadSvgNumber(rest, value);
      const std::string unit(rest);
      if (!bNumber || !std::isfinite(value) || value < 0 || (!unit.empty() && unit != "px")) {
        Skipped("a value of 'stroke-dasharray' it cannot read");
        return;
      }
      if (dashes.size() == nMaxDashes) {
        Note("a 'stroke-dasharray' of more than " + std::to_string(nMaxDashes) +
             " lengths, the most the reader takes, is drawn solid");
        s.style.dashes.clear();
        return;
      }
      dashes.push_back(value);
      sum += value;
    }
    if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    if (!(sum > 0)) dashes.clear();
    s.style.dashes = dashes;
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
      placed.fill = root.fill;
      placed.stroke = root.stroke;
      placed.group = s.group;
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

  XmlNode Referenced(const std::string& ref) const { return ReferencedIn(m_Ids, ref); }

  static CCssPaint Contextual(const CState& s, const CCssPaint& paint) {
    if (paint.kind == CCssPaint::eContextFill) return s.contextFill;
    if (paint.kind == CCssPaint::eContextStroke) return s.contextStroke;
    return paint;
  }

  // The paint of a shape of the box (in its own user space) as the state
  // gives it.
  void ResolvePaint(const CState& s, const CCssPaint& given, const CBox& box, CArtworkPaint& paint) {
    paint.gradient.reset();
    paint.alpha = 1;
    CCssPaint asked = given;
    if (asked.kind == CCssPaint::eContextFill || asked.kind == CCssPaint::eContextStroke) {
      if (!s.bUseRoot && s.useId.empty())
        Note("context-fill and context-stroke outside what a <use> draws paint nothing");
      asked = Contextual(s, asked);
    }
    if (asked.kind == CCssPaint::eUrl) {
      const bool bInDocument = !asked.url.empty() && asked.url[0] == '#';
      const XmlNode server = bInDocument ? Referenced(asked.url) : nullptr;
      if (!bInDocument) {
        External(asked.url);
      } else if (server && CGradientReader::IsGradient(server)) {
        m_Gradients.Paint(server, box, s.ctm, m_ViewportWidth, m_ViewportHeight, paint);
        return;
      } else if (server && std::string(server->local_name(), server->local_name_size()) == "pattern") {
        Note("patterns are not drawn: what they paint is painted in the fallback colour given with them, or not "
             "at all");
      } else {
        Note("a paint that refers to '" + asked.url.substr(0, 60) +
             "', which is no gradient or pattern of the document, is painted in the fallback colour given with it, "
             "or not at all");
      }
      asked.kind = asked.bFallback && asked.fallback == CCssPaint::eColor ? CCssPaint::eColor : CCssPaint::eNone;
    }
    paint.bPaint = asked.kind == CCssPaint::eColor;
    if (!paint.bPaint) return;
    const CCssColor& color = asked.color.bCurrent ? s.color : asked.color;
    paint.rgb = color.rgb;
    paint.alpha = asked.color.bCurrent ? s.color.alpha : color.alpha;
  }

  // The box of a path in the root's user space, in the user space of the
  // element the map takes to the root's: curves by their extremes, not by
  // their control points.
  static CBox LocalBox(const std::vector<HOSTPATH>& path, const CMatrix& ctm) {
    CMatrix inverse;
    if (!ctm.Inverted(inverse)) return {0, 0, 0, 0};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    auto add = [&](double x, double y) {
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    };
    auto local = [&](CPathPoint p) { return CPathPoint{inverse.X(p.x, p.y), inverse.Y(p.x, p.y)}; };
    ReadPath(path.data(), int(path.size()), [&](const CPathSegment& segment) {
      const CPathPoint to = local(segment.to);
      if (segment.kind == EPathSegment::Unknown) return true;
      add(to.x, to.y);
      if (segment.kind != EPathSegment::Curve) return true;
      const CPathPoint p0 = local(segment.from), p1 = local(segment.c1), p2 = local(segment.c2);
      // Where the curve's derivative is zero in x, then in y.
      for (int axis = 0; axis < 2; ++axis) {
        auto v = [&](const CPathPoint& p) { return axis == 0 ? p.x : p.y; };
        const double a = -v(p0) + 3 * v(p1) - 3 * v(p2) + v(to), b = 2 * (v(p0) - 2 * v(p1) + v(p2)),
                     c = v(p1) - v(p0);
        double roots[2];
        int n = 0;
        if (std::fabs(a) < 1e-12) {
          if (b != 0) roots[n++] = -c / b;
        } else {
          const double discriminant = b * b - 4 * a * c;
          if (discriminant >= 0) {
            roots[n++] = (-b + std::sqrt(discriminant)) / (2 * a);
            roots[n++] = (-b - std::sqrt(discriminant)) / (2 * a);
          }
        }
        for (int i = 0; i < n; ++i) {
          const double t = roots[i], u = 1 - t;
          if (!(t > 0 && t < 1)) continue;
          auto at = [&](double q0, double q1, double q2, double q3) {
            return u * u * u * q0 + 3 * u * u * t * q1 + 3 * u * t * t * q2 + t * t * t * q3;
          };
          add(at(p0.x, p1.x, p2.x, to.x), at(p0.y, p1.y, p2.y, to.y));
        }
      }
      return true;
    });
    if (!(right >= left)) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
  }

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
    const bool bPastViewport = PastViewport(path, s.clip);
    if (bPastViewport && m_pMask && !m_bPastViewportNoted) {
      m_bPastViewportNoted = true;
      Note("what a <mask> draws past the viewport of a nested <svg>, a <symbol> or a marker is not cut off at its edge");
    }
    CArtworkShape shape;
    shape.id = s.id;
    shape.element = s.element;
    shape.style = s.style;
    if (m_pClip) {
      if (!s.clipRef.empty() || !s.maskRef.empty())
        Note("clips and masks of what a <clipPath> holds are not applied: only its own clip-path is");
      // In a clip only the inside counts, by the clip rule.
      shape.style.bEvenOdd = s.bClipEvenOdd;
      shape.path = std::move(path);
      m_nPathElements += shape.path.size();
      m_pClip->push_back(std::move(shape));
      return;
    }
    MakeGroup(s);
    shape.group = m_pMask ? -1 : bPastViewport ? ViewportGroup(s.group, s.clip) : s.group;
    shape.style = DrawnStyle(s, LocalBox(path, s.ctm));
    if (!shape.style.fill.bPaint && !shape.style.stroke.bPaint) return;
    shape.path = std::move(path);
    m_nPathElements += shape.path.size();
    (m_pMask ? *m_pMask : m_Artwork.shapes).push_back(std::move(shape));
  }

  // The outermost <svg>'s state has no element name.
  static bool IsShape(const std::string& element) {
    return !element.empty() && element != "g" && element != "svg" && element != "use";
  }

  // Gives the element the group of its own that its properties ask for,
  // once, before anything is drawn in it; the clip is read at its end,
  // when the box of what it holds is known. What a clip holds makes no
  // groups.
  void MakeGroup(CState& s) {
    if (s.bGroupMade || m_pClip) return;
    s.bGroupMade = true;
    const bool bShape = IsShape(s.element);
    if (s.blend.empty() && !s.bIsolate && s.clipRef.empty() && s.maskRef.empty() && (bShape || s.style.opacity == 1))
      return;
    if (m_pMask) {
      Note("groups, clips and masks inside a <mask> are not applied: what they hold is drawn in the mask as it is");
      return;
    }
    CArtworkGroup group;
    group.parent = s.group;
    group.opacity = bShape ? 1 : s.style.opacity;
    group.blend = s.blend;
    group.bIsolate = s.bIsolate;
    s.group = int(m_Artwork.groups.size());
    m_Artwork.groups.push_back(group);
  }

  // The box of what the element drew is measured only for a clip or a mask
  // that asks for it.
  void ClipGroup(const CState& s) {
    const XmlNode clip = s.clipRef.empty() ? nullptr : Referenced(s.clipRef);
    const XmlNode mask = s.maskRef.empty() ? nullptr : Referenced(s.maskRef);
    CBox box{0, 0, 0, 0};
    if ((clip && ElementProperty(clip, "clipPathUnits") == "objectBoundingBox") ||
        (mask && ElementProperty(mask, "maskContentUnits") == "objectBoundingBox")) {
      double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
      for (std::size_t i = s.firstShape; i < m_Artwork.shapes.size(); ++i) {
        const CBox b = LocalBox(m_Artwork.shapes[i].path, s.ctm);
        left = std::min(left, b.left), top = std::min(top, b.top);
        right = std::max(right, b.left + b.width), bottom = std::max(bottom, b.top + b.height);
      }
      if (right >= left) box = {left, top, right - left, bottom - top};
    }
    // Reading them moves the stack the state lies in.
    const std::size_t group = std::size_t(s.group);
    const std::string clipRef = s.clipRef, maskRef = s.maskRef;
    const CMatrix ctm = s.ctm;
    if (!clipRef.empty()) {
      const int index = ReadClip(clipRef, ctm, box, 0);
      m_Artwork.groups[group].clip = index;
    }
    if (!maskRef.empty()) {
      const int index = ReadMask(maskRef, ctm, box);
      m_Artwork.groups[group].mask = index;
    }
  }

  // The mask the reference names, for an element of the box (in its own
  // user space) that ctm takes to the root's; -1 for none. Its region is
  // not applied: the mask reaches as far as what it draws.
  int ReadMask(const std::string& ref, const CMatrix& ctm, const CBox& box) {
    const XmlNode node = Referenced(ref);
    if (!node || std::string(node->local_name(), node->local_name_size()) != "mask") {
      Note("a mask of '" + ref.substr(0, 60) + "', which is no <mask> of the document, is not applied");
      return -1;
    }
    if (m_pMask || m_pClip) return -1;
    CMatrix units;
    if (ElementProperty(node, "maskContentUnits") == "objectBoundingBox")
      units = {box.width, 0, 0, box.height, box.left, box.top};
    CArtworkMask mask;
    mask.bAlpha = Lowered(ElementProperty(node, "mask-type")) == "alpha";
    for (const char* region : {"x", "y", "width", "height"})
      if (node->first_attribute(region)) {
        Note("a <mask>'s region (x, y, width, height) is not applied: the mask reaches as far as what it draws");
        break;
      }
    CState state;
    state.ctm = units.Then(ctm);
    m_pMask = &mask.shapes;
    m_Stack.push_back(state);
    for (XmlNode child = node->first_node(); child; child = child->next_sibling()) {
      if (child->type() != rapidxml_ns::node_element) continue;
      const std::string name(child->local_name(), child->local_name_size());
      static const std::set<std::string> drawn = {"g",        "path",     "rect",    "circle", "ellipse",
                                                   "line",     "polyline", "polygon", "use"};
      if (drawn.count(name)) LoadReferenced(child, *this);
      else if (name != "title" && name != "desc") Note("<" + name.substr(0, 40) + "> in a <mask> is not drawn");
    }
    m_Stack.pop_back();
    m_pMask = nullptr;
    m_Artwork.masks.push_back(std::move(mask));
    return int(m_Artwork.masks.size() - 1);
  }

  // What a <clipPath> clips with, itself or through a <use>.
  static bool IsClippingShape(const std::string& name) {
    static const std::set<std::string> shapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    return shapes.count(name) > 0;
  }

  // The clip the reference names, for an element of the box (in its own
  // user space) that ctm takes to the root's; -1 for none.
  int ReadClip(const std::string& ref, const CMatrix& ctm, const CBox& box, int depth) {
    const XmlNode node = Referenced(ref);
    if (!node || std::string(node->local_name(), node->local_name_size()) != "clipPath") {
      Note("a clip-path of '" + ref.substr(0, 60) + "', which is no <clipPath> of the document, is not applied");
      return -1;
    }
    if (depth >= nMaxClipDepth) {
      Note("clip paths clipped in turn more than " + std::to_string(nMaxClipDepth) +
           " deep, the most the reader takes: the clips past it are not applied");
      return -1;
    }
    CMatrix units;
    if (ElementProperty(node, "clipPathUnits") == "objectBoundingBox") units = {box.width, 0, 0, box.height, box.left, box.top};
    CMatrix transform;
    if (const auto* attribute = node->first_attribute("transform"))
      if (!ReadTransformList(attribute->value(), transform)) Skipped("a value of 'transform' it cannot read");
    CArtworkClip clip;
    CState state;
    state.ctm = transform.Then(units).Then(ctm);
    std::vector<CArtworkShape>* pOuter = m_pClip;
    m_pClip = &clip.shapes;
    m_Stack.push_back(state);
    for (XmlNode child = node->first_node(); child; child = child->next_sibling()) {
      if (child->type() != rapidxml_ns::node_element) continue;
      const std::string name(child->local_name(), child->local_name_size());
      if ((IsClippingShape(name) || name == "use") && m_Stack.size() + 1 < std::size_t(nMaxArtworkDepth))
        LoadReferenced(child, *this);
      else if (name != "title" && name != "desc") Note("<" + name.substr(0, 40) + "> in a <clipPath> does not clip");
    }
    m_Stack.pop_back();
    m_pClip = pOuter;
    CCssPaint outer;
    const std::string clipPath = ElementProperty(node, "clip-path");
    if (!clipPath.empty() && ReadCssPaint(clipPath, outer) && outer.kind == CCssPaint::eUrl)
      clip.clip = ReadClip(outer.url, ctm, box, depth + 1);
    m_Artwork.clips.push_back(std::move(clip));
    return int(m_Artwork.clips.size() - 1);
  }

  // An embedded image as a shape of the rectangle it fills, placed by its
  // corners; what it refers to outside the document is never read.
  void Image(CState& s) {
    if (s.href.empty() || m_pClip) return;
    if (s.href.compare(0, 5, "data:") != 0) {
      if (s.href[0] == '#') Note("an <image> of '" + s.href.substr(0, 60) + "' is not drawn: only data: URLs are");
      else External(s.href);
      return;
    }
    std::shared_ptr<const CArtworkImage>& image = m_Images[s.href];
    if (!image) {
      CArtworkImage read;
      std::string reason;
      if (!ReadDataImage(s.href, read, reason)) {
        Note("an <image> is not drawn: " + reason);
        return;
      }
      image = std::make_shared<const CArtworkImage>(std::move(read));
    }
    // SVG 2's auto size is the image's own.
    const double width = s.width > 0 ? s.width : image->width, height = s.height > 0 ? s.height : image->height;
    double x0 = s.useX, y0 = s.useY, w = width, h = height;
    if (!s.bStretch) {
      const double sx = width / image->width, sy = height / image->height;
      const double scale = s.bSlice ? std::max(sx, sy) : std::min(sx, sy);
      w = image->width * scale, h = image->height * scale;
      x0 += (width - w) * s.alignX, y0 += (height - h) * s.alignY;
      if (s.bSlice) Note("an <image> that preserveAspectRatio slices is drawn whole, not cut to its viewport");
    }
    if (!(w > 0 && h > 0)) return;
    Note("embedded images are drawn straight, placed by where their corners are bent to; they are not bent");
    for (const auto& [x, y] : {std::pair{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}})
      Add(m_Path.empty() ? 'm' : 'l', x, y);
    Add('h', x0, y0);
    std::vector<HOSTPATH> path;
    path.swap(m_Path);
    for (const HOSTPATH& e : path)
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) return;
    CArtworkShape shape;
    shape.id = s.id;
    shape.element = "image";
    shape.style.opacity = s.style.opacity;
    shape.style.fill.bPaint = false;
    shape.image = image;
    shape.path = std::move(path);
    MakeGroup(s);
    shape.group = m_pMask ? -1 : s.group;
    m_nPathElements += shape.path.size();
    (m_pMask ? *m_pMask : m_Artwork.shapes).push_back(std::move(shape));
  }

  // A shape that reaches past a viewport around it is drawn in groups of
  // its own, one for that viewport and one for each around it, each
  // through the viewport's rectangle; the many that lie inside keep their
  // groups. Returns the innermost.
  int ViewportGroup(int parent, int clip) {
    if (clip < 0) return parent;
    CArtworkGroup group;
    group.parent = ViewportGroup(parent, m_Clips[std::size_t(clip)].around);
    group.clip = ViewportClip(clip);
    m_Artwork.groups.push_back(group);
    return int(m_Artwork.groups.size() - 1);
  }

  // The artwork's clip of the viewport: its rectangle in the root's user
  // space, made once.
  int ViewportClip(int clip) {
    CClip& c = m_Clips[std::size_t(clip)];
    if (c.artworkClip >= 0) return c.artworkClip;
    CMatrix toRoot;
    c.fromRoot.Inverted(toRoot);
    CArtworkShape rectangle;
    rectangle.element = "svg";
    const double corners[][2] = {{c.x, c.y}, {c.x + c.width, c.y}, {c.x + c.width, c.y + c.height}, {c.x, c.y + c.height}};
    for (const auto& corner : corners)
      rectangle.path.push_back(MakeElement(rectangle.path.empty() ? 'm' : 'l', toRoot.X(corner[0], corner[1]),
                                           toRoot.Y(corner[0], corner[1])));
    rectangle.path.push_back(MakeElement('h', rectangle.path.front().x, rectangle.path.front().y));
    CArtworkClip viewport;
    viewport.shapes.push_back(std::move(rectangle));
    m_Artwork.clips.push_back(std::move(viewport));
    c.artworkClip = int(m_Artwork.clips.size() - 1);
    return c.artworkClip;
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
    // A text's box is not known before it is laid out: what it sizes
    // paints nothing.
    CArtworkStyle style = DrawnStyle(s, {0, 0, 0, 0});
    if (s.bHidden) style.fill.bPaint = style.stroke.bPaint = false;
    try {
      m_Text.Characters(begin, end, style, s.id, !s.bNoDisplay);
    } catch (const std::length_error& e) {
      throw CStop(e.what());
    }
  }

  // The element's style as a shape of the box (in the element's user
  // space) is painted in: its paint resolved, its stroke in the document's
  // user space.
  CArtworkStyle DrawnStyle(const CState& s, const CBox& box) {
    CArtworkStyle style = s.style;
    ResolvePaint(s, s.fill, box, style.fill);
    ResolvePaint(s, s.stroke, box, style.stroke);
    const double scale = s.ctm.Scale();
    if (!style.bNonScalingStroke && scale > 0 && std::isfinite(scale)) {
      style.strokeWidth *= scale;
      style.dashOffset *= scale;
      for (double& dash : style.dashes) dash *= scale;
      style.pen = {s.ctm.a / scale, s.ctm.b / scale, s.ctm.c / scale, s.ctm.d / scale, 0, 0};
    } else if (!style.bNonScalingStroke) {
      style.strokeWidth = 0;
    }
    if (!std::isfinite(style.strokeWidth)) style.strokeWidth = 0;
    if (!std::isfinite(style.dashOffset)) style.dashOffset = 0;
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
    // A clip's <use> names its shape itself, never a group of shapes.
    if (const std::string name(target->local_name(), target->local_name_size()); m_pClip && !IsClippingShape(name)) {
      Note(name == "text" ? "<text> in a <clipPath> does not clip"
                          : "a <use> in a <clipPath> clips only with a shape it names itself, not with a group or another <use>");
      return;
    }
    // The referenced content is drawn as if in a group with the use's own
    // transform followed by a move by (x, y); the use is the element its
    // context paint is taken from.
    CState& s = m_Stack.back();
    s.contextFill = Contextual(s, s.fill);
    s.contextStroke = Contextual(s, s.stroke);
    s.ctm = CMatrix{1, 0, 0, 1, state.useX, state.useY}.Then(s.ctm);
    s.bDrawingUse = true;
    LoadReferenced(target, *this);
  }

  const std::map<std::string, XmlNode>& m_Ids;
  CArtwork& m_Artwork;
  const CRunDeadline* m_pDeadline;
  CGradientReader m_Gradients;
  double m_ViewportWidth = 100, m_ViewportHeight = 100;
  std::vector<CState> m_Stack;
  std::vector<HOSTPATH> m_Path;
  double m_StartX = 0, m_StartY = 0;
  double m_X = 0, m_Y = 0;  // the pen, in the element's own user space
  bool m_bOpen = false;
  std::size_t m_nPathElements = 0;
  // Where the shapes of a clip being read go, and the elements clips and
  // masks drew.
  std::vector<CArtworkShape>* m_pClip = nullptr;
  std::vector<CArtworkShape>* m_pMask = nullptr;  // the same for a mask
  std::map<std::string, std::shared_ptr<const CArtworkImage>> m_Images;  // each data: URL read once
  std::size_t m_nClipElements = 0;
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
    else if (!IsTextProperty(text) && !context.Property(text, std::string(attribute->value(), attribute->value_size())))
      context.Skipped("attribute '" + text + "'");
    return true;
  }
  // The style attribute the declaration stands in, and its name: its value
  // runs from the colon after the name to the next semicolon.
  template <class XMLAttribute, class Name>
  static bool unknown_attribute(CContext& context, const XMLAttribute& style, const Name& name,
                                svgpp::tag::source::css) {
    const std::string text(boost::begin(name), boost::end(name));
    const char* end = style->value() + style->value_size();
    const char* colon = std::find(&*boost::end(name), end, ':');
    const std::string value(colon == end ? end : colon + 1, std::find(colon, end, ';'));
    if (!IsTextProperty(text) && !context.Property(text, value)) context.Skipped("property '" + text + "'");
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
                        svgpp::tag::element::image,                         svgpp::tag::element::text, svgpp::tag::element::tspan>::type ProcessedElements;

// Elements <use> may refer to: the shapes, groups, viewports and symbols.
typedef boost::mpl::set<svgpp::tag::element::g, svgpp::tag::element::path, svgpp::tag::element::rect,
                        svgpp::tag::element::circle, svgpp::tag::element::ellipse, svgpp::tag::element::line,
                        svgpp::tag::element::polyline, svgpp::tag::element::polygon, svgpp::tag::element::use_,
                        svgpp::tag::element::svg, svgpp::tag::element::symbol, svgpp::tag::element::image,
                        svgpp::tag::element::text>::type ReferableElements;

// What a <use> draws: what the document draws, and the symbol it refers to,
// which is drawn nowhere else.
typedef boost::mpl::insert<ProcessedElements, svgpp::tag::element::symbol>::type UsedElements;

// The properties of geometry and structure beside those of paint below (a
// set of the library's holds at most 20).
typedef boost::mpl::set<svgpp::tag::attribute::font_size, svgpp::tag::attribute::marker_start,
                        svgpp::tag::attribute::marker_mid, svgpp::tag::attribute::marker_end,
                        svgpp::tag::attribute::marker, svgpp::tag::attribute::overflow>::type GeometryProperties;

// The properties of strokes, clips and masks beside those of paint below.
typedef boost::mpl::set<svgpp::tag::attribute::stroke_dasharray, svgpp::tag::attribute::stroke_dashoffset,
                        svgpp::tag::attribute::stroke_linecap, svgpp::tag::attribute::stroke_linejoin,
                        svgpp::tag::attribute::stroke_miterlimit, svgpp::tag::attribute::clip_rule,
                        svgpp::tag::attribute::clip_path, svgpp::tag::attribute::mask>::type MoreAttributes;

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
        boost::mpl::joint_view<
            boost::mpl::joint_view<boost::mpl::joint_view<svgpp::traits::viewport_attributes,
                                                          svgpp::traits::marker_viewport_attributes>,
                                   GeometryProperties>,
            MoreAttributes>>>,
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

// What the reader parses itself: paint and colour in every form of CSS,
// dash lists, and references to clips and masks.
typedef boost::mpl::set<svgpp::tag::attribute::fill, svgpp::tag::attribute::stroke, svgpp::tag::attribute::color,
                        svgpp::tag::attribute::stroke_dasharray, svgpp::tag::attribute::clip_path,
                        svgpp::tag::attribute::mask>::type PassedAttributes;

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
                                  svgpp::passthrough_attributes<PassedAttributes>,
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

// Each byte past ASCII of the value from first to end becomes '?', but in
// the value of a font-family declaration when bStyle (the value is a style
// attribute's declarations).
void FoldPastAscii(char* first, char* end, bool bStyle) {
  for (char* declaration = first; declaration < end;) {
    char* const close = bStyle ? std::find(declaration, end, ';') : end;
    char* const colon = std::find(declaration, close, ':');
    const std::string_view name = colon == close ? std::string_view() : Trimmed(std::string_view(declaration, colon - declaration));
    if (AsciiLower(name) != "font-family")
      for (char* c = declaration; c != close; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80) *c = '?';
    declaration = close + 1;
  }
}

// The library's value grammars fold letter case with the C library's
// tolower, which is defined for ASCII only: every byte of a value past ASCII
// becomes '?', which no grammar takes. Ids, and the references that name
// them, are only compared; font families, which name faces in every script,
// are read by the text's reader alone. Nor do the grammars take the blanks
// that SVG allows around an attribute's value (y=" 8.5"), which are left out.
void AsciiValues(rapidxml_ns::xml_node<char>* element) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
    const std::string name(a->local_name(), a->local_name_size());
    if (name == "id" || name == "href" || name == "font-family") continue;
    FoldPastAscii(a->value(), a->value() + a->value_size(), name == "style");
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
    // the library reads as it is: no number with an exponent among it.
    const auto exponent = [&] {
      for (std::size_t at = 1; at + 1 < ownText.size(); ++at)
        if ((ownText[at] == 'e' || ownText[at] == 'E') && ownText[at - 1] >= '0' && ownText[at - 1] <= '9') return true;
      return false;
    };
    if (matches.empty() && ownText.find_first_of("!/") == std::string_view::npos &&
        ownText.find("transform") == std::string_view::npos && !exponent())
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
      if (name == "foreignObject") note("<" + name + "> is not drawn");
    }
    const auto* style = child->first_attribute("style");
    const std::string_view styleText(style ? style->value() : "", style ? style->value_size() : 0);
    const auto* filter = child->first_attribute("filter");
    if ((filter && std::string_view(filter->value(), filter->value_size()) != "none") ||
        styleText.find("filter:") != std::string_view::npos)
      note("filter is not applied");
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

bool ReadArtwork(const std::string& bytes, CArtwork& artwork, std::string& error, const CRunDeadline* deadline) {
  artwork = CArtwork();
  std::string inflated;
  if (IsGzip(bytes) && !Inflated(bytes, nMaxArtworkBytes, inflated, error)) return false;
  const std::string& text = IsGzip(bytes) ? inflated : bytes;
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

/*
 * Draws an artwork with cairo in PaintShapes or writes it as SVG in ShapesSvg, and carries its
 * geometry through a bend or a split. HostArtwork turns y over into the host's upward space, and
 * both outputs turn it back. RidingPath and SplittablePaths lay the artwork's points out in a
 * fixed order, which BentArtwork and SetSplittablePaths rely on to put them back, so each pair has
 * to walk clips, masks and shapes alike. Both outputs nest groups through EnterGroups and bound
 * them with GroupReach.
 */
#include "artwork/paint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "artwork/gradient.h"
#ifndef PATHTEST_WITHOUT_CAIRO
#include "artwork/image_surface.h"
#endif
#include "hosts/host_record.h"
#include "hosts/subdivide.h"
#include "render/pathreader.h"
#include "render/twist.h"
#include "explain/utf8_text.h"

namespace {

// A number as SVG writes it, whatever the locale.
std::string Number(double value) {
  if (value == 0) value = 0;  // no "-0"
  char text[32];
#ifdef __EMSCRIPTEN__
  // The module's C++ library writes no doubles with to_chars; printf in its
  // one locale, "C", writes the same.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
#else
  // At most ten significant digits are written, so 3.14159265358979 becomes 3.141592654 and the
  // longest result fits well within the buffer. to_chars adds no terminator, hence the string
  // built from both ends.
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
  return std::string(text, end.ptr);
#endif
}

std::string Hex(std::uint32_t rgb) {
  static const char aDigits[] = "0123456789abcdef";
  std::string text = "#";
  // Takes six groups of four bits from bit 20 downward and ignores whatever lies above bit 23:
  // 0xff8000 gives "#ff8000".
  for (int shift = 20; shift >= 0; shift -= 4) text += aDigits[(rgb >> shift) & 15];
  return text;
}

std::string Hex(double red, double green, double blue) {
  // Clamping comes before scaling, so that one channel cannot spill into the next when they are
  // joined by shifts. 0.5 becomes 127.5 and rounds to 128, a NaN ends up as 0.
  auto channel = [](double c) { return std::uint32_t(std::lround(std::fmin(1, std::fmax(0, c)) * 255)); };
  return Hex(channel(red) << 16 | channel(green) << 8 | channel(blue));
}

// Path data in the page's user space, where y grows downward.
std::string PathData(const std::vector<HOSTPATH>& path, double pageHeight) {
  std::string d;
  // With a page height of 800 a point at y = 100 is written at 700. ShapesSvg passes its own flip
  // here, or 0 for points it has already taken into a pen's space.
  auto point = [&](CPathPoint p) { return Number(p.x) + " " + Number(pageHeight - p.y); };
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    if (!d.empty() && s.kind != EPathSegment::Unknown) d += ' ';
    switch (s.kind) {
      case EPathSegment::Move: d += "M" + point(s.to); break;
      case EPathSegment::Line: d += "L" + point(s.to); break;
      case EPathSegment::Curve: d += "C" + point(s.c1) + " " + point(s.c2) + " " + point(s.to); break;
      case EPathSegment::Close: d += "Z"; break;
      case EPathSegment::Unknown: break;
    }
    return true;
  });
  return d;
}

#ifndef PATHTEST_WITHOUT_CAIRO
// The cairo counterpart of PathData, with the same turn of y, so that both outputs put a path in
// the same place. The context's former path is dropped first.
void Trace(cairo_t* cr, const std::vector<HOSTPATH>& path, double pageHeight) {
  cairo_new_path(cr);
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    switch (s.kind) {
      case EPathSegment::Move: cairo_move_to(cr, s.to.x, pageHeight - s.to.y); break;
      case EPathSegment::Line: cairo_line_to(cr, s.to.x, pageHeight - s.to.y); break;
      case EPathSegment::Curve:
        cairo_curve_to(cr, s.c1.x, pageHeight - s.c1.y, s.c2.x, pageHeight - s.c2.y, s.to.x, pageHeight - s.to.y);
        break;
      case EPathSegment::Close: cairo_close_path(cr); break;
      case EPathSegment::Unknown: break;
    }
    return true;
  });
}

void SetSource(cairo_t* cr, std::uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}
#endif

// The host's y turned over at flip: the page's user space.
CArtworkMatrix Flip(double flip) { return {1, 0, 0, -1, 0, flip}; }

// The matrix of a gradient in the host's space taken to the page's, turned
// over at flip; then into the user space of a path drawn through the pen.
CArtworkMatrix PageMatrix(const CArtworkMatrix& host, double flip, const CArtworkMatrix* penInverse) {
  // Then applies its left matrix first: gradient space to host, host to page, and last through the
  // pen's inverse. That last step is needed because the transform written on the path element
  // applies the pen to the gradient as well.
  CArtworkMatrix m = host.Then(Flip(flip));
  return penInverse ? m.Then(*penInverse) : m;
}

// The pen in the page's space: the host's turned over on both sides.
CArtworkMatrix PagePen(const CArtworkMatrix& pen) { return Flip(0).Then(pen).Then(Flip(0)); }

// Whether a pen draws as a circle does: a turn, perhaps mirrored.
bool Round(const CArtworkMatrix& p) {
  // Both image vectors of the axes must have length 1 and stand at right angles. Such a map leaves
  // a circular pen as it is, so callers can skip the transform; a scale by 2 gives 4 instead of 1
  // and fails.
  return std::fabs(p.a * p.a + p.b * p.b - 1) < 1e-9 && std::fabs(p.c * p.c + p.d * p.d - 1) < 1e-9 &&
         std::fabs(p.a * p.c + p.b * p.d) < 1e-9;
}

// Painting, SVG output, group bounds and the riding frames share this test, so they agree on which
// shapes have a stroke. A width of zero or NaN counts as none.
bool Stroked(const CArtworkStyle& style) { return style.stroke.bPaint && style.strokeWidth > 0; }

#ifndef PATHTEST_WITHOUT_CAIRO
cairo_pattern_t* GradientPattern(const CArtworkGradient& g, const CArtworkMatrix& toPage, double opacity) {
  CArtworkMatrix inverse;
  // cairo's pattern matrix goes from user space to the pattern, the opposite way to toPage. A
  // matrix without an inverse gives no pattern, and SetPaint then reports that nothing is painted.
  if (!toPage.Inverted(inverse)) return nullptr;
  // The radial form runs from the focal circle at offset 0 to the outer circle at offset 1, so the
  // order of the two circles matters.
  cairo_pattern_t* pattern = g.bRadial ? cairo_pattern_create_radial(g.fx, g.fy, g.fr, g.cx, g.cy, g.r)
                                       : cairo_pattern_create_linear(g.x1, g.y1, g.x2, g.y2);
  for (const CArtworkStop& stop : *g.stops)
    cairo_pattern_add_color_stop_rgba(pattern, stop.offset, (stop.rgb >> 16 & 255) / 255.0,
                                      (stop.rgb >> 8 & 255) / 255.0, (stop.rgb & 255) / 255.0, stop.opacity * opacity);
  cairo_pattern_set_extend(pattern, g.spread == ESpread::reflect  ? CAIRO_EXTEND_REFLECT
                                    : g.spread == ESpread::repeat ? CAIRO_EXTEND_REPEAT
                                                                  : CAIRO_EXTEND_PAD);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, inverse.a, inverse.b, inverse.c, inverse.d, inverse.e, inverse.f);
  cairo_pattern_set_matrix(pattern, &matrix);
  return pattern;
}

// The paint as the context's source; false when it paints nothing.
bool SetPaint(cairo_t* cr, const CArtworkPaint& paint, double opacity, double pageHeight) {
  if (paint.gradient) {
    cairo_pattern_t* pattern =
        GradientPattern(*paint.gradient, PageMatrix(paint.gradient->matrix, pageHeight, nullptr), opacity);
    if (!pattern) return false;
    cairo_set_source(cr, pattern);
    // The context holds its own reference to its source, so the one from creating the pattern is
    // given up here.
    cairo_pattern_destroy(pattern);
    return true;
  }
  SetSource(cr, paint.rgb, paint.alpha * opacity);
  return true;
}
#endif

// One NaN or infinite coordinate rules out the whole path; callers then leave the path out instead
// of drawing a part of it.
bool Finite(const std::vector<HOSTPATH>& path) {
  for (const HOSTPATH& e : path)
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
  return true;
}

}  // namespace

// Joins the shapes' paths into one with y negated and notes how many moves each shape contributed.
// A shape without moves still adds a 0, so the position in subpaths remains the shape's index,
// which SplitBySubpaths depends on.
CArtworkPath ArtworkPath(const CArtwork& artwork) {
  CArtworkPath out;
  for (const CArtworkShape& shape : artwork.shapes) {
    std::size_t moves = 0;
    for (HOSTPATH e : shape.path) {
      moves += e.cmd == 'm';
      e.y = -e.y;
      out.path.push_back(e);
    }
    out.subpaths.push_back(moves);
  }
  return out;
}

// Encloses the points as listed, without working out how far a curve really swings. '\0' is ruled
// out first because strchr would find it as the terminator of szCmd. With no usable element the
// result is rcEmpty.
CRealRect PathBounds(const std::vector<HOSTPATH>& path) {
  CRealRect bounds = rcEmpty;
  for (const HOSTPATH& e : path)
    if (e.cmd != '\0' && std::strchr(szCmd, e.cmd)) {
      bounds.left = std::fmin(bounds.left, e.x);
      bounds.right = std::fmax(bounds.right, e.x);
      bounds.bottom = std::fmin(bounds.bottom, e.y);
      bounds.top = std::fmax(bounds.top, e.y);
    }
  return bounds;
}

std::string WithSize(const std::string& parameters, std::size_t sizeAt, double width, double height) {
  // Replaces what stands from sizeAt up to the next ';' or the end. In "a=1;10 20;b" with sizeAt
  // 4, a size of 30 by 40 gives "a=1;30 40;b".
  const std::size_t end = parameters.find(';', sizeAt);
  return parameters.substr(0, sizeAt) + Number(width) + " " + Number(height) +
         (end == std::string::npos ? std::string() : parameters.substr(end));
}

std::vector<std::vector<HOSTPATH>> SplitBySubpaths(const std::vector<HOSTPATH>& bent,
                                                   const std::vector<std::size_t>& subpaths) {
  std::vector<std::size_t> owner;  // the shape of each subpath in turn
  // Counts of {2, 0, 1} become the owners {0, 0, 2}: the first two subpaths belong to shape 0, the
  // third to shape 2, and shape 1 ends with an empty path.
  for (std::size_t shape = 0; shape < subpaths.size(); ++shape) owner.insert(owner.end(), subpaths[shape], shape);
  std::vector<std::vector<HOSTPATH>> paths(subpaths.size());
  std::size_t next = 0;  // the subpath the next move begins
  std::vector<HOSTPATH>* pInto = nullptr;
  for (const HOSTPATH& e : bent) {
    if (e.cmd == 'm') {
      // Subpaths beyond the expected number are dropped, along with everything after them. If
      // there are too few, the remaining shapes get empty or shorter paths.
      if (next == owner.size()) break;
      pInto = &paths[owner[next++]];
    }
    // Elements before the first move have no owner and are left out. The pointer stays valid
    // because paths is never resized after its construction.
    if (pInto) pInto->push_back(e);
  }
  return paths;
}

CArtwork HostArtwork(const CArtwork& artwork) {
  const CArtworkMatrix turn = Flip(0);
  CArtwork host = artwork;
  auto turned = [&](std::vector<HOSTPATH>& path) {
    for (HOSTPATH& e : path) e.y = -e.y;
  };
  auto painted = [&](CArtworkShape& shape) {
    turned(shape.path);
    for (CArtworkPaint* paint : {&shape.style.fill, &shape.style.stroke})
      if (paint->gradient) {
        // Copying the artwork copies only the pointer to a gradient. It is therefore cloned before
        // its matrix changes, or the caller's artwork would change with it.
        auto gradient = std::make_shared<CArtworkGradient>(*paint->gradient);
        gradient->matrix = gradient->matrix.Then(turn);
        paint->gradient = gradient;
      }
    // Turning over on both sides keeps a and d and negates b and c. PagePen does the same again,
    // so for an unbent shape the page gets back the pen it started with.
    shape.style.pen = turn.Then(shape.style.pen).Then(turn);
  };
  // For clip shapes only the path is turned; the drawing code below takes nothing but outline and
  // fill rule from them.
  for (CArtworkClip& clip : host.clips)
    for (CArtworkShape& shape : clip.shapes) turned(shape.path);
  for (CArtworkMask& mask : host.masks)
    for (CArtworkShape& shape : mask.shapes) painted(shape);
  for (CArtworkShape& shape : host.shapes) painted(shape);
  return host;
}

namespace {

// Each path SplittablePaths takes, in its order.
template <class Artwork, class On>
void EachSplittable(Artwork& artwork, const On& on) {
  // Images in masks and shapes are passed over because ImageMatrix reads fixed corners of their
  // path, and a split would shift those. Being a template on the artwork, the walk serves both
  // reading and writing, which keeps the two orders identical.
  for (auto& clip : artwork.clips)
    for (auto& shape : clip.shapes) on(shape.path);
  for (auto& mask : artwork.masks)
    for (auto& shape : mask.shapes)
      if (!shape.image) on(shape.path);
  for (auto& shape : artwork.shapes)
    if (!shape.image) on(shape.path);
}

}  // namespace

// Adds one count for each path visited, even when it has no move, so that SetSplittablePaths can
// hand the pieces back by position alone.
CArtworkPath SplittablePaths(const CArtwork& artwork) {
  CArtworkPath out;
  EachSplittable(artwork, [&](const std::vector<HOSTPATH>& path) {
    std::size_t moves = 0;
    for (const HOSTPATH& e : path) moves += e.cmd == 'm';
    out.path.insert(out.path.end(), path.begin(), path.end());
    out.subpaths.push_back(moves);
  });
  return out;
}

void SetSplittablePaths(CArtwork& artwork, const std::vector<HOSTPATH>& path) {
  // The counts are read from the artwork before its paths are overwritten, so it must still have
  // the paths that SplittablePaths listed. There is one piece for each path visited, which keeps
  // next within range; a path that received no subpath becomes empty.
  std::vector<std::vector<HOSTPATH>> pieces = SplitBySubpaths(path, SplittablePaths(artwork).subpaths);
  std::size_t next = 0;
  EachSplittable(artwork, [&](std::vector<HOSTPATH>& own) { own = std::move(pieces[next++]); });
}

namespace {

// The fields are left, top, right, bottom with top the larger y. Rectangles that do not meet give
// crossed edges, such as left 10 and right 5, which Empty recognises.
CRealRect Intersection(const CRealRect& a, const CRealRect& b) {
  return {std::fmax(a.left, b.left), std::fmin(a.top, b.top), std::fmin(a.right, b.right),
          std::fmax(a.bottom, b.bottom)};
}

// A line or a single point is not empty, as equal edges pass. Writing the test as a negation makes
// a NaN edge count as empty.
bool Empty(const CRealRect& r) { return !(r.right >= r.left && r.top >= r.bottom); }

// The bounds a clip lets through, cut by its own clips.
CRealRect ClipBounds(const CArtwork& artwork, int clip) {
  // Starts from the whole plane, so the first intersection is the first clip's own bounds.
  CRealRect bounds = {-HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  // Follows at most nMaxClipDepth + 1 clips, the same number ClipMask draws, so a chain that leads
  // back to itself ends too.
  for (int depth = 0; clip >= 0 && depth <= nMaxClipDepth; ++depth) {
    const CArtworkClip& c = artwork.clips[std::size_t(clip)];
    std::vector<HOSTPATH> all;
    for (const CArtworkShape& shape : c.shapes) all.insert(all.end(), shape.path.begin(), shape.path.end());
    bounds = Intersection(bounds, PathBounds(all));
    clip = c.clip;
  }
  return bounds;
}

}  // namespace

CRealRect ShownBounds(const CArtwork& artwork, const CArtworkShape& shape, const CRealRect& bounds) {
  CRealRect shown = bounds;
  // Walks from the shape's own group outward. Each clip or mask can only shrink the rectangle, so
  // the walk may stop as soon as nothing is left.
  for (int index = shape.group; index >= 0 && !Empty(shown); index = artwork.groups[std::size_t(index)].parent) {
    const CArtworkGroup& group = artwork.groups[std::size_t(index)];
    if (group.clip >= 0) shown = Intersection(shown, ClipBounds(artwork, group.clip));
    if (group.mask >= 0) {
      std::vector<HOSTPATH> all;
      for (const CArtworkShape& drawn : artwork.masks[std::size_t(group.mask)].shapes)
        all.insert(all.end(), drawn.path.begin(), drawn.path.end());
      shown = Intersection(shown, PathBounds(all));
    }
  }
  return Empty(shown) ? rcEmpty : shown;
}

// The union of what ShownBounds leaves of each shape. It is taken from path points, so the width
// of strokes is not included, and an artwork with nothing to show gives rcEmpty.
CRealRect VisibleBounds(const CArtwork& artwork) {
  CRealRect visible = rcEmpty;
  for (const CArtworkShape& shape : artwork.shapes) {
    const CRealRect bounds = ShownBounds(artwork, shape, PathBounds(shape.path));
    if (Empty(bounds)) continue;
    visible.left = std::fmin(visible.left, bounds.left);
    visible.right = std::fmax(visible.right, bounds.right);
    visible.bottom = std::fmin(visible.bottom, bounds.bottom);
    visible.top = std::fmax(visible.top, bounds.top);
  }
  return visible;
}

// Gives the centre of the path's bounds and a point one step away along each axis. Bounds of 100
// by 40 from the origin give step 50 and the points (50, 20), (100, 20) and (50, 70). A path
// without extent gets step 1, and a centre that is not finite becomes 0, so the three points never
// coincide for that reason.
std::array<CPathPoint, 3> PenFrame(const std::vector<HOSTPATH>& path, double& step) {
  const CRealRect bounds = PathBounds(path);
  step = std::fmax(bounds.Width(), bounds.Height()) / 2;
  if (!(step > 0) || !std::isfinite(step)) step = 1;
  const double x = bounds.left + bounds.Width() / 2, y = bounds.bottom + bounds.Height() / 2;
  const double cx = std::isfinite(x) ? x : 0, cy = std::isfinite(y) ? y : 0;
  return {{{cx, cy}, {cx + step, cy}, {cx, cy + step}}};
}

namespace {

// What rides for a shape, beyond its path's points, in order.
template <class On>
void ShapeFrames(const CArtworkShape& shape, const On& on) {
  // The order is fill gradient, stroke gradient, pen, three points each. RidingPath writes the
  // frames and BentArtwork counts them through this function, then reads them in the same order. A
  // non-scaling stroke has no pen frame, so a bend leaves its width alone.
  for (const CArtworkPaint* paint : {&shape.style.fill, &shape.style.stroke})
    if (paint->bPaint && paint->gradient) on(GradientFrame(*paint->gradient));
  if (Stroked(shape.style) && !shape.style.bNonScalingStroke) {
    double step;
    on(PenFrame(shape.path, step));
  }
}

}  // namespace

std::vector<HOSTPATH> RidingPath(const CArtwork& artwork, const CRealRect& box, double x, double y) {
  // The first subpath spans the box from corner to corner and the second begins at (x, y); all
  // riding points follow in that second one as 'c' elements. BentArtwork finds them by this
  // layout.
  std::vector<HOSTPATH> path = {MakeElement('m', box.left, box.top), MakeElement('l', box.right, box.bottom),
                                MakeElement('l', box.left, box.top), MakeElement('m', x, y)};
  auto ride = [&](double px, double py) { path.push_back(MakeElement('c', px, py)); };
  auto painted = [&](const CArtworkShape& shape) {
    // A shape of 4 elements with a gradient fill and an ordinary stroke rides as 4 + 3 + 3 = 10
    // points. Only coordinates travel; the commands are taken from the artwork again afterwards.
    for (const HOSTPATH& e : shape.path) ride(e.x, e.y);
    ShapeFrames(shape, [&](const std::array<CPathPoint, 3>& frame) {
      for (const CPathPoint& p : frame) ride(p.x, p.y);
    });
  };
  // Clips, then masks, then shapes: BentArtwork takes the points in this order and has no other
  // way to tell whose they are.
  for (const CArtworkClip& clip : artwork.clips)
    for (const CArtworkShape& shape : clip.shapes)
      for (const HOSTPATH& e : shape.path) ride(e.x, e.y);
  for (const CArtworkMask& mask : artwork.masks)
    for (const CArtworkShape& shape : mask.shapes) painted(shape);
  for (const CArtworkShape& shape : artwork.shapes) painted(shape);
  return path;
}

CArtwork BentArtwork(const CArtwork& artwork, const std::vector<HOSTPATH>& bent) {
  // The riding points are the curve ends after the box's subpath.
  std::vector<CPathPoint> points;
  int moves = 0;
  for (const HOSTPATH& e : bent) {
    // A third move ends the reading, and other elements of the second subpath are ignored, so only
    // the points that RidingPath added are collected.
    if (e.cmd == 'm' && ++moves > 2) break;
    if (moves == 2 && e.cmd == 'c') points.push_back({e.x, e.y});
  }
  CArtwork out = artwork;
  std::size_t next = 0;
  auto take = [&](std::size_t n) {
    const bool bThere = next + n <= points.size();
    // Moves on even when the points do not suffice. From then on next lies past the end, so each
    // later request for points fails as well and no shape receives another's points.
    next += n;
    return bThere;
  };
  auto moved = [&](std::vector<HOSTPATH>& path, std::size_t first) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      path[i].x = points[first + i].x;
      path[i].y = points[first + i].y;
    }
  };
  // A shape's points and frames moved; false when they are not all there.
  auto painted = [&](CArtworkShape& shape) {
    const std::size_t first = next;
    std::size_t frames = 0;
    // The frames are counted on the still unbent shape and requested together with its points, so
    // a shape is either moved completely or not touched at all.
    ShapeFrames(shape, [&](const std::array<CPathPoint, 3>&) { ++frames; });
    if (!take(shape.path.size() + 3 * frames)) return false;
    // The pen's step has to be computed from the same path as in RidingPath, so the unbent one is
    // kept.
    const std::vector<HOSTPATH> before = shape.path;
    moved(shape.path, first);
    std::size_t at = first + shape.path.size();
    auto frame = [&] {
      const std::array<CPathPoint, 3> to = {points[at], points[at + 1], points[at + 2]};
      at += 3;
      return to;
    };
    // Each frame() call uses up three points, so the order must be that of ShapeFrames. The
    // gradient is replaced, not edited, because the source artwork still points to the old one.
    for (CArtworkPaint* paint : {&shape.style.fill, &shape.style.stroke})
      if (paint->bPaint && paint->gradient)
        paint->gradient = std::make_shared<const CArtworkGradient>(MovedGradient(*paint->gradient, frame()));
    CArtworkStyle& style = shape.style;
    if (Stroked(style) && !style.bNonScalingStroke) {
      double step;
      PenFrame(before, step);
      CArtworkMatrix around;
      // Without a usable map from the bent frame the stroke keeps its width, dashes and pen.
      if (FrameMap(frame(), step, around)) {
        // The bend's effect is split in two: its overall scale goes into width and dashes, the
        // remaining skew or stretch stays in the pen. If Scale() gives 2, a width of 3 becomes 6
        // and the pen's entries are halved, so the product is unchanged.
        const CArtworkMatrix pen = style.pen.Then(around);
        const double scale = pen.Scale();
        if (scale > 0 && std::isfinite(scale)) {
          style.strokeWidth *= scale;
          style.dashOffset *= scale;
          for (double& dash : style.dashes) dash *= scale;
          style.pen = {pen.a / scale, pen.b / scale, pen.c / scale, pen.d / scale, 0, 0};
        }
      }
    }
    return true;
  };
  // What clips and masks ride comes first: without all of it, no shape is
  // drawn as it should be.
  bool bWhole = true;
  for (CArtworkClip& clip : out.clips)
    for (CArtworkShape& shape : clip.shapes) {
      const std::size_t first = next;
      if (take(shape.path.size())) moved(shape.path, first);
      else bWhole = false;
    }
  // painted stands before && on purpose: it has to run even after a failure, so that next keeps
  // step with the shapes.
  for (CArtworkMask& mask : out.masks)
    for (CArtworkShape& shape : mask.shapes) bWhole = painted(shape) && bWhole;
  // A cleared path is how a shape is left out, since PaintShapes and ShapesSvg both skip empty
  // paths. If a clip or mask is incomplete this happens to all shapes, otherwise just to those
  // whose points are missing.
  for (CArtworkShape& shape : out.shapes)
    if (!bWhole || !painted(shape)) shape.path.clear();
  return out;
}

namespace {

// The map that takes an image's pixels to where the corners of its bent
// rectangle lie on the page.
CArtworkMatrix ImageMatrix(const CArtworkShape& shape, double flip) {
  // Corner 0 is the pixel origin, corner 1 the far end of the pixel rows and corner 3 that of the
  // columns. Corner 2 is not read, so the map is a parallelogram whatever the bend made of it.
  // Callers check for four points first. With flip 800, width 100 and corners (0, 800) and (200,
  // 800), a is 2, b is 0 and the origin lands at (0, 0).
  const std::vector<HOSTPATH>& p = shape.path;
  const double w = shape.image->width, h = shape.image->height;
  return {(p[1].x - p[0].x) / w, (p[0].y - p[1].y) / w, (p[3].x - p[0].x) / h, (p[0].y - p[3].y) / h, p[0].x,
          flip - p[0].y};
}

// The groups from the outermost to the innermost one of a shape.
std::vector<int> GroupChain(const CArtwork& artwork, int group) {
  std::vector<int> chain;
  // Parents are put in front, so the outermost group comes first. A negative index ends the walk,
  // and a shape in no group gives an empty chain.
  for (; group >= 0; group = artwork.groups[std::size_t(group)].parent) chain.insert(chain.begin(), group);
  return chain;
}

// Opens and closes groups as the shapes go from one group to another: what
// is open stays open while the next shape is drawn in it.
template <class Open, class Close>
void EnterGroups(const std::vector<int>& chain, std::vector<int>& open, const Open& Opened, const Close& Closed) {
  // With {1, 2, 3} open and a chain of {1, 4}, group 1 stays open, 3 and then 2 are closed, and 4
  // is opened. The caller keeps open between calls, and an empty chain at the end closes what
  // remains.
  std::size_t common = 0;
  while (common < open.size() && common < chain.size() && open[common] == chain[common]) ++common;
  while (open.size() > common) {
    Closed(open.back());
    open.pop_back();
  }
  for (std::size_t i = common; i < chain.size(); ++i) {
    Opened(chain[i]);
    open.push_back(chain[i]);
  }
}

// What each group may paint, on the page (or in an SVG document's user
// space, pageHeight its flip): its shapes' bounds with as far as their
// strokes reach and a unit more for the pixels their edges touch. Nothing
// outside it changes when the group is put down, so its drawing, clip and
// mask are made no larger.
std::vector<CRealRect> GroupReach(const CArtwork& artwork, double pageHeight) {
  std::vector<CRealRect> reach(artwork.groups.size(), rcEmpty);
  for (const CArtworkShape& shape : artwork.shapes) {
    if (shape.group < 0 || shape.path.empty() || !Finite(shape.path)) continue;
    const CRealRect bounds = PathBounds(shape.path);
    const CArtworkMatrix& p = shape.style.pen;
    // Deliberately generous: the full width, not half of it, times the miter limit and the pen's
    // largest growth along an axis. Width 2, miter limit 4 and a plain pen give 1 + 2 * 4 = 9.
    const double stroke = 1 + (Stroked(shape.style) ? shape.style.strokeWidth * std::fmax(1, shape.style.miterLimit) *
                                                     std::fmax(std::fabs(p.a) + std::fabs(p.c), std::fabs(p.b) + std::fabs(p.d))
                                               : 0);
    // Each enclosing group must hold the shape too. The rectangle is in page space, where y grows
    // downward, so bottom is the smaller y: a host top of 700 on a page of 800 gives 100 less the
    // stroke.
    for (int group = shape.group; group >= 0; group = artwork.groups[std::size_t(group)].parent) {
      CRealRect& r = reach[std::size_t(group)];
      r.left = std::fmin(r.left, bounds.left - stroke);
      r.right = std::fmax(r.right, bounds.right + stroke);
      r.bottom = std::fmin(r.bottom, pageHeight - bounds.top - stroke);
      r.top = std::fmax(r.top, pageHeight - bounds.bottom + stroke);
    }
  }
  return reach;
}

}  // namespace

#ifndef PATHTEST_WITHOUT_CAIRO
namespace {

// cairo reads line width and dashes in the user space in force when it strokes, so PaintShape
// applies the pen's transform before the stroke call.
void SetStroke(cairo_t* cr, const CArtworkStyle& style) {
  cairo_set_line_width(cr, style.strokeWidth);
  cairo_set_line_cap(cr, style.cap == ELineCap::round    ? CAIRO_LINE_CAP_ROUND
                         : style.cap == ELineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, style.join == ELineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                          : style.join == ELineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, style.miterLimit);
  cairo_set_dash(cr, style.dashes.data(), int(style.dashes.size()), style.dashOffset);
}

}  // namespace

namespace {

cairo_operator_t BlendOperator(const std::string& blend) {
  static const std::pair<const char*, cairo_operator_t> aModes[] = {
      {"multiply", CAIRO_OPERATOR_MULTIPLY},       {"screen", CAIRO_OPERATOR_SCREEN},
      {"overlay", CAIRO_OPERATOR_OVERLAY},         {"darken", CAIRO_OPERATOR_DARKEN},
      {"lighten", CAIRO_OPERATOR_LIGHTEN},         {"color-dodge", CAIRO_OPERATOR_COLOR_DODGE},
      {"color-burn", CAIRO_OPERATOR_COLOR_BURN},   {"hard-light", CAIRO_OPERATOR_HARD_LIGHT},
      {"soft-light", CAIRO_OPERATOR_SOFT_LIGHT},   {"difference", CAIRO_OPERATOR_DIFFERENCE},
      {"exclusion", CAIRO_OPERATOR_EXCLUSION},     {"hue", CAIRO_OPERATOR_HSL_HUE},
      {"saturation", CAIRO_OPERATOR_HSL_SATURATION}, {"color", CAIRO_OPERATOR_HSL_COLOR},
      {"luminosity", CAIRO_OPERATOR_HSL_LUMINOSITY}};
  for (const auto& [name, op] : aModes)
    if (blend == name) return op;
  // A name that is not in the table, the empty one included, is drawn as normal blending.
  return CAIRO_OPERATOR_OVER;
}

// A clip as a mask of the given alpha: its shapes' union, each filled by its
// own rule, cut by its own clips.
cairo_pattern_t* ClipMask(cairo_t* cr, const CArtwork& artwork, int clip, double alpha, double pageHeight, int depth = 0) {
  const CArtworkClip& c = artwork.clips[std::size_t(clip)];
  cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
  // With SOURCE, overlapping shapes replace each other's alpha instead of adding to it: two shapes
  // at 0.5 stay at 0.5, where OVER would give 0.75. The setting ends with the pushed group.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  for (const CArtworkShape& shape : c.shapes) {
    if (!Finite(shape.path)) continue;
    Trace(cr, shape.path, pageHeight);
    cairo_set_fill_rule(cr, shape.style.bEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  if (c.clip >= 0 && depth < nMaxClipDepth) {
    // The inner clip is drawn with alpha 1 and multiplied in by DEST_IN, so the requested alpha
    // counts once however deep the clips are nested. The depth test also ends a chain that returns
    // to itself.
    cairo_pattern_t* inner = ClipMask(cr, artwork, c.clip, 1, pageHeight, depth + 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, inner);
    cairo_paint(cr);
    cairo_pattern_destroy(inner);
  }
  return cairo_pop_group(cr);
}

void PaintImage(cairo_t* cr, const CArtworkShape& shape, double pageHeight) {
  // The image is decoded anew for each painting, and one that cannot be decoded is left out
  // without any sign to the caller.
  cairo_surface_t* pixels = ImageSurface(*shape.image);
  if (!pixels) return;
  const CArtworkMatrix m = ImageMatrix(shape, pageHeight);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.e, m.f);
  cairo_save(cr);
  cairo_transform(cr, &matrix);
  cairo_rectangle(cr, 0, 0, shape.image->width, shape.image->height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, pixels, 0, 0);
  // Within the clip the edge pixels reach the edge, not fade out past it.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(cr, shape.style.opacity);
  cairo_restore(cr);
  cairo_surface_destroy(pixels);
}

void PaintShape(cairo_t* cr, const CArtworkShape& shape, double pageHeight) {
  if (shape.image) {
    // ImageMatrix reads the corner at index 3, so a shorter path cannot be placed.
    if (shape.path.size() >= 4) PaintImage(cr, shape, pageHeight);
    return;
  }
  const CArtworkStyle& style = shape.style;
  Trace(cr, shape.path, pageHeight);
  if (style.fill.bPaint && SetPaint(cr, style.fill, style.fill.opacity * style.opacity, pageHeight)) {
    cairo_set_fill_rule(cr, style.bEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Keeps the path for the stroke that may follow.
    cairo_fill_preserve(cr);
  }
  if (Stroked(style) && SetPaint(cr, style.stroke, style.stroke.opacity * style.opacity, pageHeight)) {
    // The path is held in device space: the pen's map set now shapes the
    // stroke alone.
    cairo_save(cr);
    const CArtworkMatrix pen = PagePen(style.pen);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, pen.a, pen.b, pen.c, pen.d, 0, 0);
    // Width and dashes were measured in the pen's own space, so the transform must be in place
    // before stroking. A round pen gives the same stroke without it.
    if (!Round(pen)) cairo_transform(cr, &matrix);
    SetStroke(cr, style);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
  }
  // The current path is not part of what cairo saves and restores, so it is dropped here, whether
  // or not it was stroked.
  cairo_new_path(cr);
}

// The most pixels of the picture of a mask's light; past it the mask is
// drawn coarser.
constexpr double dMaxMaskPixels = 16e6;

// A mask as cairo takes one, an alpha for each point: its shapes drawn on an
// image over what they cover of what the context may paint, at the
// context's resolution (at least two pixels a unit), each pixel's alpha then
// its light. On a surface that is no image the mask is so an image too.
cairo_pattern_t* MaskPattern(cairo_t* cr, const CArtworkMask& mask, double pageHeight) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // Past its shapes a mask lets nothing through.
  std::vector<HOSTPATH> all;
  double reach = 0;
  for (const CArtworkShape& shape : mask.shapes) {
    all.insert(all.end(), shape.path.begin(), shape.path.end());
    if (Stroked(shape.style)) reach = std::fmax(reach, shape.style.strokeWidth * shape.style.miterLimit);
  }
  const CRealRect covered = PathBounds(all);
  // Without any points the clip extents stay as they are. Otherwise they are cut to the shapes'
  // points, widened by the largest stroke width times miter limit.
  if (covered.right >= covered.left && std::isfinite(reach)) {
    x1 = std::fmax(x1, covered.left - reach), x2 = std::fmin(x2, covered.right + reach);
    y1 = std::fmax(y1, pageHeight - covered.top - reach), y2 = std::fmin(y2, pageHeight - covered.bottom + reach);
  }
  // If mask and context have no area in common, a square of one unit is used, so that the images
  // below have a size.
  if (!(x2 > x1 && y2 > y1)) x2 = x1 + 1, y2 = y1 + 1;
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  // The hypotenuse is the length in device pixels of one user unit along x.
  double scale = std::fmax(2, std::hypot(device.xx, device.yx));
  const double area = (x2 - x1) * (y2 - y1) * scale * scale;
  // The area grows with the square of the scale, hence the root. A region of 4000 by 4000 units at
  // scale 2 would take 64 million pixels; the scale is halved to 1 and leaves 16 million.
  if (area > dMaxMaskPixels) scale *= std::sqrt(dMaxMaskPixels / area);
  const int width = std::max(1, int(std::ceil((x2 - x1) * scale))), height = std::max(1, int(std::ceil((y2 - y1) * scale)));
  cairo_surface_t* light = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* drawn = cairo_create(light);
  cairo_scale(drawn, scale, scale);
  cairo_translate(drawn, -x1, -y1);
  for (const CArtworkShape& shape : mask.shapes)
    if (Finite(shape.path)) PaintShape(drawn, shape, pageHeight);
  cairo_destroy(drawn);
  // Pending drawing has to be finished before the pixels are read directly.
  cairo_surface_flush(light);
  cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  const unsigned char* from = cairo_image_surface_get_data(light);
  unsigned char* to = cairo_image_surface_get_data(alpha);
  const int fromStride = cairo_image_surface_get_stride(light), toStride = cairo_image_surface_get_stride(alpha);
  for (int y = 0; from && to && y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, from + y * fromStride + 4 * x, sizeof v);
      // Premultiplied channels: the light comes with the alpha in it.
      const double lit = mask.bAlpha ? double(v >> 24) : 0.2125 * (v >> 16 & 255) + 0.7154 * (v >> 8 & 255) + 0.0721 * (v & 255);
      to[y * toStride + x] = static_cast<unsigned char>(std::lround(std::fmin(255, lit)));
    }
  cairo_surface_mark_dirty(alpha);
  cairo_surface_destroy(light);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(alpha);
  // The pattern keeps its own reference to the surface, so this one can go.
  cairo_surface_destroy(alpha);
  cairo_matrix_t place;
  // The same map as the one the picture was drawn with: the translation acts first and then the
  // scale, so the user point (x1, y1) falls on pixel (0, 0).
  cairo_matrix_init_scale(&place, scale, scale);
  cairo_matrix_translate(&place, -x1, -y1);
  cairo_pattern_set_matrix(pattern, &place);
  return pattern;
}

// What the group drew, put onto what is below it: through its mask and its
// clip, with its opacity.
void PutGroup(cairo_t* cr, const CArtwork& artwork, const CArtworkGroup& group, double pageHeight) {
  // Popping also restores the state from before the push, so the blend operator set next applies
  // to what lies below the group.
  cairo_pattern_t* drawn = cairo_pop_group(cr);
  cairo_save(cr);
  cairo_set_operator(cr, BlendOperator(group.blend));
  if (group.clip < 0 && group.mask < 0) {
    cairo_set_source(cr, drawn);
    cairo_paint_with_alpha(cr, group.opacity);
  } else {
    // Mask, opacity and clip are multiplied into one alpha picture first, through which the
    // drawing is then put down once. A mask value of 0.8 with opacity 0.5 inside the clip lets 0.4
    // through. The clip is drawn with alpha 1 because the opacity is already in.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (group.mask >= 0) {
      cairo_pattern_t* mask = MaskPattern(cr, artwork.masks[std::size_t(group.mask)], pageHeight);
      cairo_set_source(cr, mask);
      cairo_paint_with_alpha(cr, group.opacity);
      cairo_pattern_destroy(mask);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, group.opacity);
      cairo_paint(cr);
    }
    if (group.clip >= 0) {
      cairo_pattern_t* clip = ClipMask(cr, artwork, group.clip, 1, pageHeight);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
      cairo_set_source(cr, clip);
      cairo_paint(cr);
      cairo_pattern_destroy(clip);
    }
    cairo_pattern_t* through = cairo_pop_group(cr);
    cairo_set_source(cr, drawn);
    // The group's blend operator is in force again here, as popping the alpha group undid the
    // operators set inside it.
    cairo_mask(cr, through);
    cairo_pattern_destroy(through);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(drawn);
}

}  // namespace


bool PaintShapes(cairo_t* cr, double pageHeight, const CArtwork& artwork, const COutline& outline,
                 const std::function<bool()>& Stop) {
  cairo_save(cr);
  bool bWhole = true;
  std::vector<int> open;
  const std::vector<CRealRect> reach = GroupReach(artwork, pageHeight);
  auto opened = [&](int group) {
    cairo_save(cr);
    const CRealRect& r = reach[std::size_t(group)];
    // Limits the surface that cairo_push_group creates, and with it the mask and clip pictures
    // made on closing. bottom is the smaller y on the page and so the rectangle's origin. Bounds
    // that are not finite set no clip.
    if (std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.bottom) && std::isfinite(r.top)) {
      cairo_rectangle(cr, r.left, r.bottom, r.right - r.left, r.top - r.bottom);
      cairo_clip(cr);
    }
    cairo_push_group(cr);
  };
  auto closed = [&](int group) {
    PutGroup(cr, artwork, artwork.groups[std::size_t(group)], pageHeight);
    // Pairs with the save in opened and takes the group's clip away, after PutGroup has drawn
    // within it.
    cairo_restore(cr);
  };
  for (const CArtworkShape& shape : artwork.shapes) {
    // Asked before each shape. After a stop the open groups are still closed below, so that pushes
    // and pops balance; what was drawn so far stays, the outline is left out and the result is
    // false.
    if (Stop()) {
      bWhole = false;
      break;
    }
    // Skipped before the groups are entered, so a group whose shapes are all skipped is never
    // opened.
    if (shape.path.empty() || !Finite(shape.path)) continue;
    EnterGroups(GroupChain(artwork, shape.group), open, opened, closed);
    PaintShape(cr, shape, pageHeight);
  }
  EnterGroups({}, open, opened, closed);
  if (bWhole && outline.bStroke && Finite(outline.path)) {
    Trace(cr, outline.path, pageHeight);
    cairo_set_source_rgb(cr, outline.red, outline.green, outline.blue);
    cairo_set_line_width(cr, outline.width);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  return bWhole;
}
#endif

namespace {

std::string MatrixText(const CArtworkMatrix& m) {
  return "matrix(" + Number(m.a) + " " + Number(m.b) + " " + Number(m.c) + " " + Number(m.d) + " " + Number(m.e) +
         " " + Number(m.f) + ")";
}

// A gradient; its stops are written once, in the first gradient that has
// them, which later ones refer to (stopsId: its id, or empty the first
// time), so that shapes that one gradient element paints do not repeat
// them.
std::string GradientSvg(const std::string& id, const CArtworkGradient& g, const CArtworkMatrix& toPage,
                        const std::string& stopsId) {
  std::string svg = g.bRadial ? "<radialGradient" : "<linearGradient";
  svg += " id=\"" + XmlEscaped(id) + "\" gradientUnits=\"userSpaceOnUse\"";
  // The reference supplies the stops alone; the geometry and transform can differ from shape to
  // shape and are written out in full each time.
  if (!stopsId.empty()) svg += " href=\"#" + XmlEscaped(stopsId) + "\"";
  if (g.bRadial)
    svg += " cx=\"" + Number(g.cx) + "\" cy=\"" + Number(g.cy) + "\" r=\"" + Number(g.r) + "\" fx=\"" + Number(g.fx) +
           "\" fy=\"" + Number(g.fy) + "\" fr=\"" + Number(g.fr) + "\"";
  else
    svg += " x1=\"" + Number(g.x1) + "\" y1=\"" + Number(g.y1) + "\" x2=\"" + Number(g.x2) + "\" y2=\"" + Number(g.y2) +
           "\"";
  if (g.spread != ESpread::pad) svg += g.spread == ESpread::reflect ? " spreadMethod=\"reflect\"" : " spreadMethod=\"repeat\"";
  svg += " gradientTransform=\"" + MatrixText(toPage) + "\"";
  if (!stopsId.empty()) return svg + "/>\n";
  svg += ">";
  for (const CArtworkStop& stop : *g.stops) {
    svg += "<stop offset=\"" + Number(stop.offset) + "\" stop-color=\"" + Hex(stop.rgb) + "\"";
    if (stop.opacity != 1) svg += " stop-opacity=\"" + Number(stop.opacity) + "\"";
    svg += "/>";
  }
  return svg + (g.bRadial ? "</radialGradient>\n" : "</linearGradient>\n");
}

}  // namespace

std::string ShapesSvg(const CSvgFrame& frame, const CBackground& background, const CArtwork& artwork,
                      const COutline& outline) {
  const std::vector<CArtworkShape>& shapes = artwork.shapes;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  // The area the background covers, in user space.
  double area[4] = {frame.left, frame.top, frame.width, frame.height};
  // With a root, its size and view box are passed on as they were read. Without a view box the
  // background covers the viewport from the origin, and without a root the frame itself is the
  // view box.
  if (const CArtworkRoot* root = frame.root) {
    if (!root->width.empty()) svg += " width=\"" + XmlEscaped(root->width) + "\"";
    if (!root->height.empty()) svg += " height=\"" + XmlEscaped(root->height) + "\"";
    if (root->bViewBox) {
      std::copy(root->viewBox, root->viewBox + 4, area);
      svg += " viewBox=\"" + Number(area[0]) + " " + Number(area[1]) + " " + Number(area[2]) + " " + Number(area[3]) + "\"";
      if (!root->preserveAspectRatio.empty())
        svg += " preserveAspectRatio=\"" + XmlEscaped(root->preserveAspectRatio) + "\"";
    } else {
      area[0] = area[1] = 0;
      area[2] = root->viewportWidth;
      area[3] = root->viewportHeight;
    }
  } else {
    svg += " width=\"" + Number(frame.width) + "\" height=\"" + Number(frame.height) + "\" viewBox=\"" +
           Number(frame.left) + " " + Number(frame.top) + " " + Number(frame.width) + " " + Number(frame.height) + "\"";
  }
  svg += ">\n";
  if (background.bPaint)
    svg += "<rect x=\"" + Number(area[0]) + "\" y=\"" + Number(area[1]) + "\" width=\"" + Number(area[2]) +
           "\" height=\"" + Number(area[3]) + "\" fill=\"" + Hex(background.red, background.green, background.blue) +
           "\"/>\n";
  // Collected up front so that a made-up suffix avoids the ids of later shapes as well. For shapes
  // named "a", "a" and "a-2" the second becomes "a-3" and the third keeps its name.
  std::set<std::string> ids;
  for (const CArtworkShape& shape : shapes)
    if (!shape.id.empty()) ids.insert(shape.id);
  std::set<std::string> used;
  // An id no shape has and none given before.
  auto unique = [&](std::string id) {
    if (!used.insert(id).second) {
      int n = 2;
      while (ids.count(id + "-" + std::to_string(n)) || used.count(id + "-" + std::to_string(n))) ++n;
      id += "-" + std::to_string(n);
      used.insert(id);
    }
    return id;
  };
  // Each clip written once, before the first group it clips.
  std::vector<std::string> clipIds(artwork.clips.size());
  std::function<std::string(int)> clipId = [&](int clip) {
    std::string& id = clipIds[std::size_t(clip)];
    if (!id.empty()) return id;
    const CArtworkClip& c = artwork.clips[std::size_t(clip)];
    // Writes the enclosing clip's element to svg as a side effect, so it must run before this
    // clip's own tag is begun.
    const std::string inner = c.clip >= 0 ? clipId(c.clip) : std::string();
    id = unique("clip");
    svg += "<clipPath id=\"" + XmlEscaped(id) + "\" clipPathUnits=\"userSpaceOnUse\"";
    if (!inner.empty()) svg += " clip-path=\"url(#" + XmlEscaped(inner) + ")\"";
    svg += ">";
    // If no shape is usable the element stays empty, which in SVG lets nothing through, as
    // ClipMask does.
    for (const CArtworkShape& shape : c.shapes)
      if (!shape.path.empty() && Finite(shape.path))
        svg += "<path d=\"" + PathData(shape.path, frame.flip) + "\"" +
               (shape.style.bEvenOdd ? " clip-rule=\"evenodd\"" : "") + "/>";
    svg += "</clipPath>\n";
    return id;
  };
  // Keyed by the address of the shared stops: gradients share an entry when they point to the same
  // list, not when two lists merely look alike.
  std::map<const std::vector<CArtworkStop>*, std::string> stopIds;
  // A shape as a <path>, its gradients before it; with its id when bId.
  auto write = [&](const CArtworkShape& shape, bool bId) {
    if (shape.image) {
      if (shape.path.size() < 4) return;
      svg += "<image";
      if (bId && !shape.id.empty()) svg += " id=\"" + XmlEscaped(unique(shape.id)) + "\"";
      svg += " width=\"" + Number(shape.image->width) + "\" height=\"" + Number(shape.image->height) +
             "\" preserveAspectRatio=\"none\" transform=\"" + MatrixText(ImageMatrix(shape, frame.flip)) + "\"";
      if (shape.style.opacity != 1) svg += " opacity=\"" + Number(shape.style.opacity) + "\"";
      svg += " href=\"" + XmlEscaped(shape.image->url) + "\"/>\n";
      return;
    }
    const CArtworkStyle& style = shape.style;
    const std::string id = shape.id.empty() || !bId ? std::string() : unique(shape.id);
    // A pen that is no circle draws through a transform: the path's points
    // are written in the pen's space.
    const CArtworkMatrix pen = PagePen(style.pen);
    CArtworkMatrix penInverse;
    // Inverted comes last and fills penInverse, which is used only when bPen is true. A pen that
    // cannot be inverted is left out and the path is written in page space.
    const bool bPen = Stroked(style) && !Round(pen) && pen.Inverted(penInverse);
    double flip = frame.flip;
    std::vector<HOSTPATH> path = shape.path;
    if (bPen) {
      for (HOSTPATH& e : path) {
        // Takes the point to the page and back through the pen, so that the transform attribute
        // restores its place and shapes only the stroke. y is stored negated because PathData is
        // then called with a flip of 0, which negates it again.
        const double x = e.x, y = frame.flip - e.y;
        e.x = penInverse.X(x, y);
        e.y = -penInverse.Y(x, y);
      }
      flip = 0;
    }
    auto paint = [&](const CArtworkPaint& p, const char* name) {
      if (!p.bPaint) return std::string(" ") + name + "=\"none\"";
      if (!p.gradient) return std::string(" ") + name + "=\"" + Hex(p.rgb) + "\"";
      const std::string gradientId = unique((shape.id.empty() ? std::string("paint") : shape.id) + "-" + name);
      // A list met for the first time gets an empty id, which makes GradientSvg write the stops;
      // this gradient's id is then kept for those that follow.
      std::string& stopsId = stopIds[p.gradient->stops.get()];
      svg += GradientSvg(gradientId, *p.gradient, PageMatrix(p.gradient->matrix, frame.flip, bPen ? &penInverse : nullptr),
                         stopsId);
      if (stopsId.empty()) stopsId = gradientId;
      return std::string(" ") + name + "=\"url(#" + XmlEscaped(gradientId) + ")\"";
    };
    // Both calls may append a gradient element to svg, so they have to come before the path's tag
    // is started.
    const std::string fill = paint(style.fill, "fill");
    const std::string stroke = Stroked(style) ? paint(style.stroke, "stroke") : "";
    svg += "<path";
    if (!id.empty()) svg += " id=\"" + XmlEscaped(id) + "\"";
    svg += " d=\"" + PathData(path, flip) + "\"";
    if (bPen) svg += " transform=\"" + MatrixText(pen) + "\"";
    svg += fill;
    // A gradient has its transparency in its stops, so alpha counts for plain colours only, as in
    // SetPaint. Alpha 0.5 with opacity 0.5 is written as 0.25.
    const double fillOpacity = style.fill.opacity * (style.fill.gradient ? 1 : style.fill.alpha);
    if (style.fill.bPaint && fillOpacity != 1) svg += " fill-opacity=\"" + Number(fillOpacity) + "\"";
    if (style.fill.bPaint && style.bEvenOdd) svg += " fill-rule=\"evenodd\"";
    if (Stroked(style)) {
      svg += stroke + " stroke-width=\"" + Number(style.strokeWidth) + "\"";
      const double strokeOpacity = style.stroke.opacity * (style.stroke.gradient ? 1 : style.stroke.alpha);
      if (strokeOpacity != 1) svg += " stroke-opacity=\"" + Number(strokeOpacity) + "\"";
      if (!style.dashes.empty()) {
        std::string dashes;
        for (double dash : style.dashes) dashes += (dashes.empty() ? "" : " ") + Number(dash);
        svg += " stroke-dasharray=\"" + dashes + "\"";
        if (style.dashOffset != 0) svg += " stroke-dashoffset=\"" + Number(style.dashOffset) + "\"";
      }
      // Cap, join and miter limit are written only where they differ from SVG's defaults of butt,
      // miter and 4.
      if (style.cap != ELineCap::butt)
        svg += style.cap == ELineCap::round ? " stroke-linecap=\"round\"" : " stroke-linecap=\"square\"";
      if (style.join != ELineJoin::miter)
        svg += style.join == ELineJoin::round ? " stroke-linejoin=\"round\"" : " stroke-linejoin=\"bevel\"";
      if (style.miterLimit != 4) svg += " stroke-miterlimit=\"" + Number(style.miterLimit) + "\"";
      if (style.bNonScalingStroke) svg += " vector-effect=\"non-scaling-stroke\"";
    }
    if (style.opacity != 1) svg += " opacity=\"" + Number(style.opacity) + "\"";
    svg += "/>\n";
  };
  // Each mask written once, before the first group it masks, over all
  // that those groups paint: past it a mask lets nothing through, and in
  // place the document's own user space may reach past its viewBox.
  std::vector<CRealRect> maskRegions(artwork.masks.size(), rcEmpty);
  {
    const std::vector<CRealRect> reach = GroupReach(artwork, frame.flip);
    for (std::size_t g = 0; g < artwork.groups.size(); ++g)
      if (const int mask = artwork.groups[g].mask; mask >= 0 && !Empty(reach[g])) {
        CRealRect& region = maskRegions[std::size_t(mask)];
        // Groups that share a mask get the rectangle around all of them, since the mask is written
        // once. The first group's bounds are taken as they are.
        region = Empty(region) ? reach[g]
                               : CRealRect(std::fmin(region.left, reach[g].left), std::fmax(region.top, reach[g].top),
                                           std::fmax(region.right, reach[g].right),
                                           std::fmin(region.bottom, reach[g].bottom));
      }
  }
  std::vector<std::string> maskIds(artwork.masks.size());
  auto maskId = [&](int mask) {
    std::string& id = maskIds[std::size_t(mask)];
    if (!id.empty()) return id;
    const CArtworkMask& m = artwork.masks[std::size_t(mask)];
    const CRealRect& region = maskRegions[std::size_t(mask)];
    // A mask whose groups paint nothing gets a region of size zero, so that no infinite bounds are
    // written out.
    const bool bEmpty = Empty(region);
    id = unique("mask");
    svg += "<mask id=\"" + XmlEscaped(id) + "\" maskUnits=\"userSpaceOnUse\" x=\"" + Number(bEmpty ? 0 : region.left) +
           "\" y=\"" + Number(bEmpty ? 0 : region.bottom) + "\" width=\"" + Number(bEmpty ? 0 : region.Width()) +
           "\" height=\"" + Number(bEmpty ? 0 : region.Height()) + "\"" + (m.bAlpha ? " style=\"mask-type:alpha\"" : "") +
           ">\n";
    // Written without ids, so the shapes of a mask do not use up names that belong to drawn
    // shapes.
    for (const CArtworkShape& shape : m.shapes)
      if (!shape.path.empty() && Finite(shape.path)) write(shape, false);
    svg += "</mask>\n";
    return id;
  };
  std::vector<int> open;
  auto opened = [&](int index) {
    const CArtworkGroup& group = artwork.groups[std::size_t(index)];
    // Clip and mask elements are appended when their ids are first asked for, so this must happen
    // before the group's tag is started.
    const std::string clip = group.clip >= 0 ? clipId(group.clip) : std::string();
    const std::string mask = group.mask >= 0 ? maskId(group.mask) : std::string();
    svg += "<g";
    if (group.opacity != 1) svg += " opacity=\"" + Number(group.opacity) + "\"";
    if (!clip.empty()) svg += " clip-path=\"url(#" + XmlEscaped(clip) + ")\"";
    if (!mask.empty()) svg += " mask=\"url(#" + XmlEscaped(mask) + ")\"";
    if (!group.blend.empty() || group.bIsolate)
      svg += " style=\"" + (group.blend.empty() ? std::string() : "mix-blend-mode:" + group.blend + ";") +
             (group.bIsolate ? "isolation:isolate" : "") + "\"";
    svg += ">\n";
  };
  auto closed = [&](int) { svg += "</g>\n"; };
  for (const CArtworkShape& shape : shapes) {
    if (shape.path.empty() || !Finite(shape.path)) continue;
    // The same walk as in PaintShapes, with the same shapes skipped, so both outputs nest their
    // groups alike.
    EnterGroups(GroupChain(artwork, shape.group), open, opened, closed);
    write(shape, true);
  }
  EnterGroups({}, open, opened, closed);
  // Comes after all groups are closed, so it lies on top and no group's opacity, clip or mask
  // touches it.
  if (outline.bStroke && Finite(outline.path))
    svg += "<path d=\"" + PathData(outline.path, frame.flip) + "\" fill=\"none\" stroke=\"" +
           Hex(outline.red, outline.green, outline.blue) + "\" stroke-width=\"" + Number(outline.width) + "\"/>\n";
  return svg + "</svg>\n";
}

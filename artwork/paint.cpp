#include "artwork/paint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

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
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
  return std::string(text, end.ptr);
#endif
}

std::string Hex(std::uint32_t rgb) {
  static const char aDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += aDigits[(rgb >> shift) & 15];
  return text;
}

std::string Hex(double red, double green, double blue) {
  auto channel = [](double c) { return std::uint32_t(std::lround(std::fmin(1, std::fmax(0, c)) * 255)); };
  return Hex(channel(red) << 16 | channel(green) << 8 | channel(blue));
}

// Path data in the page's user space, where y grows downward.
std::string PathData(const std::vector<HOSTPATH>& path, double pageHeight) {
  std::string d;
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

bool Finite(const std::vector<HOSTPATH>& path) {
  for (const HOSTPATH& e : path)
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
  return true;
}

}  // namespace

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

std::vector<std::vector<HOSTPATH>> SplitBySubpaths(const std::vector<HOSTPATH>& bent,
                                                   const std::vector<std::size_t>& subpaths) {
  std::vector<std::size_t> owner;  // the shape of each subpath in turn
  for (std::size_t shape = 0; shape < subpaths.size(); ++shape) owner.insert(owner.end(), subpaths[shape], shape);
  std::vector<std::vector<HOSTPATH>> paths(subpaths.size());
  std::size_t next = 0;  // the subpath the next move begins
  std::vector<HOSTPATH>* pInto = nullptr;
  for (const HOSTPATH& e : bent) {
    if (e.cmd == 'm') {
      if (next == owner.size()) break;
      pInto = &paths[owner[next++]];
    }
    if (pInto) pInto->push_back(e);
  }
  return paths;
}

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
  const std::size_t end = parameters.find(';', sizeAt);
  return parameters.substr(0, sizeAt) + Number(width) + " " + Number(height) +
         (end == std::string::npos ? std::string() : parameters.substr(end));
}

#ifndef PATHTEST_WITHOUT_CAIRO
bool PaintShapes(cairo_t* cr, double pageHeight, const std::vector<CArtworkShape>& shapes,
                 const std::vector<std::vector<HOSTPATH>>& paths, const std::function<bool()>& Stop) {
  cairo_save(cr);
  bool bWhole = true;
  for (std::size_t i = 0; i < shapes.size() && i < paths.size(); ++i) {
    if (Stop()) {
      bWhole = false;
      break;
    }
    if (!Finite(paths[i])) continue;
    const CArtworkStyle& style = shapes[i].style;
    Trace(cr, paths[i], pageHeight);
    if (style.fill.bPaint) {
      SetSource(cr, style.fill.rgb, style.fill.opacity * style.opacity);
      cairo_set_fill_rule(cr, style.bEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr);
    }
    if (style.stroke.bPaint && style.strokeWidth > 0) {
      SetSource(cr, style.stroke.rgb, style.stroke.opacity * style.opacity);
      cairo_set_line_width(cr, style.strokeWidth);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
  }
  cairo_restore(cr);
  return bWhole;
}
#endif

std::string ShapesSvg(const CSvgFrame& frame, const CBackground& background,
                      const std::vector<CArtworkShape>& shapes, const std::vector<std::vector<HOSTPATH>>& paths,
                      const COutline& outline) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  // The area the background covers, in user space.
  double area[4] = {frame.left, frame.top, frame.width, frame.height};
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
  std::set<std::string> ids;
  for (const CArtworkShape& shape : shapes)
    if (!shape.id.empty()) ids.insert(shape.id);
  std::set<std::string> used;
  for (std::size_t i = 0; i < shapes.size() && i < paths.size(); ++i) {
    if (paths[i].empty() || !Finite(paths[i])) continue;
    const CArtworkStyle& style = shapes[i].style;
    std::string id = shapes[i].id;
    if (!id.empty() && !used.insert(id).second) {
      int n = 2;
      while (ids.count(id + "-" + std::to_string(n)) || used.count(id + "-" + std::to_string(n))) ++n;
      id += "-" + std::to_string(n);
      used.insert(id);
    }
    svg += "<path";
    if (!id.empty()) svg += " id=\"" + XmlEscaped(id) + "\"";
    svg += " d=\"" + PathData(paths[i], frame.flip) + "\"";
    svg += " fill=\"" + (style.fill.bPaint ? Hex(style.fill.rgb) : std::string("none")) + "\"";
    if (style.fill.bPaint && style.fill.opacity != 1) svg += " fill-opacity=\"" + Number(style.fill.opacity) + "\"";
    if (style.fill.bPaint && style.bEvenOdd) svg += " fill-rule=\"evenodd\"";
    if (style.stroke.bPaint) {
      svg += " stroke=\"" + Hex(style.stroke.rgb) + "\" stroke-width=\"" + Number(style.strokeWidth) + "\"";
      if (style.stroke.opacity != 1) svg += " stroke-opacity=\"" + Number(style.stroke.opacity) + "\"";
    }
    if (style.opacity != 1) svg += " opacity=\"" + Number(style.opacity) + "\"";
    svg += "/>\n";
  }
  if (outline.bStroke && Finite(outline.path))
    svg += "<path d=\"" + PathData(outline.path, frame.flip) + "\" fill=\"none\" stroke=\"" +
           Hex(outline.red, outline.green, outline.blue) + "\" stroke-width=\"" + Number(outline.width) + "\"/>\n";
  return svg + "</svg>\n";
}

/*
 * Holds the table of picture formats and answers lookups by enum value, name or file extension, as
 * well as listing the formats in words. The lookups and the lists walk Formats(), so they follow
 * its rows and their order. A build without cairo has the same rows with null surface functions.
 */
#include "picture/formats.h"

#include <strings.h>

#include <cmath>

// The module that draws its pictures on a canvas reads the table without
// the surfaces.
#ifdef PATHTEST_WITHOUT_CAIRO
#define PATHTEST_SURFACE(...) nullptr
#else
#include <cairo-pdf.h>
#include <cairo-svg.h>
#define PATHTEST_SURFACE(...) __VA_ARGS__
#endif

namespace {

#ifndef PATHTEST_WITHOUT_CAIRO
// cairo hands over its output in pieces, which are appended to the string passed as closure. That
// string must outlive the surface, as finishing it can still write.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}
#endif

// Changes a to z alone, whatever the locale; other bytes pass unchanged.
std::string Upper(const char* name) {
  std::string text(name);
  for (char& c : text) c = char(c - ('a' <= c && c <= 'z' ? 'a' - 'A' : 0));
  return text;
}

}  // namespace

const std::vector<CFormat>& Formats() {
  static const std::vector<CFormat> formats = {
      {EFormat::png, "png", "image/png", true,
       PATHTEST_SURFACE([](double width, double height, double scale, std::string*) {
         // Part pixels are rounded up so that the page's edge is kept: a width of 100.3 at scale 2
         // gives 201 pixels. The string stays unused, as an image surface holds pixels and writes
         // no stream.
         return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(width * scale)),
                                           int(std::ceil(height * scale)));
       })},
      {EFormat::svg, "svg", "image/svg+xml", false,
       PATHTEST_SURFACE([](double width, double height, double, std::string* pBytes) {
         return cairo_svg_surface_create_for_stream(Collect, pBytes, width, height);
       })},
      {EFormat::pdf, "pdf", "application/pdf", false,
       PATHTEST_SURFACE([](double width, double height, double, std::string* pBytes) {
         return cairo_pdf_surface_create_for_stream(Collect, pBytes, width, height);
       })},
  };
  return formats;
}

const CFormat& FormatInfo(EFormat format) {
  for (const CFormat& f : Formats())
    if (f.format == format) return f;
  // A value without a row gets the first one, png.
  return Formats().front();
}

bool FormatNamed(const std::string& name, EFormat& format) {
  for (const CFormat& f : Formats())
    if (strcasecmp(name.c_str(), f.szName) == 0) {
      format = f.format;
      return true;
    }
  return false;
}

bool FormatOf(const std::string& path, EFormat& format) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot is in a folder's name, so "out.d/picture" has no
  // extension. "picture." yields an empty name, which matches no row.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  return FormatNamed(path.substr(dot + 1), format);
}

std::string FormatsText(EFormats which, const char* szLast, bool bExtensions) {
  std::string text;
  std::vector<std::string> names;
  for (const CFormat& f : Formats())
    if (which == EFormats::all || f.bScales == (which == EFormats::scaled))
      names.push_back(bExtensions ? std::string(".") + f.szName : Upper(f.szName));
  // The last name is joined by szLast and the others by commas, so two names give "SVG and PDF"
  // and three "PNG, SVG or PDF".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? std::string(" ") + szLast + " " : std::string(", ")) + names[i];
  return text;
}

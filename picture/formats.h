#ifndef PATHTEST_PICTURE_FORMATS_H
#define PATHTEST_PICTURE_FORMATS_H

// The formats a picture is written in: one table that every list of them,
// every help text and every switch on them reads, so that a format is added
// in one row.

#include <string>
#include <vector>

// cairo's surface, named as cairo names it, so that what reads the table
// needs no cairo of its own.
typedef struct _cairo_surface cairo_surface_t;

enum class EFormat { png, svg, pdf };

struct CFormat {
  EFormat format;
  const char* szName;      // in requests and file extensions, lower case
  const char* szMimeType;
  bool bScales;            // drawn in pixels, so a scale applies; the others keep their units, points
  // A surface for a page of width by height units, scale device units a
  // unit, that writes its bytes (if it writes any before it is finished)
  // into *pBytes. None in a build that draws without cairo.
  cairo_surface_t* (*pfnSurface)(double width, double height, double scale, std::string* pBytes);
};

const std::vector<CFormat>& Formats();
const CFormat& FormatInfo(EFormat format);

// The format named "png", "svg" or "pdf" (letter case ignored); false for
// any other name.
bool FormatNamed(const std::string& name, EFormat& format);

// The format for a file name's extension; false for any other.
bool FormatOf(const std::string& path, EFormat& format);

// Formats in words for a help text or a message: all of them ("PNG, SVG or
// PDF", or with bExtensions ".png, .svg or .pdf"), those a scale applies to
// ("PNG") or those that keep their units ("SVG and PDF" with szLast "and").
enum class EFormats { all, scaled, unscaled };
std::string FormatsText(EFormats which = EFormats::all, const char* szLast = "or", bool bExtensions = false);

// Device pixels a unit: the scale asked for where it applies, else 1.
inline double ScaleFor(EFormat format, double scale) { return FormatInfo(format).bScales ? scale : 1; }

#endif

/*
 * Reads the JSON body of a render request into a picture job, checking each field it knows as it
 * goes. The helpers throw a CRefusal at the first fault, and ReadRenderRequest turns it into a
 * status and a reason, so none of these leaves the file. A refused request may leave the job
 * partly filled.
 */
#include "studio/render_request.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "studio/limits.h"

namespace {

using json = nlohmann::json;

// Thrown with 400 for a malformed value and 413 for one past a size limit.
struct CRefusal {
  int nStatus;
  std::string sReason;
};

// A field given as null counts as left out, so it takes the default and is never a type error.
const json* Field(const json& body, const char* name) {
  const auto it = body.find(name);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

// The limit counts bytes, not characters: a text of 200 two-byte letters just fits in 400.
std::string String(const json& body, const char* name, const std::string& fallback, std::size_t maxBytes) {
  const json* field = Field(body, name);
  if (!field) return fallback;
  if (!field->is_string()) throw CRefusal{400, std::string("\"") + name + "\" must be a string"};
  const std::string& text = field->get_ref<const std::string&>();
  if (text.size() > maxBytes)
    throw CRefusal{413, std::string("\"") + name + "\" is longer than " + std::to_string(maxBytes) + " bytes"};
  return text;
}

// The text in what opens the message, so callers pass a field's name with its quotes already on.
double Number(const json& value, const std::string& what) {
  if (!value.is_number()) throw CRefusal{400, what + " must be a number"};
  const double number = value.get<double>();
  if (!std::isfinite(number)) throw CRefusal{400, what + " must be finite"};
  return number;
}

// The job is written to only once both sides have passed, and a missing page leaves the defaults
// that Read has set.
void ReadPage(const json& body, CPictureJob& request) {
  const json* page = Field(body, "page");
  if (!page) return;
  if (!page->is_array() || page->size() != 2)
    throw CRefusal{400, "\"page\" must be [width, height]"};
  const double width = Number((*page)[0], "the page's width");
  const double height = Number((*page)[1], "the page's height");
  if (width < 1 || height < 1) throw CRefusal{400, "the page must be at least 1 by 1"};
  if (!PageWithinLimits(width, height)) throw CRefusal{413, "the page may be " + PageLimitText()};
  request.bPage = true;
  request.dPageWidth = width;
  request.dPageHeight = height;
}

// The most pixels per unit a PNG may have: enough for print; the page
// limit bounds the picture all the same.
constexpr double dMaxScale = 8;

void Read(const json& body, CPictureJob& request) {
  if (!body.is_object()) throw CRefusal{400, "the body must be a JSON object"};
  // An empty string passes here; only a missing or null field is refused.
  if (!Field(body, "params")) throw CRefusal{400, "\"params\", the parameter string, is missing"};
  request.sParameters = String(body, "params", "", nMaxParameterBytes);

  request.sText = String(body, "text", szDefaultText, nMaxTextBytes);
  request.sSvg = String(body, "svg", "", nMaxArtworkRequestBytes);
  // An empty "svg" is the same as none, and the text is read and checked either way.
  request.bArtwork = !request.sSvg.empty();
  // The file's name, which the picture's warnings and its SVG name it by.
  request.sSvgName = String(body, "svgName", "", nMaxTextBytes);
  if (const json* keep = Field(body, "keepAspect")) {
    if (!keep->is_boolean()) throw CRefusal{400, "\"keepAspect\" must be true or false"};
    request.bKeepAspect = keep->get<bool>();
  }
  request.sFont = String(body, "font", szDefaultFont, nMaxTextBytes);
  // These must be set before ReadPage, which returns without touching them when no page is given.
  request.dPageWidth = dDefaultPageWidth;
  request.dPageHeight = dDefaultPageHeight;
  ReadPage(body, request);

  if (Field(body, "align")) {
    const std::string align = String(body, "align", "", nMaxTextBytes);
    if (align == "left") request.align = ETextAlign::left;
    else if (align == "center") request.align = ETextAlign::center;
    else if (align == "right") request.align = ETextAlign::right;
    else throw CRefusal{400, "\"align\" must be \"left\", \"center\" or \"right\""};
  }
  if (const json* scale = Field(body, "scale")) {
    request.dScale = Number(*scale, "\"scale\"");
    if (request.dScale <= 0 || request.dScale > dMaxScale)
      throw CRefusal{400, "\"scale\" must be above 0 and at most " + std::to_string(int(dMaxScale))};
  }

  if (Field(body, "background") &&
      !ReadBackground(String(body, "background", "", nMaxTextBytes), request.background))
    throw CRefusal{400, "\"background\" must be white, black, none, #rrggbb, #rgb or R,G,B"};

  // Left out, the split follows the bend at the tools' flatness.
  const json* subdivide = Field(body, "subdivide");
  const json* flatness = Field(body, "flatness");
  // Null counts as absent here as well, so a length with "flatness": null is accepted.
  if (subdivide && flatness) throw CRefusal{400, "give \"subdivide\" or \"flatness\", not both"};
  if (subdivide) {
    const double length = Number(*subdivide, "\"subdivide\"");
    if (length < 0) throw CRefusal{400, "\"subdivide\" must be 0 (off) or a positive length"};
    // Zero is a valid choice that switches the split off: 0 gives none, 10 gives uniform with
    // length 10.
    request.subdivision = {length > 0 ? ESubdivision::uniform : ESubdivision::none, length};
  }
  if (flatness) {
    const double distance = Number(*flatness, "\"flatness\"");
    // Unlike "subdivide", zero is refused here, as it does not mean off.
    if (!(distance > 0)) throw CRefusal{400, "\"flatness\" must be a positive distance"};
    request.subdivision = {ESubdivision::adaptive, distance};
  }

  // Set first, so that a missing or null "format" means PNG.
  request.format = EFormat::png;
  if (Field(body, "format") && !FormatNamed(String(body, "format", "", nMaxTextBytes), request.format))
    throw CRefusal{400, "\"format\" must be \"svg\", \"png\" or \"pdf\""};
}

}  // namespace

bool ReadRenderRequest(const std::string& body, CPictureJob& request, int& status, std::string& reason) {
  // Checked before parsing, so the parser never works on more than 16384 + 524288 = 540672 bytes.
  if (body.size() > nMaxBodyBytes) {
    status = 413;
    reason = "the request is larger than " + std::to_string(nMaxBodyBytes) + " bytes";
    return false;
  }
  // With false as the last argument, bad JSON comes back as a discarded value instead of an
  // exception, which the catch below would not take.
  const json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) {
    status = 400;
    reason = "the body is not JSON";
    return false;
  }
  try {
    Read(parsed, request);
  } catch (const CRefusal& refusal) {
    // Status and reason are written only on failure; after success they hold whatever the caller
    // put there.
    status = refusal.nStatus;
    reason = refusal.sReason;
    return false;
  }
  return true;
}

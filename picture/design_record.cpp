#include "picture/design_record.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/shortest_number.h"
#include "explain/utf8_text.h"

namespace {

// The attributes of a record, in order, values as they are (the writer
// escapes them).
using CRecord = std::vector<std::pair<std::string, std::string>>;

// What an SVG document says of itself: its name (aria-label and <title>),
// its <desc>, the record's attributes, and its page in points unless
// bKeepSize.
struct CSvgDescription {
  std::string sName, sDescription;
  CRecord record;
  bool bKeepSize = false;
  double dWidth = 0, dHeight = 0;
};

// Text as XML holds it whole: an attribute's line breaks and tabs as
// character references, which a reader does not fold into blanks.
std::string XmlText(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t bytes = CharacterBytes(text, at);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (bytes == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else if (c == '\t') out += "&#9;";
    else if (c < 0x20 || c == 0x7F) out += "\xEF\xBF\xBD";
    else out += XmlEscaped(text.substr(at, bytes));
    at += bytes;
  }
  return out;
}

// The background as the tools read it: by name, or "#rrggbb" where that is
// exact, as the studio's colour input gives it, else the channels
// themselves.
std::string BackgroundText(const CBackground& background) {
  if (!background.bPaint) return "none";
  const double channels[3] = {background.red, background.green, background.blue};
  for (const auto& [name, level] : {std::pair<const char*, double>{"white", 1}, {"black", 0}})
    if (channels[0] == level && channels[1] == level && channels[2] == level) return name;
  std::string hex = "#";
  for (const double channel : channels) {
    const double level = std::round(channel * 255);
    if (level / 255 != channel) return ShortestNumber(channels[0]) + "," + ShortestNumber(channels[1]) + "," + ShortestNumber(channels[2]);
    static const char szDigits[] = "0123456789abcdef";
    hex += szDigits[int(level) / 16];
    hex += szDigits[int(level) % 16];
  }
  return hex;
}

const char* AlignText(ETextAlign align) {
  switch (align) {
    case ETextAlign::center: return "center";
    case ETextAlign::right: return "right";
    case ETextAlign::left: break;
  }
  return "left";
}

// The file's own name, without the folders it was read from.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The root's start tag read into its attributes, raw as written; false when
// it does not end.
bool ReadStartTag(const std::string& svg, std::size_t from, std::size_t& end, CRecord& attributes) {
  std::size_t at = from;
  while (at < svg.size()) {
    while (at < svg.size() && (svg[at] == ' ' || svg[at] == '\n' || svg[at] == '\t' || svg[at] == '\r')) ++at;
    if (at < svg.size() && svg[at] == '>') {
      end = at + 1;
      return true;
    }
    const std::size_t equals = svg.find('=', at);
    if (equals == std::string::npos || equals + 1 >= svg.size()) return false;
    const char quote = svg[equals + 1];
    const std::size_t close = svg.find(quote, equals + 2);
    if ((quote != '"' && quote != '\'') || close == std::string::npos) return false;
    attributes.emplace_back(svg.substr(at, equals - at), svg.substr(equals + 2, close - equals - 2));
    at = close + 1;
  }
  return false;
}

void Set(CRecord& attributes, const std::string& name, const std::string& value) {
  for (auto& [key, old] : attributes)
    if (key == name) {
      old = value;
      return;
    }
  attributes.emplace_back(name, value);
}

// The record of the job's design, params (when given) the string as the
// command ran it.
CRecord DesignRecord(const CPictureJob& job, const std::string* pParameters) {
  CRecord record;
  if (job.bArtwork) {
    if (!job.sSvgName.empty()) record.emplace_back("artwork", FileName(job.sSvgName));
    if (job.bKeepAspect) record.emplace_back("keep-aspect", "true");
    if (job.bInPlace) record.emplace_back("in-place", "true");
  } else {
    record.emplace_back("text", job.sText);
    record.emplace_back("font", job.sFont);
    record.emplace_back("align", AlignText(job.align));
    if (job.bMergeOutlines) record.emplace_back("merge-outlines", "true");
  }
  if (pParameters) record.emplace_back("params", *pParameters);
  if (job.bPage) record.emplace_back("page", ShortestNumber(job.dPageWidth) + " " + ShortestNumber(job.dPageHeight));
  if (job.bAt) record.emplace_back("at", ShortestNumber(job.dAtX) + " " + ShortestNumber(job.dAtY));
  record.emplace_back("background", BackgroundText(job.background));
  switch (job.subdivision.mode) {
    case ESubdivision::adaptive: record.emplace_back("flatness", ShortestNumber(job.subdivision.dValue)); break;
    case ESubdivision::uniform: record.emplace_back("subdivide", ShortestNumber(job.subdivision.dValue)); break;
    case ESubdivision::none: record.emplace_back("subdivide", "0"); break;
  }
  return record;
}

std::string DescribedSvg(const std::string& svg, const CSvgDescription& description) {
  const std::size_t root = svg.find("<svg");
  CRecord attributes;
  std::size_t end = 0;
  if (root == std::string::npos || !ReadStartTag(svg, root + 4, end, attributes)) return svg;

  if (!description.bKeepSize) {
    Set(attributes, "width", ShortestNumber(description.dWidth) + "pt");
    Set(attributes, "height", ShortestNumber(description.dHeight) + "pt");
    Set(attributes, "viewBox", "0 0 " + ShortestNumber(description.dWidth) + " " + ShortestNumber(description.dHeight));
  }
  Set(attributes, "role", "img");
  Set(attributes, "aria-label", XmlText(description.sName));

  std::string out = svg.substr(0, root) + "<svg";
  for (const auto& [key, value] : attributes) out += " " + key + "=\"" + value + "\"";
  out += ">\n<title>" + XmlText(description.sName) + "</title>\n<desc>" + XmlText(description.sDescription) +
         "</desc>\n<metadata><pathtest:design xmlns:pathtest=\"" + szDesignNamespace + "\"";
  for (const auto& [key, value] : description.record) out += " " + key + "=\"" + XmlText(value) + "\"";
  out += "/></metadata>";
  // What followed the start tag, its line break included, as it was.
  return out + svg.substr(end);
}

}  // namespace

std::string DescribedSvg(const CPicture& picture, const CPictureJob& job) {
  CSvgDescription description;
  if (job.bGallery) {
    // The gallery names its text and each cell's string; its record, of no
    // one string, is no design a studio opens.
    description.sName = "The effects on " + job.sText;
    for (const CCommandRun& cell : picture.cells)
      description.sDescription += (description.sDescription.empty() ? "" : "\n") + cell.sParameters;
    description.record = DesignRecord(job, nullptr);
    description.record.emplace_back("gallery", "true");
  } else {
    description.sName = job.bArtwork ? (job.sSvgName.empty() ? "bent artwork" : FileName(job.sSvgName)) : job.sText;
    description.sDescription = picture.sParameters;
    description.record = DesignRecord(job, &picture.sParameters);
  }
  description.bKeepSize = job.bInPlace;
  description.dWidth = picture.dWidth;
  description.dHeight = picture.dHeight;
  return DescribedSvg(picture.sBytes, description);
}

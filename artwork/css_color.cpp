/*
 * Turns the text of a CSS colour or paint into numbers. ReadCssPaint handles the paint keywords
 * and url() itself and hands what is left, a url's fallback included, to ReadCssColor, which tells
 * the colour forms apart by a leading '#', a keyword or a '('. A colour function is split into
 * numbers with units before its name is looked at, so rgb and hsl share the splitting and the
 * alpha. Both readers fill a local result and copy it out only on success.
 */
#include "artwork/css_color.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "artwork/lengths.h"
#include "artwork/value_text.h"

namespace {

struct CNamedColor {
  const char* name;
  std::uint32_t rgb;
};

// SVG's named colours, which CSS Color 4 shares, as SVG++ lists them, and the
// one CSS added since.
#define SVGPP_ON(name, r, g, b) {#name, std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b)},
// Searched from the front with text already in lower case, so a name added here must be in lower
// case to be found.
const CNamedColor aNamedColors[] = {
#include <svgpp/detail/dict/enumerate_colors.inc>
    {"rebeccapurple", 0x663399},
};
#undef SVGPP_ON

// Knows lower-case letters only, since ReadCssColor lowers its text first; -1 makes ReadHex fail.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadHex(const std::string& hex, CCssColor& color) {
  const std::size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int digits[8];
  for (std::size_t i = 0; i < n; ++i)
    if ((digits[i] = HexDigit(hex[i])) < 0) return false;
  // A short form's digit stands for itself doubled, and d * 17 is d * 16 + d: "f80" gives 255, 136
  // and 0, as "ff8800" does.
  const bool bShort = n <= 4;
  auto channel = [&](std::size_t i) {
    return std::uint32_t(bShort ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1]);
  };
  color.rgb = channel(0) << 16 | channel(1) << 8 | channel(2);
  color.alpha = n == 4 || n == 8 ? channel(3) / 255.0 : 1;
  color.bCurrent = false;
  return true;
}

// A CSS number with its unit ("50%", "1.5e2", "90deg").
struct CArgument {
  double value;
  std::string unit;
};

// ReadSvgNumber moves text past the number, so what remains is the unit: "50%" gives 50 and "%".
// The unit is not judged here; each colour function decides which ones it takes.
bool ReadArgument(std::string_view text, CArgument& argument) {
  text = Trimmed(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  if (!ReadSvgNumber(text, argument.value) || !std::isfinite(argument.value)) return false;
  argument.unit.assign(text.begin(), text.end());
  return true;
}

// The arguments of a colour function, as commas or blanks and a slash
// separate them: three and an optional alpha.
bool ReadArguments(std::string_view text, std::vector<CArgument>& arguments, bool& bAlpha) {
  std::vector<std::string_view> parts;
  bAlpha = false;
  // One comma anywhere selects the comma form. An empty part, as in "1,,3", is kept and then
  // refused by ReadArgument.
  if (text.find(',') != std::string_view::npos) {
    for (std::size_t start = 0;;) {
      const std::size_t comma = text.find(',', start);
      parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (parts.size() == 4) bAlpha = true;
    else if (parts.size() != 3) return false;
  } else {
    // With no slash, substr takes the whole text. "255 0 0 / 50%" gives the parts "255", "0", "0"
    // and " 50%", the last trimmed when it is read.
    const std::size_t slash = text.find('/');
    std::string_view channels = text.substr(0, slash);
    for (std::size_t i = 0; i < channels.size();) {
      const std::size_t start = channels.find_first_not_of(" \t\r\n\f", i);
      if (start == std::string_view::npos) break;
      const std::size_t end = std::min(channels.find_first_of(" \t\r\n\f", start), channels.size());
      parts.push_back(channels.substr(start, end - start));
      i = end;
    }
    if (parts.size() != 3) return false;
    if (slash != std::string_view::npos) {
      parts.push_back(text.substr(slash + 1));
      bAlpha = true;
    }
  }
  arguments.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!ReadArgument(parts[i], arguments[i])) return false;
  return true;
}

double Clamped(double value) { return std::min(1.0, std::max(0.0, value)); }

bool ReadAlpha(const CArgument& argument, double& alpha) {
  if (argument.unit == "%") alpha = Clamped(argument.value / 100);
  else if (argument.unit.empty()) alpha = Clamped(argument.value);
  else return false;
  return true;
}

// Clamping first keeps the result from 0 to 255, so the callers' shifts cannot spill into a
// neighbouring channel; 0.5 gives lround(127.5) = 128.
std::uint32_t Channel(double fraction) { return std::uint32_t(std::lround(Clamped(fraction) * 255)); }

// Each argument becomes a fraction by its own unit, so percentages and plain numbers may be mixed:
// "50%" is 0.5 and "51" is 51 / 255 = 0.2.
bool ReadRgb(const std::vector<CArgument>& arguments, CCssColor& color) {
  std::uint32_t rgb = 0;
  for (int i = 0; i < 3; ++i) {
    const CArgument& a = arguments[i];
    double fraction;
    if (a.unit == "%") fraction = a.value / 100;
    else if (a.unit.empty()) fraction = a.value / 255;
    else return false;
    rgb = rgb << 8 | Channel(fraction);
  }
  color.rgb = rgb;
  return true;
}

bool ReadHsl(const std::vector<CArgument>& arguments, CCssColor& color) {
  double hue = arguments[0].value;
  const std::string& unit = arguments[0].unit;
  if (unit == "rad") hue *= 180 / M_PI;
  else if (unit == "grad") hue *= 0.9;
  else if (unit == "turn") hue *= 360;
  else if (!unit.empty() && unit != "deg") return false;
  double sl[2];
  for (int i = 0; i < 2; ++i) {
    const CArgument& a = arguments[1 + i];
    if (a.unit != "%" && !a.unit.empty()) return false;
    // A plain number counts in hundredths just as a percentage does, so 40 and 40% both give 0.4.
    sl[i] = Clamped(a.value / 100);
  }
  // fmod keeps the sign of the hue, so a negative one needs a further turn: -480 becomes -120,
  // then 240.
  hue = std::fmod(hue, 360);
  if (hue < 0) hue += 360;
  // CSS Color 4's conversion from hue, saturation and lightness.
  auto f = [&](double n) {
    // Pure red has hue 0, saturation 1 and lightness 0.5, so a is 0.5. f(0) has k = 0, whose -3 is
    // raised to -1, giving 1; f(8) and f(4) both reach the cap of 1, giving 0.
    const double k = std::fmod(n + hue / 30, 12);
    const double a = sl[0] * std::min(sl[1], 1 - sl[1]);
    return sl[1] - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  color.rgb = Channel(f(0)) << 16 | Channel(f(8)) << 8 | Channel(f(4));
  return true;
}

}  // namespace

bool ReadCssColor(std::string_view text, CCssColor& color) {
  const std::string value = AsciiLower(Trimmed(text));
  if (value.empty()) return false;
  CCssColor read;
  if (value[0] == '#') {
    if (!ReadHex(value.substr(1), read)) return false;
  } else if (value == "currentcolor") {
    read.bCurrent = true;
  } else if (value == "transparent") {
    read.alpha = 0;
  } else if (const std::size_t open = value.find('('); open != std::string::npos) {
    if (value.back() != ')') return false;
    const std::string name(Trimmed(std::string_view(value).substr(0, open)));
    std::vector<CArgument> arguments;
    bool bAlpha;
    // The ')' at the end lies after the '(' at open, so size - open - 2 is never below zero.
    if (!ReadArguments(std::string_view(value).substr(open + 1, value.size() - open - 2), arguments, bAlpha))
      return false;
    // bAlpha is true only when a fourth argument was read; otherwise alpha keeps its default of 1.
    if (bAlpha && !ReadAlpha(arguments[3], read.alpha)) return false;
    if (name == "rgb" || name == "rgba") {
      if (!ReadRgb(arguments, read)) return false;
    } else if (name == "hsl" || name == "hsla") {
      if (!ReadHsl(arguments, read)) return false;
    } else {
      return false;
    }
  } else {
    const auto found = std::find_if(std::begin(aNamedColors), std::end(aNamedColors),
                                    [&](const CNamedColor& named) { return value == named.name; });
    if (found == std::end(aNamedColors)) return false;
    read.rgb = found->rgb;
  }
  color = read;
  return true;
}

bool ReadCssPaint(std::string_view text, CCssPaint& paint) {
  text = Trimmed(text);
  const std::string lower = AsciiLower(text);
  CCssPaint read;
  if (lower == "none") {
    read.kind = CCssPaint::eNone;
  } else if (lower == "inherit") {
    read.kind = CCssPaint::eInherit;
  } else if (lower == "context-fill") {
    read.kind = CCssPaint::eContextFill;
  } else if (lower == "context-stroke") {
    read.kind = CCssPaint::eContextStroke;
  } else if (lower.compare(0, 4, "url(") == 0) {
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) return false;
    // Cut from text and not from lower, so that an id in the url keeps its letter case.
    std::string_view url = Trimmed(text.substr(4, close - 4));
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (url.size() >= 2 && (url[0] == '"' || url[0] == '\'') && url.back() == url[0])
      url = url.substr(1, url.size() - 2);
    read.kind = CCssPaint::eUrl;
    read.url.assign(url);
    const std::string_view rest = Trimmed(text.substr(close + 1));
    if (!rest.empty()) {
      read.bFallback = true;
      if (AsciiLower(rest) == "none") read.fallback = CCssPaint::eNone;
      else if (ReadCssColor(rest, read.color)) read.fallback = CCssPaint::eColor;
      else return false;
    }
  } else if (ReadCssColor(text, read.color)) {
    read.kind = CCssPaint::eColor;
  } else {
    return false;
  }
  paint = read;
  return true;
}

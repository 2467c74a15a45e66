#include "artwork/lengths.h"

#include <charconv>
#include <cmath>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

}  // namespace

bool ReadSvgNumber(std::string_view& text, double& value) {
  // from_chars takes no '+', which SVG allows.
  // Nor does SVG take what from_chars reads besides numbers (inf, nan).
  std::string_view rest = text;
  const bool bPlus = !rest.empty() && rest.front() == '+';
  if (bPlus) rest.remove_prefix(1);
  if (bPlus && !rest.empty() && rest.front() == '-') return false;
  const std::size_t first = !rest.empty() && rest.front() == '-' ? 1 : 0;
  if (rest.size() <= first || !((rest[first] >= '0' && rest[first] <= '9') || rest[first] == '.')) return false;
  const std::from_chars_result end = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (end.ec != std::errc() || !std::isfinite(value)) return false;
  text.remove_prefix(std::size_t(end.ptr - text.data()));
  return true;
}

bool ReadSvgLength(std::string_view text, double& number, std::string_view& unit) {
  SkipBlanks(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!ReadSvgNumber(text, number)) return false;
  for (std::string_view known : {"", "px", "pt", "pc", "mm", "cm", "in", "em", "ex", "%"})
    if (text == known) {
      unit = known;
      return true;
    }
  return false;
}

bool ReadSvgNumbers(std::string_view text, std::vector<double>& numbers) {
  numbers.clear();
  SkipBlanks(text);
  while (!text.empty()) {
    double value = 0;
    if (!ReadSvgNumber(text, value)) return false;
    numbers.push_back(value);
    SkipBlanks(text);
    if (!text.empty() && text.front() == ',') {
      text.remove_prefix(1);
      SkipBlanks(text);
      if (text.empty()) return false;
    }
  }
  return true;
}

bool ReadViewBox(std::string_view text, double box[4]) {
  std::vector<double> numbers;
  if (!ReadSvgNumbers(text, numbers) || numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0)) return false;
  for (int i = 0; i < 4; ++i) box[i] = numbers[std::size_t(i)];
  return true;
}

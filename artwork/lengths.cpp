/*
 * Reads numbers, lengths, number lists and view boxes from SVG text. ReadSvgNumber is the base: it
 * takes a number off the front of a view, and ReadSvgLength compares what is left with the known
 * units while ReadSvgNumbers keeps calling it until the text is used up. ReadViewBox checks such a
 * list.
 */
#include "artwork/lengths.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "artwork/value_text.h"

#ifndef __EMSCRIPTEN__
#include <charconv>
#endif

namespace {

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsValueBlank(text.front())) text.remove_prefix(1);
}

}  // namespace

// Text and its start move only on success. At least one digit is needed on either side of the
// point: ".5" and "5." are numbers, "." is not.
bool ReadSvgNumber(std::string_view& text, double& value) {
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; digit(i); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0) return false;
  // An exponent only where digits follow its 'e': "2em" is 2 and a unit.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead while i still stands on the 'e', which is left as part of the unit if no digit
    // is found.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  // Read in the "C" locale, whatever the program's, as SVG writes it: with
  // from_chars, or in the WebAssembly module, whose C++ library reads no
  // doubles with it, with strtod in the module's one locale, "C".
  const std::string number(text.substr(0, i));
#ifdef __EMSCRIPTEN__
  char* end = nullptr;
  value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return false;
#else
  const std::from_chars_result end = std::from_chars(number.data(), number.data() + number.size(), value);
  if (end.ec != std::errc() || end.ptr != number.data() + number.size() || !std::isfinite(value)) return false;
#endif
  text.remove_prefix(i);
  return true;
}

bool ReadSvgLength(std::string_view text, double& number, std::string_view& unit) {
  text = Trimmed(text);
  if (!ReadSvgNumber(text, number)) return false;
  // The match is exact, so "10 px" and "10PX" fail; unit views the literal here, not the caller's
  // text.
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
    // A separator is optional where the next number is unmistakable: "1-2" reads as 1 and -2.
    if (!ReadSvgNumber(text, value)) return false;
    numbers.push_back(value);
    SkipBlanks(text);
    if (!text.empty() && text.front() == ',') {
      text.remove_prefix(1);
      SkipBlanks(text);
      // A trailing comma is an error, and so are two in a row, since no number starts with one.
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

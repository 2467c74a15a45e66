#ifndef PATHTEST_BASE_SHORTEST_NUMBER_H
#define PATHTEST_BASE_SHORTEST_NUMBER_H

// A double in the fewest characters that read back to it, as std::to_chars
// writes it with no format given: fixed or scientific notation, whichever is
// shorter (fixed on a tie), in the "C" locale. The WebAssembly module's C++
// library writes no doubles with to_chars, so there it is made from printf's
// digits, character for character the same.

#include <string>

#ifndef __EMSCRIPTEN__
#include <charconv>

inline std::string ShortestNumber(double value) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}
#else
#include <cmath>
#include <cstdio>
#include <cstdlib>

inline std::string ShortestNumber(double value) {
  char text[40];
  if (!std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  // The fewest significant digits that read back, and their exponent.
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  const std::string scientific = text;
  std::string mantissa;
  std::size_t at = value < 0 ? 1 : 0;
  for (; scientific[at] != 'e'; ++at)
    if (scientific[at] != '.') mantissa += scientific[at];
  const int exponent = std::atoi(scientific.c_str() + at + 1);
  const std::string sign = value < 0 ? "-" : "";
  std::string fixed;
  if (exponent >= 0) {
    std::string whole = mantissa.substr(0, std::min<std::size_t>(mantissa.size(), std::size_t(exponent) + 1));
    whole.append(std::size_t(exponent) + 1 - whole.size(), '0');
    fixed = whole + (mantissa.size() > std::size_t(exponent) + 1 ? "." + mantissa.substr(std::size_t(exponent) + 1) : "");
  } else {
    fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + mantissa;
  }
  fixed = sign + fixed;
  return fixed.size() <= scientific.size() ? fixed : scientific;
}
#endif

#endif

#include "hosts/background.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace {

// A whole text as a finite number, read the same in every locale.
bool Number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
#ifdef __EMSCRIPTEN__
  // The module's C++ library reads no doubles with from_chars; its C
  // library has the C locale alone, and what strtod takes beyond
  // from_chars (blanks and a plus sign before, hexadecimal) is refused.
  if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) ||
      text.find_first_of("xX") != std::string::npos)
    return false;
  char* stop = nullptr;
  value = std::strtod(text.c_str(), &stop);
  return stop == end && std::isfinite(value);
#else
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && std::isfinite(value);
#endif
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadBackground(const std::string& text, CBackground& background) {
  background = CBackground();
  if (text == "none") {
    background.bPaint = false;
    return true;
  }
  if (text == "white") return true;
  if (text == "black") {
    background.red = background.green = background.blue = 0;
    return true;
  }
  double* channels[3] = {&background.red, &background.green, &background.blue};
  if (text.size() == 4 && text[0] == '#') {
    for (int i = 0; i < 3; ++i) {
      const int digit = HexDigit(text[size_t(1 + i)]);
      if (digit < 0) return false;
      *channels[i] = digit * 17 / 255.0;
    }
    return true;
  }
  if (text.size() == 7 && text[0] == '#') {
    for (int i = 0; i < 3; ++i) {
      const int hi = HexDigit(text[size_t(1 + 2 * i)]), lo = HexDigit(text[size_t(2 + 2 * i)]);
      if (hi < 0 || lo < 0) return false;
      *channels[i] = (hi * 16 + lo) / 255.0;
    }
    return true;
  }
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find(',', start) : text.size();
    if (end == std::string::npos || !Number(text.substr(start, end - start), *channels[i]) ||
        *channels[i] < 0 || *channels[i] > 1)
      return false;
    start = end + 1;
  }
  return true;
}

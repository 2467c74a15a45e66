#ifndef PATHTEST_BASE_DECIMAL_H
#define PATHTEST_BASE_DECIMAL_H

// A decimal number at the start of a text, read as std::from_chars reads a
// double (no blanks or plus sign before it, no hexadecimal), whatever the
// locale: where it ends, or nullptr when the text does not begin with one.

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

inline const char* ReadDecimal(std::string_view text, double& value) {
#ifdef __EMSCRIPTEN__
  // The module's C++ library reads no doubles with from_chars; its C
  // library has the C locale alone, and strtod, kept from what it takes
  // beyond from_chars, reads the same.
  const std::size_t sign = !text.empty() && text[0] == '-';
  if (text.size() <= sign || text[sign] == '+' || text[sign] == ' ' || text[sign] == '\t' || text[sign] == '\n' ||
      text[sign] == '\r' || text[sign] == '\f' || text[sign] == '\v')
    return nullptr;
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
    value = sign ? -0.0 : 0.0;
    return text.data() + sign + 1;
  }
  const std::string copy(text);
  char* stop = nullptr;
  value = std::strtod(copy.c_str(), &stop);
  return stop == copy.c_str() ? nullptr : text.data() + (stop - copy.c_str());
#else
  const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  return end.ec == std::errc() ? end.ptr : nullptr;
#endif
}

#endif

#ifndef PATHTEST_ARTWORK_VALUE_TEXT_H
#define PATHTEST_ARTWORK_VALUE_TEXT_H

// What the values of SVG's attributes and CSS's declarations share: the
// blanks around them (XML's white space, and CSS's form feed) and the letter
// case their keywords ignore, which is ASCII's alone; bytes past ASCII, as
// in a font's name, are kept as they are.

#include <string>
#include <string_view>

inline bool IsValueBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsValueBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsValueBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

#endif

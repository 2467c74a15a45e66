#ifndef PATHTEST_ARTWORK_LENGTHS_H
#define PATHTEST_ARTWORK_LENGTHS_H

// SVG's numbers and lengths as its attributes write them, read without the
// locale: a number with an optional exponent, a length a number and one of
// the units SVG knows (none, px, pt, pc, mm, cm, in, em, ex, %), a list of
// numbers separated by white space and at most one comma each.

#include <string_view>
#include <vector>

// The number at the start of text and what follows it; false when text does
// not start with one.
bool ReadSvgNumber(std::string_view& text, double& value);

// The whole text as a length (blanks around it allowed); false for anything
// else.
bool ReadSvgLength(std::string_view text, double& number, std::string_view& unit);

// The whole text as a list of numbers; false when anything else stands in it.
bool ReadSvgNumbers(std::string_view text, std::vector<double>& numbers);

// A viewBox: four numbers, the width and height positive; false otherwise,
// and SVG then draws as if there were none.
bool ReadViewBox(std::string_view text, double box[4]);

#endif

#ifndef PATHTEST_PICTURE_PAGE_LIMITS_H
#define PATHTEST_PICTURE_PAGE_LIMITS_H

// The largest page the tools draw. A PNG page is an image of one pixel per
// unit held whole in memory, so its area bounds the memory and the time of
// every picture before drawing starts.

#include <string>

constexpr double dMaxPageSide = 4000;
constexpr double dMaxPageArea = 4e6;

inline bool PageWithinLimits(double width, double height) {
  return width <= dMaxPageSide && height <= dMaxPageSide && width * height <= dMaxPageArea;
}

// The limits in words, for a refusal.
inline std::string PageLimitText() {
  return "at most " + std::to_string(int(dMaxPageSide)) + " on a side and " + std::to_string(int(dMaxPageArea)) +
         " in area";
}

#endif

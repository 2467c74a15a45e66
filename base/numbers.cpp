#include "base/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr double dInfinity = std::numeric_limits<double>::infinity();

// The largest count of millionths GetDoubleToLong hands out: one less than
// the largest 32-bit long.
constexpr double dMaxMillionths = 2147483646.0;

// Room for the "%f" text of every double: -DBL_MAX takes 317 characters.
constexpr int nNumberText = 320;

}  // namespace

double StrToD(char** cursor) {
  char* end = *cursor;
  const double value = std::strtod(*cursor, &end);
  if (end == *cursor) return dInfinity;
  *cursor = end;
  return value;
}

bool IsValid(double value) {
  return std::fabs(value) != dInfinity;
}

bool GetDouble(const char*& cursor, double& value) {
  char* end = nullptr;
  const double number = std::strtod(cursor, &end);
  const bool converted = end != cursor;
  cursor = end;
  if (!converted || std::isgraph(static_cast<unsigned char>(*end))) return false;
  value = number;
  return true;
}

bool GetDoubleToLong(const char*& cursor, long& value) {
  double number = 0;
  if (!GetDouble(cursor, number)) return false;
  const double millionths = std::trunc(number * 1000000.0);
  // Written so that NaN fails too.
  if (!(std::fabs(millionths) <= dMaxMillionths)) return false;
  value = static_cast<long>(millionths);
  return true;
}

char* dtostr(double value) {
  static char buffer[nNumberText];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

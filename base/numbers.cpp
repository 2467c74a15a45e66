#include "base/numbers.h"

#include <ctype.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/c_locale.h"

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
  const double value = strtod_l(*cursor, &end, CLocale());
  if (end == *cursor) return dInfinity;
  *cursor = end;
  return value;
}

bool IsValid(double value) {
  return std::fabs(value) != dInfinity;
}

bool IsUsable(double value) { return IsValid(value) && !std::isnan(value); }

bool GetDouble(const char*& cursor, double& value) {
  char* end = nullptr;
  const double number = strtod_l(cursor, &end, CLocale());
  const bool converted = end != cursor;
  cursor = end;
  if (!converted || isgraph_l(static_cast<unsigned char>(*end), CLocale())) return false;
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
  static thread_local char buffer[nNumberText];
  // Only this thread's locale changes, and only for the one call.
  const locale_t previous = uselocale(CLocale());
  std::snprintf(buffer, sizeof buffer, "%f", value);
  uselocale(previous);
  return buffer;
}

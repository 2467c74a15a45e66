/*
 * Turns doubles and whole host calls into text, with FormatCall building its argument list from
 * FormatNumber's output.
 */
#include "hosts/call_format.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdio>

#include "base/c_locale.h"

std::string FormatNumber(double value) {
  char text[40];
  // Only this thread's locale changes, and only while the number is printed.
  const locale_t previous = uselocale(CLocale());
  // Seventeen significant digits identify every double, so the loop has an exact text by then at
  // the latest: 0.1 stops at 6 digits, 1.0 / 3 at 16. NaN equals nothing, itself included, and
  // leaves at once.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (strtod_l(text, nullptr, CLocale()) == value || value != value) break;
  }
  uselocale(previous);
  return text;
}

std::string FormatShortNumber(double value) {
  char text[40];
  const locale_t previous = uselocale(CLocale());
  std::snprintf(text, sizeof text, "%g", value);
  uselocale(previous);
  return text;
}

std::string FormatCall(const std::string& name, const std::vector<double>& args) {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += FormatNumber(args[i]);
  }
  return text + ")";
}

#include "hosts/call_format.h"

#include <cstdio>
#include <cstdlib>

std::string FormatNumber(double value) {
  char text[40];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value || value != value) break;
  }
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

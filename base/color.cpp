#include "base/color.h"

namespace {

// A CMYK result below 0 has no RGB meaning; above 1 is left to the host.
double NotBelowZero(double value) {
  return value < 0 ? 0 : value;
}

}  // namespace

CColor& CColor::operator=(const CColor& other) {
  if (&other != this) {
    red = other.red;
    green = other.green;
    blue = other.blue;
  }
  return *this;
}

void CColor::SetRGB(double r, double g, double b) {
  red = r;
  green = g;
  blue = b;
}

void CColor::GetCMYK(double& cyan, double& magenta, double& yellow, double& black) const {
  cyan = 1 - red;
  magenta = 1 - green;
  yellow = 1 - blue;
  black = 0;
}

void CColor::SetCMYK(double cyan, double magenta, double yellow, double black) {
  red = NotBelowZero(1 - (cyan + black));
  green = NotBelowZero(1 - (magenta + black));
  blue = NotBelowZero(1 - (yellow + black));
}

#ifndef PATHTEST_BASE_COLOR_H
#define PATHTEST_BASE_COLOR_H

// A colour as the host's SetRGBColor takes it: 0 for none, 1 for full,
// neither checked nor clamped.
class CColor {
public:
  CColor(double v = 0) : red(v), green(v), blue(v) {}
  CColor(const CColor& other) : red(other.red), green(other.green), blue(other.blue) {}
  CColor& operator=(const CColor& other);

  void SetRGB(double r, double g, double b);
  void GetCMYK(double& cyan, double& magenta, double& yellow, double& black) const;
  // Components that come out below 0 become 0; there is no upper limit.
  void SetCMYK(double cyan, double magenta, double yellow, double black);

  double red;
  double green;
  double blue;
};

#endif

#ifndef PATHTEST_EFFECTS_EFFECT_H
#define PATHTEST_EFFECTS_EFFECT_H

// An envelope effect maps a point of the source path to where it lands in a
// box of the effect's size hanging from the base rectangle's top-left corner.

#include "base/realrect.h"

class CEffect {
public:
  CEffect();
  virtual ~CEffect();
  // Reads the effect's own parameters from the parameter token.
  virtual bool ReadFrom(char* token);
  virtual double GetX(double x, double y);
  virtual double GetY(double x, double y);

  double Width() const { return m_dWidth; }
  double Height() const { return m_dHeight; }
  void SetSize(double width, double height);
  void SetBaseRect(const CRealRect& rect);

  CRealRect m_rcBase;
  double m_dWidth;
  double m_dHeight;

protected:
  // The point's column, 0 at the base rectangle's left edge and 1 at its
  // right edge, and its height in the column, 0 at the bottom and 1 at the
  // top. A base rectangle without width puts every column at the left edge;
  // one without height puts every point at the top, where the path hangs.
  double ColumnOf(double x) const;
  double HeightOf(double y) const;
  // The horizontal stretch to the box width shared by most effects.
  double StretchX(double x) const;
};

// The identity effect, for every name the factory does not know.
class CDefaultEffect : public CEffect {
public:
  CDefaultEffect();
  ~CDefaultEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;
};

#endif

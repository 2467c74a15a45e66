#ifndef PATHTEST_BASE_REALRECT_H
#define PATHTEST_BASE_REALRECT_H

// Rectangles and points of doubles in the host's user space, where y grows
// upward: a proper rectangle has left <= right and bottom <= top.

#include <limits>

class CRealRect {
public:
  constexpr CRealRect(double l, double t, double r, double b)
      : left(l), top(t), right(r), bottom(b) {}

  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  void Move(double dx, double dy);
  // Union; a NaN edge on either side gives way to the other one.
  CRealRect& operator|=(const CRealRect& other);

  double left;
  double top;
  double right;
  double bottom;
};

// Where every bounds accumulation starts: growing it by one point gives that
// point's degenerate rectangle.
inline constexpr CRealRect rcEmpty(std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::infinity());

// Grows rect to take in (x, y). Each edge keeps its own value only when the
// strict comparison holds, so a NaN on either side gives way to the other
// value. Inline: the distortion's bounds pass runs it for every counted
// element.
inline void CheckMinMax(CRealRect& rect, double x, double y) {
  rect.left = rect.left < x ? rect.left : x;
  rect.right = rect.right > x ? rect.right : x;
  rect.top = rect.top > y ? rect.top : y;
  rect.bottom = rect.bottom < y ? rect.bottom : y;
}

// Every edge, and the width and height between them, is a finite number.
bool IsFinite(const CRealRect& rect);

class CRealPoint {
public:
  CRealPoint(double px, double py) : x(px), y(py) {}
  virtual ~CRealPoint();

  bool IsInRect(const CRealRect& rect) const;
  CRealPoint& OffsetBy(double dx, double dy);
  CRealPoint& Move(double px, double py);
  bool operator==(const CRealPoint& other) const;
  bool operator!=(const CRealPoint& other) const;

  double x;
  double y;
};

#endif

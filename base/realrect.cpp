#include "base/realrect.h"

#include <cmath>

// Every minimum and maximum here keeps the rectangle's own edge only when the
// strict comparison holds, so a NaN on either side gives way to the other
// value.

void CRealRect::Move(double dx, double dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

CRealRect& CRealRect::operator|=(const CRealRect& other) {
  left = left < other.left ? left : other.left;
  top = top > other.top ? top : other.top;
  right = right > other.right ? right : other.right;
  bottom = bottom < other.bottom ? bottom : other.bottom;
  return *this;
}

CRealPoint::~CRealPoint() {}

bool CRealPoint::IsInRect(const CRealRect& rect) const {
  return rect.left <= x && x <= rect.right && y <= rect.top && rect.bottom <= y;
}

CRealPoint& CRealPoint::OffsetBy(double dx, double dy) {
  x += dx;
  y += dy;
  return *this;
}

CRealPoint& CRealPoint::Move(double px, double py) {
  x = px;
  y = py;
  return *this;
}

bool CRealPoint::operator==(const CRealPoint& other) const {
  return x == other.x && y == other.y;
}

bool CRealPoint::operator!=(const CRealPoint& other) const {
  return !(*this == other);
}

bool IsFinite(const CRealRect& rect) {
  return std::isfinite(rect.Width()) && std::isfinite(rect.Height());
}

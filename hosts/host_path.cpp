/*
 * Appends path elements and keeps the current point and subpath start in step with them.
 */
#include "hosts/host_path.h"

#include "hosts/host_record.h"
#include "render/pathreader.h"

namespace {

void Append(CHostPath& state, char cmd, double x, double y) {
  state.path.push_back(MakeElement(cmd, x, y));
  state.x = x;
  state.y = y;
}

}  // namespace

void CHostPath::MoveTo(double px, double py) {
  Append(*this, 'm', px, py);
  hasStart = true;
  startX = px;
  startY = py;
}

void CHostPath::LineTo(double px, double py) { Append(*this, 'l', px, py); }

void CHostPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  // The control points bypass Append, so only the curve's end moves the current point.
  path.push_back(MakeElement('1', x1, y1));
  path.push_back(MakeElement('2', x2, y2));
  Append(*this, 'c', x3, y3);
}

void CHostPath::ClosePath() {
  // After MoveTo(10, 20) and LineTo(50, 20) the close goes to (10, 20); hasStart stays set for
  // what follows.
  if (hasStart)
    Append(*this, 'h', startX, startY);
  else
    Append(*this, 'h', x, y);
}

void CHostPath::Clear() {
  path.clear();
  hasStart = false;
}

void CHostPath::SetElements(const std::vector<HOSTPATH>& elements) {
  path = elements;
  hasStart = false;
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& segment) {
    // A later move overwrites an earlier one, so the last subpath's start remains.
    if (segment.kind == EPathSegment::Move) {
      hasStart = true;
      startX = segment.to.x;
      startY = segment.to.y;
    }
    return true;
  });
}

#ifndef PATHTEST_HOSTS_HOST_PATH_H
#define PATHTEST_HOSTS_HOST_PATH_H

// The current path as every host here keeps it: its elements in the letters
// GetPath hands out, the current point, and where the open subpath began, for
// a close to return to. A plain record, so that GSave copies it whole.

#include <cstring>
#include <vector>

#include "pathtest/host.h"

struct CHostPath {
  std::vector<HOSTPATH> path;
  double x = 0, y = 0;  // the current point
  // Where the open subpath began; none before the path's first move.
  bool hasStart = false;
  double startX = 0, startY = 0;

  // Each appends its elements (a curve its two control points and its end)
  // and leaves the current point at its end.
  void MoveTo(double px, double py);
  void LineTo(double px, double py);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // The close element carries the start of its subpath, where the current
  // point returns; before any move, the point where the pen is.
  void ClosePath();
  // No elements and no subpath; the current point stays where the last
  // element left it.
  void Clear();
  // The given elements as the path, with the start of their open subpath as
  // the path reader finds it; the current point is left to the caller.
  void SetElements(const std::vector<HOSTPATH>& elements);
};

// The operations on the current path, its line width and its colour, alike
// in every host that keeps its path as elements: TOperations::State() is
// the graphics state, a CHostPath with lineWidth, red, green and blue. A
// host's operations derive from it and add the rest.
template <class TOperations>
struct CPathOperations {
  static int CurrentPoint(double* x, double* y) {
    *x = TOperations::State().x;
    *y = TOperations::State().y;
    return 0;
  }
  static int MoveTo(double x, double y) {
    TOperations::State().MoveTo(x, y);
    return 0;
  }
  static int LineTo(double x, double y) {
    TOperations::State().LineTo(x, y);
    return 0;
  }
  static int CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    TOperations::State().CurveTo(x1, y1, x2, y2, x3, y3);
    return 0;
  }
  static int ClosePath() {
    TOperations::State().ClosePath();
    return 0;
  }
  static int NewPath() {
    TOperations::State().Clear();
    return 0;
  }
  static int SetLineWidth(double width) {
    TOperations::State().lineWidth = width;
    return 0;
  }
  static int SetRGBColor(double red, double green, double blue) {
    TOperations::State().red = red;
    TOperations::State().green = green;
    TOperations::State().blue = blue;
    return 0;
  }
  static int PathLength(int* count) {
    *count = int(TOperations::State().path.size());
    return 0;
  }
  static int GetPath(HOSTPATH* elements) {
    const std::vector<HOSTPATH>& path = TOperations::State().path;
    if (!path.empty()) std::memcpy(elements, path.data(), path.size() * sizeof(HOSTPATH));
    return 0;
  }
};

#endif

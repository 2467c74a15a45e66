#ifndef PATHTEST_HOSTS_HOST_PATH_H
#define PATHTEST_HOSTS_HOST_PATH_H

// The current path as every host here keeps it: its elements in the letters
// GetPath hands out, the current point, and where the open subpath began, for
// a close to return to. A plain record, so that GSave copies it whole.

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

#endif

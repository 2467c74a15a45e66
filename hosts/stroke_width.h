#ifndef PATHTEST_HOSTS_STROKE_WIDTH_H
#define PATHTEST_HOSTS_STROKE_WIDTH_H

// How wide a host draws an outline: at most dStrokeDiagonals diagonals of
// what the clip lets through of the page, which covers the same as any
// wider one; the command may ask for 1e12, which no stroker draws in time.

constexpr double dStrokeDiagonals = 4;

#endif

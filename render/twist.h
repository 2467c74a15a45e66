#ifndef PATHTEST_RENDER_TWIST_H
#define PATHTEST_RENDER_TWIST_H

// Replaces the host's current path by a copy fitted with its top-left corner
// to the current point and bent through an effect.

#include "base/realrect.h"
#include "pathtest/host.h"

class CEffect;

// The command letters whose points count for the bounds.
extern const char* szCmd;
// The current point of the distortion running on this thread, stored after
// the host has handed over its path. Runs may overlap on different threads,
// and a host may run the command again inside one of its own calls: each run
// stores its point right before it measures, so nothing that ran in between
// changes what it reads.
extern thread_local double dXcur;
extern thread_local double dYcur;

// Bounds of the counted points of the first count elements; a move to exactly
// (dXcur, dYcur) does not count.
CRealRect GetRect(const HOSTPATH* elements, int count);
// Replaces the host's current path by the bent one. False when a point
// overflowed: the host's current point, the path's bounds and the element
// were finite, the mapped point is not. The path then ends before the
// segment that would carry it, and the caller paints nothing.
bool TwistPath(HOST* pHOST, CEffect& effect);

#endif

#ifndef PATHTEST_RENDER_TWIST_H
#define PATHTEST_RENDER_TWIST_H

// Replaces the host's current path by a copy fitted with its top-left corner
// to the current point and bent through an effect.

#include "base/realrect.h"
#include "plugin/host.h"

class CEffect;

// The command letters whose points count for the bounds.
extern const char* szCmd;
// The host's current point as captured by the latest distortion.
extern double dXcur;
extern double dYcur;

// Bounds of the counted points of the first count elements; a move to exactly
// (dXcur, dYcur) does not count.
CRealRect GetRect(const HOSTPATH* elements, int count);
void TwistPath(HOST* pHOST, CEffect& effect);

#endif

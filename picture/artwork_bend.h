#ifndef PATHTEST_PICTURE_ARTWORK_BEND_H
#define PATHTEST_PICTURE_ARTWORK_BEND_H

// Artwork bent in one run of the command and drawn as a picture, for the
// preview's --svg-in and the studio alike: the shapes as one host path,
// the box as given, kept to the artwork's proportions or its own bounds,
// and each shape in its own paint when the string has no fill colours.

#include <string>
#include <vector>

#include "pathtest/host.h"
#include "artwork/artwork.h"
#include "hosts/background.h"
#include "hosts/run_deadline.h"
#include "picture/defaults.h"
#include "picture/page.h"
#include "picture/refusal.h"

struct CArtworkSettings {
  std::string parameters;
  double subdivide = 0;      // 0: the shapes as they are
  bool bKeepAspect = false;  // the box's height from the artwork's proportions
  bool bInPlace = false;     // the box is the artwork's bounds; SVG in its own user space
  bool bPage = false;        // false: the box with dPageMargin around it
  double pageWidth = dDefaultPageWidth, pageHeight = dDefaultPageHeight;
  bool bAt = false;          // false: dPageMargin in from the page's top-left corner
  double atX = 0, atY = 0;
  CBackground background;
  EFormat format = EFormat::png;
  double scale = 1;          // PNG pixels per unit
  bool bTrace = false;
  // When set, the run paints nothing once it has passed, and the picture
  // says it was abandoned.
  const CRunDeadline* pDeadline = nullptr;
};

struct CArtworkPicture {
  // Set when the settings were refused before the run (too large, an
  // artwork that cannot be bent in place, a picture cairo could not make),
  // with the reason.
  ERefusal refusal = ERefusal::none;
  std::string sReason;
  std::string sParameters;  // the string as the command ran it
  int nResult = 0;          // the command's result
  bool bAbandoned = false;  // the deadline passed or the run was cancelled
  std::string sBytes;       // the picture, when the result is 0
  std::vector<std::string> warnings, problems, trace;
};

CArtworkPicture BendArtwork(const CArtwork& artwork, const CArtworkSettings& settings, PLUGINENTRY entry);

#endif

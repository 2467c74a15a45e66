#ifndef PATHTEST_TOOLS_ARTWORK_RUN_H
#define PATHTEST_TOOLS_ARTWORK_RUN_H

// Artwork bent in one run of the command and drawn as a picture, for the
// preview's --svg-in and the studio alike: the shapes as one host path,
// the box as given, kept to the artwork's proportions or its own bounds,
// and each shape in its own paint when the string has no fill colours.

#include <string>
#include <vector>

#include "plugin/host.h"
#include "tools/artwork.h"
#include "tools/options.h"
#include "tools/page.h"
#include "tools/run_deadline.h"

struct CArtworkSettings {
  std::string parameters;
  double subdivide = 0;      // 0: the shapes as they are
  bool bKeepAspect = false;  // the box's height from the artwork's proportions
  bool bInPlace = false;     // the box is the artwork's bounds; SVG in its own user space
  bool bPage = false;        // false: the box with dPageMargin around it
  double pageWidth = 400, pageHeight = 240;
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
  // Non-zero when the settings were refused before the run: the preview's
  // exit status for it (bad usage, an artwork that cannot be bent in place,
  // a picture cairo could not make), with the reason.
  int nRefusal = 0;
  std::string sReason;
  std::string sParameters;  // the string as the command ran it
  int nResult = 0;          // the command's result
  bool bAbandoned = false;  // the deadline passed or the run was cancelled
  std::string sBytes;       // the picture, when the result is 0
  std::vector<std::string> warnings, problems, trace;
};

CArtworkPicture BendArtwork(const CArtwork& artwork, const CArtworkSettings& settings, PLUGINENTRY entry);

#endif

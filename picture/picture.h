#ifndef PATHTEST_PICTURE_PICTURE_H
#define PATHTEST_PICTURE_PICTURE_H

// A picture as every tool asks for one, and what comes of it.

#include <optional>
#include <string>
#include <vector>

#include "hosts/background.h"
#include "hosts/run_deadline.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "pathtest/host.h"
#include "picture/defaults.h"
#include "picture/formats.h"
#include "picture/refusal.h"

struct CPictureJob {
  // What is drawn: the text's outlines, or with bArtwork the shapes of the
  // SVG document sSvg, named sSvgName (if it has a name) in what is said
  // of it; with bGallery every effect on the text, each in a labelled cell
  // of a page sized to the cells, where the string, the page and the
  // current point are the gallery's own.
  std::string sText = szDefaultText;
  std::string sFont = szDefaultFont;
  ETextAlign align = ETextAlign::left;
  bool bMergeOutlines = false;  // the union of the text's contours, not each on its own
  bool bArtwork = false;
  bool bGallery = false;
  std::string sSvg, sSvgName;
  bool bKeepAspect = false;  // artwork: the box's height from its proportions
  bool bInPlace = false;     // artwork: the box is its bounds, the SVG in its own user space

  std::string sParameters;
  // The page as given, or else fitted to the drawing; the current point at
  // (dAtX, dAtY), or else dPageMargin in from the page's top-left corner.
  bool bPage = false;
  double dPageWidth = dDefaultPageWidth, dPageHeight = dDefaultPageHeight;
  bool bAt = false;
  double dAtX = 0, dAtY = 0;
  EFormat format = EFormat::png;
  double dScale = 1;  // device pixels a unit, where the format takes a scale
  CBackground background;
  CSubdivision subdivision{ESubdivision::adaptive, dDefaultFlatness};
  // Refused past this many pieces of the split outlines; 0: no bound but
  // the most pieces each segment is split into.
  double dMaxPieces = 0;
  bool bTrace = false;
  // How this tool's user fits the page to the drawing ("leave out --page"),
  // told where a drawing is cut at a page given; empty: not told.
  std::string sFitHint;
  // What this tool's user calls the scale, told where a page is refused at
  // a scale larger than 1.
  std::string sScaleName = "scale";
  // Past it, or once its flag is set, the picture is abandoned.
  std::optional<CRunDeadline> deadline;
};

// One run of the command: its string as it ran, and its result.
struct CCommandRun {
  std::string sParameters;
  int nResult = PATHTEST_RESULT_OK;
};

struct CPicture {
  // Set when the job was refused before the command ran, with the reason.
  ERefusal refusal = ERefusal::none;
  std::string sReason;
  std::string sParameters;  // the string as the command ran it
  int nResult = PATHTEST_RESULT_OK;  // of the gallery: its first cell's that failed
  std::vector<CCommandRun> cells;     // the gallery's runs, a cell each, in page order
  bool bAbandoned = false;  // the deadline passed or the job was cancelled
  std::string sBytes;       // the picture, when the command succeeded
  double dWidth = 0, dHeight = 0;  // the page, in units
  // What is to be said of the picture, in this order: the font, the string,
  // the outlines, what the run gave, the page; and what the host saw.
  std::vector<std::string> warnings, problems, trace;

  bool Made() const { return refusal == ERefusal::none && !bAbandoned && nResult == PATHTEST_RESULT_OK; }
};

#endif

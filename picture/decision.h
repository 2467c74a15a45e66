#ifndef PATHTEST_PICTURE_DECISION_H
#define PATHTEST_PICTURE_DECISION_H

// What a picture of text is, decided once for every tool whatever host runs
// the command and whatever draws the page: the page and the current point
// on it, the limits and the refusals, the warnings in their one order and
// wording, how far the drawing reaches past a page given, and the run's
// result. Nothing here draws: cairo draws the preview's and the server's
// pictures, a canvas the static studio's, each behind CPictureRuns.

#include <optional>
#include <string>
#include <vector>

#include "base/realrect.h"
#include "pathtest/host.h"
#include "picture/page_fit.h"
#include "picture/picture.h"

// The text laid out at the origin, with what its layout has to say.
struct CLaidOutText {
  std::vector<HOSTPATH> outlines;          // merged, where the job asks
  std::vector<std::string> fontWarnings;   // of the face: said before the string's
  std::vector<std::string> glyphWarnings;  // of characters without a glyph: said after it
  std::optional<std::string> noSize;       // the outlines cover no area (NoAreaWarning)
};

// What the run on the page showed of the drawing.
struct CDrawnRun {
  CRealRect painted = rcEmpty;  // in page units, as LiesOnPage reads it
  bool bNonFinite = false;      // a path to paint held coordinates that are not finite
  bool bOffPage = false;        // something was painted, and none of it shows on the page
  bool bClamped = false;        // an outline was drawn narrower than asked
};

// The runs of the command that a picture takes, as one tool's host makes
// them: each on the outlines given, already split as the job asks, with the
// job's string.
class CPictureRuns {
public:
  virtual ~CPictureRuns() = default;
  // What the run paints with the current point at the origin, the box of
  // the string added (picture/measured_run.h).
  virtual CMeasuredRun Extent(const std::vector<HOSTPATH>& outlines) = 0;
  // The run on the page, page.width by page.height at scale pixels a unit,
  // the current point at (page.x, page.y); it sets the picture's result,
  // trace and problems, and whether the run was abandoned.
  virtual CDrawnRun Draw(const std::vector<HOSTPATH>& outlines, const CPlacement& page, double scale,
                         CPicture& picture) = 0;
  // Ends the page drawn, its bytes (if it has any) in the picture; false
  // with the reason.
  virtual bool Finish(CPicture& picture, std::string& error) = 0;
};

// The picture of the text, as the job asks for it.
CPicture DecideTextPicture(const CPictureJob& job, const CLaidOutText& text, CPictureRuns& runs);

// What the run on the page showed of a picture of text, said in its order:
// paths that are not finite; then text with nothing to draw (no outlines,
// or outlines of no area, noSize) or else a drawing that misses the page or
// is cut at its edge (cut, when not empty); then an outline drawn narrower
// than asked.
void AddDrawnWarnings(const CDrawnRun& drawn, bool bNoOutlines, const std::optional<std::string>& noSize,
                      const std::string& cut, std::vector<std::string>& warnings);

CPicture RefusedPicture(ERefusal why, const std::string& reason);
CPicture AbandonedPicture();

// A warning when the text's outlines, though there are some, cover no area,
// as at a font size of 0 (in pixels with bAbsolute, else in points): the
// command then has nothing to bend or fill.
std::optional<std::string> NoAreaWarning(const std::vector<HOSTPATH>& outlines, double size, bool bAbsolute);

#endif

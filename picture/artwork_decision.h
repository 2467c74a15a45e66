#ifndef PATHTEST_PICTURE_ARTWORK_DECISION_H
#define PATHTEST_PICTURE_ARTWORK_DECISION_H

// What a picture of artwork is, decided once for every tool whatever host
// runs the command and whatever draws the page: the file read, the box as
// given, kept to the artwork's proportions or its own bounds, the page, the
// limits and refusals, the warnings, and each shape in its own paint when
// the string has no fill colours, written as SVG here or painted by the
// tool's CArtworkRuns.

#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/paint.h"
#include "pathtest/host.h"
#include "picture/page_fit.h"
#include "picture/picture.h"

// What the run on the page left of the artwork.
struct CBentArtwork {
  std::vector<HOSTPATH> path;  // the bent path, as the command built it inside its save
  bool bNonFinite = false;     // a path to paint held coordinates that are not finite
};

// The run of the command that a picture of artwork takes, and the painting
// of its shapes, as one tool's host makes them.
class CArtworkRuns {
public:
  virtual ~CArtworkRuns() = default;
  // The run on the artwork's path with the string given and the current
  // point at the origin, drawing nothing: the path it leaves and its
  // result; false when it was abandoned. The page is measured from the path
  // alone, so that every host's page is the same.
  virtual bool BendAtOrigin(const std::vector<HOSTPATH>& path, const std::string& parameters, CBentArtwork& bent,
                            int& result) = 0;
  // The run on the artwork's path, already split as the job asks (with
  // bOwnPaint the path that carries the whole artwork, RidingPath), with
  // the string given, on the page at scale pixels a unit, the current point
  // at (page.x, page.y); with bOwnPaint what the command paints is kept
  // apart, not the picture's. It sets the picture's result, trace and
  // problems, and whether the run was abandoned.
  virtual CBentArtwork Draw(const std::vector<HOSTPATH>& path, const std::string& parameters, const CPlacement& page,
                            double scale, bool bOwnPaint, CPicture& picture) = 0;
  // With bOwnPaint, in a format other than SVG: the artwork as the bend
  // left it (BentArtwork), each shape on its own path in the host's user
  // space, painted in its groups, and the outline over them (what the
  // command painted of the path that carried the artwork is not the
  // picture's); false when the painting was abandoned.
  virtual bool PaintShapes(const CArtwork& bent, const COutline& outline, CPicture& picture) = 0;
  // Ends the page drawn, its bytes (if it has any) in the picture; false
  // with the reason.
  virtual bool Finish(CPicture& picture, std::string& error) = 0;
  // The artwork's texts turned into shapes where the tool has fonts to lay
  // them out with; false past the deadline (error empty) or with the
  // reason. Without fonts, as here, they are left out and named.
  virtual bool LayOutText(CArtwork& artwork, const CRunDeadline* deadline, std::string& error);
};

// The artwork's shapes bent as the job asks, in one run of the command; the
// warnings are the run's own.
CPicture DecideArtworkPicture(const CArtwork& artwork, const CPictureJob& job, CArtworkRuns& runs);

// The job's SVG document read and bent, the warnings of reading it (named
// after the file, where it has a name) before the run's.
CPicture DecideArtwork(const CPictureJob& job, CArtworkRuns& runs);

#endif

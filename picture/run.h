#ifndef PATHTEST_PICTURE_RUN_H
#define PATHTEST_PICTURE_RUN_H

// One run of the command as a host program makes it.

#include <optional>
#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/subdivide.h"
#include "plugin/exports.h"

// Sets the host's current path to the outlines followed by a move to
// (x, y), which makes (x, y) the current point, pushes the parameter string
// as the one operand and runs the command; returns its result.
int RunOnOutlines(CCairoHost& host, PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double x, double y,
                  const std::string& parameters);

// The outlines split as a job asks before the command bends them with the
// parameter string, and what is to be said of it: a refusal where the split
// makes more than maxPieces pieces (0: no bound; a uniform split is told
// from a bound on its pieces, before it is made), a warning where a segment
// needed more pieces than one may have. `what` names the outlines in the
// refusal ("this text"), and `limit` what the bound is, if anything (", the
// most the reader takes").
struct CSplitOutlines {
  std::vector<HOSTPATH> path;
  std::optional<std::string> refusal, warning;
};
CSplitOutlines SplitOutlines(const std::vector<HOSTPATH>& outlines, const CSubdivision& how,
                             const std::string& parameters, double maxPieces, const std::string& what,
                             const std::string& limit = "");

#endif

#ifndef PATHTEST_PICTURE_SPLIT_OUTLINES_H
#define PATHTEST_PICTURE_SPLIT_OUTLINES_H

// The outlines of a picture split as its job asks, once, before every run
// of the command on them.

#include <optional>
#include <string>
#include <vector>

#include "hosts/subdivide.h"
#include "pathtest/host.h"

// The outlines split as `how` says before the command bends them with the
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

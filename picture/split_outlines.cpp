/*
 * Splits outlines into smaller pieces through SplitPath and puts into words why a split is refused
 * or where it falls short. The result holds either a refusal and no path, or the path with a
 * warning if some segment hit its cap.
 */
#include "picture/split_outlines.h"

#include "hosts/call_format.h"

namespace {

// As the warnings print numbers.
std::string Number(double value) { return FormatShortNumber(value); }

}  // namespace

CSplitOutlines SplitOutlines(const std::vector<HOSTPATH>& outlines, const CSubdivision& how,
                             const std::string& parameters, double maxPieces, const std::string& what,
                             const std::string& limit) {
  CSplitOutlines out;
  const std::string most = " makes more than " + FormatNumber(maxPieces) + " pieces" + limit + "; ";
  // Checked before any splitting. A maxPieces of 0 sets no bound, and exactly maxPieces is still
  // allowed.
  if (how.mode == ESubdivision::uniform && maxPieces > 0 && SubdividedPiecesAtMost(outlines, how.dValue) > maxPieces) {
    out.refusal =
        "subdividing " + what + " into pieces " + FormatNumber(how.dValue) + " long" + most + "choose a longer length";
    return out;
  }
  // The bound goes along for the adaptive mode alone; the uniform one has been checked above.
  CSplitPath split = SplitPath(outlines, how, parameters, how.mode == ESubdivision::adaptive ? maxPieces : 0);
  if (split.bTooMany) {
    out.refusal =
        "following the bend of " + what + " within " + FormatNumber(how.dValue) + most + "choose a larger flatness";
    return out;
  }
  const std::string capped = "a segment needed more than " + std::to_string(nMaxPiecesPerSegment) +
                             " pieces, the most one is split into, so some pieces ";
  // Told as a length in uniform mode and as a distance from the bend otherwise.
  if (split.dCapped > 0)
    out.warning = how.mode == ESubdivision::uniform
                      ? "subdividing: " + capped + "are up to " + Number(split.dCapped) + " long"
                      : "following the bend: " + capped + "stray up to " + Number(split.dCapped) + " from it";
  out.path = std::move(split.path);
  return out;
}

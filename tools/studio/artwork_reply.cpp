/*
 * Answers a request to bend an SVG: reads the artwork, copies the request's settings, runs the
 * command through BendArtwork() and makes an HTTP reply of the outcome. The ways the run can fail
 * are tested in turn, and the first that applies decides the reply; only a run that passes them
 * all gives the picture, with the warnings gathered on the way.
 */
#include "tools/studio/artwork_reply.h"

#include <nlohmann/json.hpp>

#include "plugin/command.h"
#include "tools/artwork.h"
#include "tools/artwork_run.h"
#include "tools/exit_codes.h"
#include "tools/messages.h"

CReply ArtworkReply(const CRenderRequest& request, PLUGINENTRY entry, const CRenderBudget& budget) {
  CArtworkSettings settings;
  settings.bDeadline = true;
  settings.deadline = Deadline(budget);
  settings.pCancel = budget.pCancel;
  CArtwork artwork;
  std::string error;
  // Artwork that is refused never reaches the command. The reason goes out twice, bare under "svg"
  // and inside a sentence under "error".
  if (!ReadArtwork(request.sSvg, artwork, error)) {
    CReply reply;
    reply.nStatus = 422;
    reply.sContentType = "application/json";
    reply.sBody = nlohmann::json{{"svg", error}, {"error", "the SVG file is refused: " + error}}.dump();
    return reply;
  }
  settings.parameters = request.sParams;
  settings.subdivide = request.dSubdivide;
  settings.bKeepAspect = request.bKeepAspect;
  // The page as given, or fitted to the box; the box where the preview puts it.
  settings.bPage = !request.bFitPage;
  settings.pageWidth = request.dPageWidth;
  settings.pageHeight = request.dPageHeight;
  settings.scale = request.dScale;
  settings.background = request.Background;
  settings.format = request.Format;
  const CArtworkPicture picture = BendArtwork(artwork, settings, entry);
  if (picture.bAbandoned) return AbandonedReply(budget);
  // A refusal is set before the run, so it has to be tested ahead of nResult, which starts at 0.
  if (picture.nRefusal == nExitUsage) return ErrorReply(413, picture.sReason);
  if (picture.nRefusal != 0) return ErrorReply(picture.nRefusal == nExitArtwork ? 422 : 500, picture.sReason);
  if (picture.nResult == nResultBadParameters) return Rejection(picture.sParameters);
  if (picture.nResult != nResultOK) return ErrorReply(500, ResultMeaning(picture.nResult));
  if (!picture.problems.empty()) return ErrorReply(500, "the command misused the host: " + picture.problems.front());

  CReply reply;
  reply.sContentType = ContentType(request.Format);
  reply.sBody = picture.sBytes;
  std::vector<std::string> notes = artwork.warnings;
  // Artwork without shapes is no error: the picture is still sent, with this note between the
  // reader's warnings and the run's.
  if (artwork.shapes.empty()) notes.push_back("the artwork has no shapes to bend");
  notes.insert(notes.end(), picture.warnings.begin(), picture.warnings.end());
  reply.sWarning = WarningText(notes);
  return reply;
}

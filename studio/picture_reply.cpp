/*
 * Maps the outcome of a picture job to a status and body. The tests run in a fixed order and the
 * first that applies decides the answer, so the picture's bytes go out only when none does.
 */
#include "studio/picture_reply.h"

#include "explain/messages.h"
#include "picture/formats.h"

CReply PictureReply(const CPictureJob& job, const CPicture& picture, const CRenderBudget& budget) {
  if (picture.bAbandoned) return AbandonedReply(budget);
  switch (picture.refusal) {
    case ERefusal::none: break;
    case ERefusal::request: return ErrorReply(413, picture.sReason);
    case ERefusal::input:
      // The reason stands alone under "svg" as well, apart from the sentence in "error".
      return JsonReply(422, {{"svg", picture.sReason}, {"error", "the SVG file is refused: " + picture.sReason}});
    case ERefusal::output: return ErrorReply(500, picture.sReason);
  }
  if (picture.nResult == PATHTEST_RESULT_BAD_PARAMETERS) return Rejection(picture.sParameters);
  if (picture.nResult != PATHTEST_RESULT_OK)
    return JsonReply(500, {{"result", picture.nResult}, {"error", ResultMeaning(picture.nResult)}});
  // A result of OK is not enough: one recorded problem withholds the picture, and the first is the
  // one named.
  if (!picture.problems.empty()) return ErrorReply(500, "the command misused the host: " + picture.problems.front());

  CReply reply;
  reply.sContentType = FormatInfo(job.format).szMimeType;
  reply.sBody = picture.sBytes;
  reply.sWarning = WarningText(picture.warnings);
  return reply;
}

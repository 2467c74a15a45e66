/*
 * Turns a request into a picture job, and the finished picture into one flat record the page can
 * read straight from memory. ReadStaticRequest fills the job or a refusal; KeepRefusal or
 * KeepPicture then stores the answer in a single static store and returns the record's address.
 * The record owns nothing: its texts and arrays point into that store, so the next Keep call
 * overwrites what an earlier pointer showed.
 */
#include "web/static_picture.h"

#include <cstddef>
#include <cstdint>

#include "studio/limits.h"
#include "studio/picture_reply.h"
#include "studio/render_request.h"

namespace {

struct CText {
  const char* pBytes;
  std::int32_t nBytes;
};

// Borrows the bytes of s, so s must outlive the result unchanged; here it is given only strings of
// the kept reply.
CText Text(const std::string& s) { return {s.data(), std::int32_t(s.size())}; }

struct CWebSpan {
  std::int32_t nFirst, nCount;
};

struct CWebPaint {
  std::int32_t bStroke, nPath, nClip, nReserved;
  double red, green, blue, lineWidth;
};

}  // namespace

struct CWebPicture {
  std::int32_t nStatus;
  // The answer's body: the JSON of an answer that is no picture; of a
  // picture, the bytes the module wrote (artwork in its own paint, as SVG)
  // or none, the page drawing what was painted.
  CText body;
  CText warning;  // the picture's warnings on one line, as the server's header holds them
  std::int32_t nPaints;
  const CWebPaint* pPaints;
  std::int32_t nPaths;
  const CWebSpan* pPaths;  // each into pElements
  const HOSTPATH* pElements;
  std::int32_t nClips;
  const CWebSpan* pClips;  // each into pClipPaths, which index the paths
  const std::int32_t* pClipPaths;
  double dWidth, dHeight;
};

// With 4-byte pointers pClipPaths ends at 52, and the double after it aligns to 56. Builds with
// other pointer sizes skip the check.
static_assert(sizeof(void*) != 4 || (offsetof(CWebPicture, pClipPaths) == 48 && offsetof(CWebPicture, dWidth) == 56 &&
                                     sizeof(CWebPaint) == 48),
              "the page reads these records at these offsets");

namespace {

// The picture kept for the page.
struct CKept {
  CReply reply;
  std::unique_ptr<CPaintRecordHost> pHost;
  std::vector<CWebPaint> paints;
  std::vector<CWebSpan> paths, clips;
  std::vector<HOSTPATH> elements;
  std::vector<std::int32_t> clipPaths;
  // Points into the members above, so a copy of CKept would still refer to the original's data.
  CWebPicture picture;
};

CKept& Kept() {
  static CKept kept;
  return kept;
}

}  // namespace

bool ReadStaticRequest(const char* pRequest, int nBytes, CPictureJob& job, CReply& reply) {
  int status = 0;
  std::string reason;
  // A negative length reads as an empty request.
  if (!ReadRenderRequest(std::string(pRequest, std::size_t(nBytes > 0 ? nBytes : 0)), job, status, reason)) {
    reply = RequestRefusal(job.sParameters, status, reason);
    return false;
  }
  // Set after the read, so it replaces whatever the reader left there.
  job.dMaxPieces = dMaxPieces;
  return true;
}

const CWebPicture* KeepRefusal(const CReply& reply) {
  CKept& kept = Kept();
  kept.pHost.reset();
  kept.reply = reply;
  // Zero counts and null pointers hide the arrays of an earlier picture, which stay filled here.
  kept.picture = CWebPicture{};
  kept.picture.nStatus = kept.reply.nStatus;
  kept.picture.body = Text(kept.reply.sBody);
  return &kept.picture;
}

const CWebPicture* KeepPicture(const CPictureJob& job, const CPicture& picture,
                               std::unique_ptr<CPaintRecordHost> pHost) {
  CKept& kept = Kept();
  // Must come before the host is moved in, since it resets pHost and the whole record.
  KeepRefusal(PictureReply(job, picture, CRenderBudget()));
  kept.pHost = std::move(pHost);
  kept.paints.clear(), kept.paths.clear(), kept.clips.clear(), kept.elements.clear(), kept.clipPaths.clear();
  kept.picture.warning = Text(kept.reply.sWarning);
  kept.picture.dWidth = picture.dWidth;
  kept.picture.dHeight = picture.dHeight;
  // Without a 200 answer and a host, the record keeps zero paints, paths and clips.
  if (kept.reply.nStatus != 200 || !kept.pHost) return &kept.picture;

  const CPaintRecordHost& host = *kept.pHost;
  for (const CRecordedPaint& paint : host.Paints())
    kept.paints.push_back({paint.bStroke, std::int32_t(paint.nPath), std::int32_t(paint.nClip), 0, paint.red,
                           paint.green, paint.blue, paint.lineWidth});
  for (const std::vector<HOSTPATH>& path : host.Paths()) {
    // The start is taken before the elements are appended: paths of 3 and 2 elements give {0, 3}
    // and {3, 2}.
    kept.paths.push_back({std::int32_t(kept.elements.size()), std::int32_t(path.size())});
    kept.elements.insert(kept.elements.end(), path.begin(), path.end());
  }
  for (const std::vector<std::size_t>& clip : host.Clips()) {
    kept.clips.push_back({std::int32_t(kept.clipPaths.size()), std::int32_t(clip.size())});
    for (std::size_t path : clip) kept.clipPaths.push_back(std::int32_t(path));
  }
  // Addresses are taken only once the vectors are full, as growth can move their storage.
  kept.picture.nPaints = std::int32_t(kept.paints.size());
  kept.picture.pPaints = kept.paints.data();
  kept.picture.nPaths = std::int32_t(kept.paths.size());
  kept.picture.pPaths = kept.paths.data();
  kept.picture.pElements = kept.elements.data();
  kept.picture.nClips = std::int32_t(kept.clips.size());
  kept.picture.pClips = kept.clips.data();
  kept.picture.pClipPaths = kept.clipPaths.data();
  return &kept.picture;
}

// The static studio's picture, made as the server makes it: the request
// read with the server's reader, the page, limits, warnings and refusals of
// the one picture job, and the command run on a host that keeps what it
// paints, which the page then draws on a canvas. What only the page can do
// stays with it: laying out the text in the fonts it ships, and drawing.
//
// The page asks in two steps, since the text it lays out is the request's:
// ReadStaticJob reads the request and says what text to lay out, or the
// answer refusing it; MakeStaticPicture takes the request again with the
// outlines and makes the picture. What either hands back holds until the
// next call of either.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hosts/paint_record_host.h"
#include "hosts/subdivide.h"
#include "picture/decision.h"
#include "plugin/exports.h"
#include "studio/picture_reply.h"
#include "studio/render_request.h"

namespace {

struct CText {
  const char* pBytes;
  std::int32_t nBytes;
};

CText Text(const std::string& s) { return {s.data(), std::int32_t(s.size())}; }

// Read by the page at fixed offsets, as the static asserts below pin them.
struct CWebJob {
  std::int32_t nStatus;  // 0: the request reads well; else the answer's status
  CText answer;          // the answer's JSON body
  std::int32_t bArtwork;
  CText text, font;
  std::int32_t nAlign;   // 0 left, 1 center, 2 right
};

struct CWebSpan {
  std::int32_t nFirst, nCount;
};

struct CWebPaint {
  std::int32_t bStroke, nPath, nClip, nReserved;
  double red, green, blue, lineWidth;
};

struct CWebPicture {
  std::int32_t nStatus;
  CText answer;   // the JSON body of an answer that is no picture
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

static_assert(sizeof(void*) != 4 || (offsetof(CWebJob, nAlign) == 32 && offsetof(CWebPicture, pClipPaths) == 48 &&
                                     offsetof(CWebPicture, dWidth) == 56 && sizeof(CWebPaint) == 48),
              "the page reads these records at these offsets");

// The request read last, and its picture.
struct CStatic {
  CPictureJob job;
  CReply reply;
  std::string text, font;
  std::unique_ptr<CPaintRecordHost> pHost;
  std::vector<CWebPaint> paints;
  std::vector<CWebSpan> paths, clips;
  std::vector<HOSTPATH> elements;
  std::vector<std::int32_t> clipPaths;
  CWebJob webJob;
  CWebPicture picture;
};

CStatic& Static() {
  static CStatic kept;
  return kept;
}

// The size of a font description, its last word: "72", or "12px" in pixels.
void FontSize(const std::string& description, double& size, bool& bAbsolute) {
  const std::size_t start = description.find_last_of(' ') == std::string::npos ? 0 : description.find_last_of(' ') + 1;
  std::string word = description.substr(start);
  bAbsolute = word.size() > 2 && word.compare(word.size() - 2, 2, "px") == 0;
  if (bAbsolute) word.resize(word.size() - 2);
  char* end = nullptr;
  size = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0') size = 0, bAbsolute = false;
}

std::vector<std::string> Lines(const char* pText, int nBytes) {
  std::vector<std::string> lines;
  const std::string text(pText, std::size_t(nBytes > 0 ? nBytes : 0));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The runs on the host that keeps what is painted; the one on the page is
// kept for the page to draw.
class CRecordedRuns : public CPictureRuns {
public:
  explicit CRecordedRuns(const CPictureJob& job) : m_Job(job) {}

  CMeasuredRun Extent(const std::vector<HOSTPATH>& outlines) override {
    CPaintRecordHost host;
    CMeasuredRun run;
    run.nResult = Run(host, outlines, 0, 0);
    run.painted = host.PaintedBox();
    if (const std::optional<CRealRect> box = ParameterBox(m_Job.sParameters)) run.painted |= *box;
    return run;
  }

  CDrawnRun Draw(const std::vector<HOSTPATH>& outlines, const CPlacement& page, double, CPicture& picture) override {
    pHost = std::make_unique<CPaintRecordHost>();
    picture.nResult = Run(*pHost, outlines, page.x, page.y);
    picture.problems = pHost->Problems();
    CDrawnRun drawn;
    drawn.painted = pHost->PaintedBox();
    drawn.bNonFinite = pHost->SawNonFinite();
    drawn.bClamped = pHost->Narrowed(page.width, page.height);
    const CRealRect& p = drawn.painted;
    drawn.bOffPage = !pHost->Paints().empty() &&
                     !(p.left < page.width && p.right > 0 && p.bottom < page.height && p.top > 0);
    return drawn;
  }

  bool Finish(CPicture&, std::string&) override { return true; }

  std::unique_ptr<CPaintRecordHost> pHost;

private:
  // The outlines, split when asked, then a move to (x, y), which makes it
  // the current point.
  int Run(CPaintRecordHost& host, const std::vector<HOSTPATH>& outlines, double x, double y) {
    std::vector<HOSTPATH> path = m_Job.dSubdivide > 0 ? SubdividePath(outlines, m_Job.dSubdivide) : outlines;
    HOSTPATH move{};
    move.x = x;
    move.y = y;
    move.cmd = 'm';
    path.push_back(move);
    host.SetPath(path);
    host.PushOperand(m_Job.sParameters);
    return pathtest(host.Record());
  }

  const CPictureJob& m_Job;
};

}  // namespace

namespace {

// The request read into the kept job; false with the answer refusing it.
bool ReadJob(CStatic& kept, const char* pRequest, int nBytes) {
  kept.job = CPictureJob();
  kept.reply = CReply();
  int status = 0;
  std::string reason;
  if (!ReadRenderRequest(std::string(pRequest, std::size_t(nBytes > 0 ? nBytes : 0)), kept.job, status, reason)) {
    kept.reply = ErrorReply(status, reason);
    return false;
  }
  kept.job.dMaxPieces = dMaxPieces;
  return true;
}

}  // namespace

extern "C" const CWebJob* ReadStaticJob(const char* pRequest, int nBytes) {
  CStatic& kept = Static();
  kept.webJob = CWebJob{};
  if (!ReadJob(kept, pRequest, nBytes)) {
    kept.webJob.nStatus = kept.reply.nStatus;
    kept.webJob.answer = Text(kept.reply.sBody);
    return &kept.webJob;
  }
  kept.webJob.bArtwork = kept.job.bArtwork;
  kept.webJob.text = Text(kept.job.sText);
  kept.webJob.font = Text(kept.job.sFont);
  kept.webJob.nAlign = int(kept.job.align);
  return &kept.webJob;
}

// The picture of the request, from its text's outlines laid out at the
// origin and the page's words for its fonts, one a line: those of the face
// and those of characters it has no glyph for.
extern "C" const CWebPicture* MakeStaticPicture(const char* pRequest, int nRequestBytes, const HOSTPATH* pOutlines,
                                                int nCount, const char* pFontWarnings, int nFontBytes,
                                                const char* pGlyphWarnings, int nGlyphBytes) {
  CStatic& kept = Static();
  kept.pHost.reset();
  kept.picture = CWebPicture{};
  if (!ReadJob(kept, pRequest, nRequestBytes)) {
    kept.picture.nStatus = kept.reply.nStatus;
    kept.picture.answer = Text(kept.reply.sBody);
    return &kept.picture;
  }
  CLaidOutText text;
  text.outlines.assign(pOutlines, pOutlines + (nCount > 0 ? nCount : 0));
  text.fontWarnings = Lines(pFontWarnings, nFontBytes);
  text.glyphWarnings = Lines(pGlyphWarnings, nGlyphBytes);
  double size = 0;
  bool bAbsolute = false;
  FontSize(kept.job.sFont, size, bAbsolute);
  text.noSize = NoAreaWarning(text.outlines, size, bAbsolute);

  CRecordedRuns runs(kept.job);
  const CPicture picture = DecideTextPicture(kept.job, text, runs);
  kept.reply = PictureReply(kept.job, picture, CRenderBudget());
  kept.pHost = std::move(runs.pHost);
  kept.paints.clear(), kept.paths.clear(), kept.clips.clear(), kept.elements.clear(), kept.clipPaths.clear();
  kept.picture.nStatus = kept.reply.nStatus;
  kept.picture.answer = Text(kept.reply.sBody);
  kept.picture.warning = Text(kept.reply.sWarning);
  kept.picture.dWidth = picture.dWidth;
  kept.picture.dHeight = picture.dHeight;
  if (kept.reply.nStatus != 200 || !kept.pHost) return &kept.picture;

  const CPaintRecordHost& host = *kept.pHost;
  for (const CRecordedPaint& paint : host.Paints())
    kept.paints.push_back({paint.bStroke, std::int32_t(paint.nPath), std::int32_t(paint.nClip), 0, paint.red,
                           paint.green, paint.blue, paint.lineWidth});
  for (const std::vector<HOSTPATH>& path : host.Paths()) {
    kept.paths.push_back({std::int32_t(kept.elements.size()), std::int32_t(path.size())});
    kept.elements.insert(kept.elements.end(), path.begin(), path.end());
  }
  for (const std::vector<std::size_t>& clip : host.Clips()) {
    kept.clips.push_back({std::int32_t(kept.clipPaths.size()), std::int32_t(clip.size())});
    kept.clipPaths.insert(kept.clipPaths.end(), clip.begin(), clip.end());
  }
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

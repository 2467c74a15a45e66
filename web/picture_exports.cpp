// The static studio's pictures of text. The page asks in two steps, since
// the text it lays out is the request's: ReadStaticJob reads the request
// and says what text to lay out, or the answer refusing it;
// MakeStaticPicture takes the request again with the outlines and makes the
// picture (web/static_picture.h). What only the page can do stays with it:
// laying out the text in the fonts it ships, and drawing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "picture/decision.h"
#include "picture/run.h"
#include "web/static_picture.h"

namespace {

struct CText {
  const char* pBytes;
  std::int32_t nBytes;
};

CText Text(const std::string& s) { return {s.data(), std::int32_t(s.size())}; }

// Read by the page at fixed offsets.
struct CWebJob {
  std::int32_t nStatus;  // 0: the request reads well; else the answer's status
  CText answer;          // the answer's JSON body
  std::int32_t bArtwork;
  CText text, font;
  std::int32_t nAlign;   // 0 left, 1 center, 2 right
};

static_assert(sizeof(void*) != 4 || offsetof(CWebJob, nAlign) == 32, "the page reads the record at these offsets");

// The size of a font description, its last word: "72", or "12px" in pixels.
void FontSize(const std::string& description, double& size, bool& bAbsolute) {
  const std::size_t blank = description.find_last_of(' ');
  std::string word = description.substr(blank == std::string::npos ? 0 : blank + 1);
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
    run.nResult = RunOnOutlines(host, pathtest, outlines, 0, 0, m_Job.sParameters);
    run.painted = host.PaintedBox();
    if (const std::optional<CRealRect> box = ParameterBox(m_Job.sParameters)) run.painted |= *box;
    return run;
  }

  CDrawnRun Draw(const std::vector<HOSTPATH>& outlines, const CPlacement& page, double, CPicture& picture) override {
    m_pHost = std::make_unique<CPaintRecordHost>();
    picture.nResult = RunOnOutlines(*m_pHost, pathtest, outlines, page.x, page.y, m_Job.sParameters);
    picture.problems = m_pHost->Problems();
    CDrawnRun drawn;
    drawn.painted = m_pHost->PaintedBox();
    drawn.bNonFinite = m_pHost->SawNonFinite();
    drawn.bClamped = m_pHost->Narrowed(page.width, page.height);
    const CRealRect& p = drawn.painted;
    drawn.bOffPage = !m_pHost->Paints().empty() &&
                     !(p.left < page.width && p.right > 0 && p.bottom < page.height && p.top > 0);
    return drawn;
  }

  bool Finish(CPicture&, std::string&) override { return true; }

  // What the run on the page painted, for the page to draw.
  std::unique_ptr<CPaintRecordHost> Painted() { return std::move(m_pHost); }

private:
  const CPictureJob& m_Job;
  std::unique_ptr<CPaintRecordHost> m_pHost;
};

}  // namespace

extern "C" const CWebJob* ReadStaticJob(const char* pRequest, int nBytes) {
  static CPictureJob job;
  static CReply reply;
  static CWebJob record;
  job = CPictureJob();
  record = CWebJob{};
  if (!ReadStaticRequest(pRequest, nBytes, job, reply)) {
    record.nStatus = reply.nStatus;
    record.answer = Text(reply.sBody);
    return &record;
  }
  record.bArtwork = job.bArtwork;
  record.text = Text(job.sText);
  record.font = Text(job.sFont);
  record.nAlign = int(job.align);
  return &record;
}

// The picture of the request, from its text's outlines laid out at the
// origin and the page's words for its fonts, one a line: those of the face
// and those of characters it has no glyph for.
extern "C" const CWebPicture* MakeStaticPicture(const char* pRequest, int nRequestBytes, const HOSTPATH* pOutlines,
                                                int nCount, const char* pFontWarnings, int nFontBytes,
                                                const char* pGlyphWarnings, int nGlyphBytes) {
  static CPictureJob job;
  job = CPictureJob();
  CReply refusal;
  if (!ReadStaticRequest(pRequest, nRequestBytes, job, refusal)) return KeepRefusal(refusal);
  CLaidOutText text;
  text.outlines.assign(pOutlines, pOutlines + (nCount > 0 ? nCount : 0));
  text.fontWarnings = Lines(pFontWarnings, nFontBytes);
  text.glyphWarnings = Lines(pGlyphWarnings, nGlyphBytes);
  double size = 0;
  bool bAbsolute = false;
  FontSize(job.sFont, size, bAbsolute);
  text.noSize = NoAreaWarning(text.outlines, size, bAbsolute);
  CRecordedRuns runs(job);
  const CPicture picture = DecideTextPicture(job, text, runs);
  return KeepPicture(job, picture, runs.Painted());
}

// The static studio's pictures of artwork, in a module of its own that the
// page loads when it is first given an SVG file: the file read with the
// preview's reader and bent by the one picture job (web/static_picture.h).
// With the string's fill colours the page draws what the command painted;
// in the shapes' own paint the module writes the picture as the preview's
// SVG, which the page draws.

#include <memory>
#include <string>
#include <vector>

#include "artwork/paint.h"
#include "picture/artwork_decision.h"
#include "picture/design_record.h"
#include "picture/run.h"
#include "web/static_picture.h"

namespace {

class CRecordedArtworkRuns : public CArtworkRuns {
public:
  explicit CRecordedArtworkRuns(const CPictureJob& job) : m_Job(job) {}

  bool BendAtOrigin(const std::vector<HOSTPATH>& path, const std::string& parameters, CBentArtwork& bent,
                    int& result) override {
    CPaintRecordHost host;
    result = RunOnOutlines(host, pathtest, path, 0, 0, parameters);
    bent.path = host.PathAtLastRestore();
    bent.bNonFinite = host.SawNonFinite();
    return true;
  }

  CBentArtwork Draw(const std::vector<HOSTPATH>& path, const std::string& parameters, const CPlacement& page, double,
                    bool bOwnPaint, CPicture& picture) override {
    m_pHost = std::make_unique<CPaintRecordHost>();
    m_Page = page;
    picture.nResult = RunOnOutlines(*m_pHost, pathtest, path, page.x, page.y, parameters);
    picture.problems = m_pHost->Problems();
    CBentArtwork bent;
    bent.path = m_pHost->PathAtLastRestore();
    bent.bNonFinite = m_pHost->SawNonFinite();
    // In the shapes' own paint the SVG holds the outline too.
    if (bOwnPaint) m_bOwnPaint = true;
    return bent;
  }

  bool PaintShapes(const CArtwork& bent, const COutline& outline, CPicture& picture) override {
    picture.sBytes = ShapesSvg({m_Page.width, m_Page.height, 0, 0, m_Page.height}, m_Job.background, bent, outline);
    return true;
  }

  bool Finish(CPicture&, std::string&) override { return true; }

  // What the page draws: nothing where the module wrote the picture.
  std::unique_ptr<CPaintRecordHost> Painted() { return m_bOwnPaint ? nullptr : std::move(m_pHost); }

private:
  const CPictureJob& m_Job;
  std::unique_ptr<CPaintRecordHost> m_pHost;
  CPlacement m_Page{1, 1, 0, 0};
  bool m_bOwnPaint = false;
};

}  // namespace

// The picture of a request that carries an SVG file.
extern "C" const CWebPicture* MakeStaticArtwork(const char* pRequest, int nBytes) {
  static CPictureJob job;
  job = CPictureJob();
  CReply refusal;
  if (!ReadStaticRequest(pRequest, nBytes, job, refusal)) return KeepRefusal(refusal);
  CRecordedArtworkRuns runs(job);
  CPicture picture = DecideArtwork(job, runs);
  // Described as the preview describes its SVG, so that the two are the same.
  if (job.format == EFormat::svg && picture.Made() && !picture.sBytes.empty())
    picture.sBytes = DescribedSvg(picture, job);
  return KeepPicture(job, picture, runs.Painted());
}

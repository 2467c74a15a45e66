/*
 * Runs the command on an artwork's path under a cairo host and paints the result on a page.
 * BendArtwork hands the runs object to DecideArtwork, which may first ask for a measuring run at
 * the origin, then calls Draw and, where the format needs them, PaintShapes and Finish. Draw
 * creates the page that the last two use, so neither may come before it.
 */
#include "picture/artwork_bend.h"

#include <memory>

#include "hosts/cairo_host.h"
#include "picture/artwork_decision.h"
#include "picture/artwork_text.h"
#include "picture/page.h"
#include "picture/run.h"

namespace {

// The run on a page in the job's format; with the shapes' own paint, what
// the command paints of the path carrying them is drawn into a group of its
// own and left out: the shapes and the outline are painted once bent.
class CCairoArtworkRuns : public CArtworkRuns {
public:
  // The job is held by reference and the deadline points into it, so the job must outlive this
  // object.
  CCairoArtworkRuns(const CPictureJob& job, PLUGINENTRY entry)
      : m_Job(job), m_Entry(entry), m_pDeadline(job.deadline ? &*job.deadline : nullptr) {}

  bool BendAtOrigin(const std::vector<HOSTPATH>& path, const std::string& parameters, CBentArtwork& bent,
                    int& result) override {
    // A recording surface with null extents is unbounded, so the run needs no page size yet.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    bool bAbandoned = false;
    {
      // The inner block ends the host's life before the context it was given is destroyed.
      CCairoHost host(cr, 0);
      host.SetMeasuring(true);
      if (m_pDeadline) host.SetDeadline(m_pDeadline->at, m_pDeadline->pCancel);
      result = RunOnOutlines(host, m_Entry, path, 0, 0, parameters);
      bent.path = host.PathAtLastRestore();
      bent.bNonFinite = host.SawNonFinite();
      bAbandoned = host.Abandoned();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return !bAbandoned;
  }

  CBentArtwork Draw(const std::vector<HOSTPATH>& path, const std::string& parameters, const CPlacement& place,
                    double scale, bool bOwnPaint, CPicture& picture) override {
    m_pPage = std::make_unique<CPage>(m_Job.format, place.width, place.height, m_Job.background, scale);
    CBentArtwork bent;
    {
      // The group opened here must be popped below on the same context, even after an abandoned
      // run, or later painting would land in it.
      if (bOwnPaint) cairo_push_group(m_pPage->Context());
      CCairoHost host(m_pPage->Context(), place.height);
      host.SetTracing(m_Job.bTrace);
      if (m_pDeadline) host.SetDeadline(m_pDeadline->at, m_pDeadline->pCancel);
      picture.nResult = RunOnOutlines(host, m_Entry, path, place.x, place.y, parameters);
      bent.path = host.PathAtLastRestore();
      picture.problems = host.Problems();
      bent.bNonFinite = host.SawNonFinite();
      picture.trace = host.Trace();
      picture.bAbandoned = host.Abandoned();
    }
    // Popping hands over the group as a pattern; destroying it unpainted drops the command's
    // painting, while bent.path keeps the geometry for PaintShapes.
    if (bOwnPaint) cairo_pattern_destroy(cairo_pop_group(m_pPage->Context()));
    return bent;
  }

  bool PaintShapes(const CArtwork& bent, const COutline& outline, CPicture&) override {
    // Past the deadline the painting stops between shapes, as the host's
    // does between calls.
    return ::PaintShapes(m_pPage->Context(), m_pPage->Height(), bent, outline,
                         [&] { return m_pDeadline && m_pDeadline->Passed(); });
  }

  bool Finish(CPicture& picture, std::string& error) override {
    if (!m_pPage->Finish(error)) return false;
    picture.sBytes = m_pPage->Bytes();
    return true;
  }

  bool LayOutText(CArtwork& artwork, const CRunDeadline* deadline, std::string& error) override {
    return LayOutArtworkText(artwork, deadline, error);
  }

private:
  const CPictureJob& m_Job;
  PLUGINENTRY m_Entry;
  const CRunDeadline* m_pDeadline;
  // Null until Draw, which replaces any earlier page.
  std::unique_ptr<CPage> m_pPage;
};

}  // namespace

CPicture BendArtwork(const CPictureJob& job, PLUGINENTRY entry) {
  CCairoArtworkRuns runs(job, entry);
  return DecideArtwork(job, runs);
}

/*
 * Makes the picture of a job by one of three routes: bent artwork, the gallery or a single text.
 * For a text it lays out the outlines, gathers the font warnings and hands both to
 * DecideTextPicture, which reaches cairo through the CCairoRuns object it is given. A finished SVG
 * from whichever route then gets its description in MakePicture.
 */
#include "picture/job.h"

#include <memory>

#include "hosts/cairo_host.h"
#include "picture/artwork_bend.h"
#include "picture/decision.h"
#include "picture/design_record.h"
#include "picture/font_warning.h"
#include "picture/gallery.h"
#include "picture/measured_run.h"
#include "picture/merge_outlines.h"
#include "picture/page.h"
#include "picture/run.h"

namespace {

// A job without a deadline is never past it.
bool PastDeadline(const CPictureJob& job) { return job.deadline && job.deadline->Passed(); }

// The runs of a picture on the cairo host: measured on a recording surface,
// drawn on the page in the job's format.
class CCairoRuns : public CPictureRuns {
public:
  // Keeps a reference to the job and a pointer into its deadline, so the job must outlive this
  // object.
  CCairoRuns(const CPictureJob& job, PLUGINENTRY entry)
      : m_Job(job), m_Entry(entry), m_pDeadline(job.deadline ? &*job.deadline : nullptr) {}

  // Measures with the same entry, parameter string and deadline that Draw uses, so that the extent
  // is that of the drawing to come.
  CMeasuredRun Extent(const std::vector<HOSTPATH>& outlines) override {
    return DrawingExtent(m_Entry, outlines, m_Job.sParameters, m_pDeadline);
  }

  CDrawnRun Draw(const std::vector<HOSTPATH>& outlines, const CPlacement& place, double scale,
                 CPicture& picture) override {
    // The page is a member because Finish needs it after Draw has returned. Another Draw replaces
    // it, and the bytes are then those of the last page.
    m_pPage = std::make_unique<CPage>(m_Job.format, place.width, place.height, m_Job.background, scale);
    CCairoHost host(m_pPage->Context(), place.height);
    host.SetTracing(m_Job.bTrace);
    if (m_pDeadline) host.SetDeadline(m_pDeadline->at, m_pDeadline->pCancel);
    picture.nResult = RunOnOutlines(host, m_Entry, outlines, place.x, place.y, m_Job.sParameters);
    // The host ends with this call, so all that is wanted of the run is copied out of it here.
    picture.bAbandoned = host.Abandoned();
    picture.trace = host.Trace();
    picture.problems = host.Problems();
    CDrawnRun drawn;
    drawn.bNonFinite = host.SawNonFinite();
    // A run that paints nothing does not count as off the page; it must have painted and still
    // never reached it.
    drawn.bOffPage = host.PaintCount() > 0 && !host.ReachedPage();
    drawn.bClamped = host.ClampedStroke();
    drawn.painted = host.PaintedBox();
    return drawn;
  }

  // Draw must have run first, as it makes the page. The picture gets its bytes only when the page
  // finishes without an error.
  bool Finish(CPicture& picture, std::string& error) override {
    if (!m_pPage->Finish(error)) return false;
    picture.sBytes = m_pPage->Bytes();
    return true;
  }

private:
  const CPictureJob& m_Job;
  PLUGINENTRY m_Entry;
  const CRunDeadline* m_pDeadline;
  std::unique_ptr<CPage> m_pPage;
};

CPicture TextPicture(const CPictureJob& job, PLUGINENTRY entry) {
  // A host program holds the text's outlines where the text stands; they
  // are laid out once, at the origin, measured there and moved.
  int unknownGlyphs = 0;
  CLaidOutText text;
  text.outlines = TextPath(job.sText, job.sFont, 0, 0, job.align, &unknownGlyphs);
  // Merged before anything is measured, so that the warnings, the extent and the drawing all work
  // from the same outlines.
  if (job.bMergeOutlines) text.outlines = MergedOutlines(text.outlines);
  // Layout and merging are not given the deadline, so it is checked once they are done, before the
  // fonts are looked up.
  if (PastDeadline(job)) return AbandonedPicture();
  if (const std::optional<std::string> warning = FontWarning(job.sFont)) text.fontWarnings.push_back(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs))
    text.glyphWarnings.push_back(*warning);
  text.noSize = NoSizeWarning(text.outlines, job.sFont);
  CCairoRuns runs(job, entry);
  return DecideTextPicture(job, text, runs);
}

}  // namespace

CPicture MakePicture(const CPictureJob& job, PLUGINENTRY entry) {
  // Artwork is tested first, so a job with both flags set is bent as artwork.
  CPicture picture = job.bArtwork  ? BendArtwork(job, entry)
                     : job.bGallery ? GalleryPicture(job, entry)
                                    : TextPicture(job, entry);
  // Both writers' SVG, cairo's and the artwork's, is described here alone.
  if (job.format == EFormat::svg && picture.Made())
    picture.sBytes = DescribedSvg(picture, job);
  return picture;
}

#ifndef PATHTEST_HOSTS_CAIRO_HOST_H
#define PATHTEST_HOSTS_CAIRO_HOST_H

// A host that draws on a cairo context. Its user space has y growing upward:
// the context's device space is flipped once, over a page of the given
// height. The host keeps the current path itself, as HOSTPATH elements, so
// that GSave and GRestore can bring it back (cairo's own save and restore
// keep the clip, colour and line width but not the path).
//
// Axis-aligned rectangles filled under an active clip are gradient strips.
// The host holds a run of them back until the next call that paints, clips,
// saves or restores, and paints the run whole (hosts/strip_paint.h): on an
// image as seam-free strips through the clip worked out once, in SVG and PDF
// as one gradient fill under the clip given once. The bands of one gradient,
// each a save, a clip to the same path, a run and a restore, are held back
// together and painted as one fill of the path with one gradient
// (hosts/band_join.h). The calls the host receives, and its trace, are the
// same either way.
//
// A stroke wider than dStrokeDiagonals diagonals of what the clip lets
// through is drawn that wide: the page shows the same, and cairo's stroker
// would otherwise spend minutes and gigabytes on a width of 1e12. On an
// image, one wider than the page is painted a few hundred segments at a
// time, so that the deadline reaches it.
//
// The record's entries are plain functions that reach the host through one
// current-host pointer, so one cairo host is current at a time on each
// thread (the latest one made there).

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "hosts/band_join.h"
#include "hosts/host_path.h"
#include "hosts/operand_stack.h"
#include "hosts/page_clip.h"
#include "hosts/strip_run.h"
#include "hosts/stroke_width.h"
#include "pathtest/host.h"

// Adds the path's segments to cr's current path as the path reader reads
// them; elements of unknown letters add nothing.
void AppendPath(cairo_t* cr, const std::vector<HOSTPATH>& path);

class CCairoHost {
public:
  CCairoHost(cairo_t* cr, double pageHeight);
  ~CCairoHost();
  CCairoHost(const CCairoHost&) = delete;
  CCairoHost& operator=(const CCairoHost&) = delete;

  HOST* Record() { return &m_Host; }
  cairo_t* Context() const { return m_pContext; }

  // Operand stack, bottom first.
  void PushOperand(const std::string& text) { m_Operands.Push(text); }
  const std::vector<std::string>& Operands() const { return m_Operands.Texts(); }

  // The current path and point, as a host program sets them up before it
  // calls a command.
  void SetPath(const std::vector<HOSTPATH>& path);
  const std::vector<HOSTPATH>& Path() const { return m_State.path; }
  double CurrentX() const { return m_State.x; }
  // The path as it stood at the latest GRestore that ended the outermost
  // save: after a command's run, the path it built inside its own save and
  // restore, which the restore then took away.
  const std::vector<HOSTPATH>& PathAtLastRestore() const { return m_PathAtLastRestore; }
  double CurrentY() const { return m_State.y; }
  size_t SaveDepth() const { return m_Saved.size(); }

  // With tracing on every call through the record is kept as one line of
  // the shared call text format.
  void SetTracing(bool on) { m_bTracing = on; }
  const std::vector<std::string>& Trace() const { return m_Trace; }

  // Calls that reached a slot a command must not use, or a GRestore with no
  // GSave to match.
  const std::vector<std::string>& Problems() const { return m_Problems; }
  // Set when a path to paint held a NaN or infinite coordinate; such a path
  // is not painted, since cairo cannot place it.
  bool SawNonFinite() const { return m_bNonFinite; }
  // Set once a fill, a stroke or a run of strips painted something that the
  // page (and the clip) shows; with paint calls made and nothing set, all of
  // the drawing lay outside the page.
  bool ReachedPage() const { return m_bReachedPage; }
  int PaintCount() const { return m_nPaints; }
  // Paints everything held back, so that the surface shows every call made
  // so far; the host does so by itself before it goes.
  void Flush() { PaintHeld(); }
  // With measuring on, fills, strokes and strips are measured into
  // PaintedBox but not drawn: a page is sized to a drawing so.
  void SetMeasuring(bool on) { m_bMeasuring = on; }
  // What the fills, strokes and strips covered in user space, within the
  // command's own clips but not cut to the page: rcEmpty when nothing was
  // painted. On an unbounded surface (a recording one) it is the whole
  // drawing, however far it reaches; on a page, the part near the page.
  // Measuring, a stroke counts as far as it reaches; drawn, as far as its
  // mitred joins could reach, since working its reach out costs as much as
  // stroking it.
  const CRealRect& PaintedBox() const { return m_Painted; }
  // Set once a stroke was drawn narrower than asked (dStrokeDiagonals).
  bool ClampedStroke() const { return m_bClampedStroke; }

  // Past the deadline, or once *pCancel is set, the host paints nothing
  // more: the command runs on to its end at little cost, and Abandoned
  // says the picture is unfinished.
  void SetDeadline(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* pCancel = nullptr);
  bool Abandoned() const { return m_bAbandoned; }

  static CCairoHost& Current();

  // The operations behind the record's entries.
  void Log(const char* name, const std::vector<double>& args = {});
  void Problem(const std::string& what) { m_Problems.push_back(what); }
  COperandStack& OperandStack() { return m_Operands; }
  void GetCurrentPoint(double* x, double* y) const;
  CHostPath& CurrentPath() { return m_State; }
  void Fill();
  void Stroke();
  void Clip();
  void GSave();
  int GRestore();
  void SetRGBColor(double red, double green, double blue);
  void SetLineWidth(double width);
  int PathLength() const { return int(m_State.path.size()); }
  void GetPath(HOSTPATH* elements) const;

private:
  // What GSave keeps beside cairo's own state.
  struct CState : CHostPath {
    bool bClipped = false; // a Clip is in force
    CRealRect clipBox = rcEmpty;  // with it, the box of the clip's paths
    // Since this state's GSave: the Clips made in it, the path of the
    // latest (shared by the saves above it), and whether it painted
    // anything but strips or saved again.
    int nClips = 0;
    std::shared_ptr<const std::vector<HOSTPATH>> pClipPath;
    bool bPaintedOther = false;
    // Its first clip is not given to cairo until something is painted
    // under it: the bands of a gradient are painted as one fill of the path
    // instead (hosts/band_join.h). Whether a clip was in force before it.
    bool bClipHeld = false;
    bool bClippedBeforeHeld = false;
  };

  // Hands a path to cairo as its path, cut (hosts/page_clip.h) to what the
  // clip lets through and the margin around it when it reaches outside;
  // false, with cairo's path left empty, when a coordinate is not finite.
  bool Replay(const std::vector<HOSTPATH>& path, double margin);
  CRealRect DrawableBox(double margin) const;
  bool MeetsClip(double x1, double y1, double x2, double y2) const;
  // Strokes cairo's path, one wider than the page's diagonal in pieces.
  void StrokeDrawn(double pageDiagonal);
  // Whether stroking cairo's path, whose stroke reaches this far from it,
  // paints anything the clip lets through.
  bool StrokeShows(double reach) const;
  void Painted(bool bOnPage);
  // Grows the painted box by the box of the given user-space corners, cut to
  // the clip's box (of the current state, or of the one given).
  void Covered(double x1, double y1, double x2, double y2);
  void Covered(const CState& state, double x1, double y1, double x2, double y2);
  // Gives cairo a clip to the path, and narrows the state's clip box by the
  // path's, where a clip was in force before.
  void NarrowClip(const std::vector<HOSTPATH>& path, bool bClippedBefore);
  // Whether painting has been given up, looking at the clock.
  bool Abandon();
  // Paints the strips held back, if any.
  void EndStripRun();
  // The bands of a gradient held back as one fill (hosts/band_join.h).
  // Paints the bands held back, if any.
  void EndBandJoin();
  // Gives cairo the clip that the state holds back, if it does.
  void GiveHeldClip();
  // Paints everything held back, in the order it was called for, before
  // anything else paints.
  void PaintHeld();
  // At a GRestore: true when the state ending is a band of a gradient, now
  // held back with the bands before it.
  bool HoldBand();
  // At a Clip: true when the clip is held back, the first of its state.
  bool HoldClip();

  HOST m_Host;
  CCairoHost* m_pPrevious;
  cairo_t* m_pContext;
  CState m_State;
  std::vector<CState> m_Saved;
  std::vector<HOSTPATH> m_PathAtLastRestore;
  COperandStack m_Operands{1};
  bool m_bTracing = false;
  std::vector<std::string> m_Trace;
  std::vector<std::string> m_Problems;
  bool m_bNonFinite = false;
  CStripRun m_Run;
  CBandJoin m_Join;
  int m_nPaints = 0;
  bool m_bReachedPage = false;
  CRealRect m_Painted = rcEmpty;
  bool m_bMeasuring = false;
  bool m_bClampedStroke = false;
  bool m_bDeadline = false;
  std::chrono::steady_clock::time_point m_Deadline;
  const std::atomic<bool>* m_pCancel = nullptr;
  bool m_bAbandoned = false;
};

#endif

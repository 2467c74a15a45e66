#include "hosts/cairo_host.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "hosts/call_format.h"
#include "hosts/host_record.h"
#include "hosts/page_clip.h"
#include "hosts/strip_paint.h"
#include "hosts/stroke_extents.h"
#include "render/pathreader.h"

namespace {

// One per thread, so that hosts on different threads run commands at once.
thread_local CCairoHost* pCurrentHost = nullptr;

CCairoHost& Host() { return CCairoHost::Current(); }

// How far outside what the clip lets through a filled or clipping path is
// cut: past the last pixel that antialiasing could touch.
constexpr double dFillMargin = 2;

// The segments of a piece of a stroke wider than the page (StrokeDrawn).
constexpr int nStrokePiece = 256;

// The operations behind the record's entries. Each entry traces its call
// first, with the arguments the recording host logs, so that traces of both
// hosts compare line by line.
struct COperations {
  static void Trace(const char* name, std::vector<double> args) { Host().Log(name, args); }

  static void Unexpected(int slot) {
    const std::string what = "unexpected slot " + std::to_string(slot);
    Host().Log(what.c_str());
    Host().Problem(what);
  }

  static int GetString(HOSTHANDLE h, char* buffer, int length, int* written) {
    return Host().OperandStack().GetString(h, buffer, length, written);
  }

  static int StringLength(HOSTHANDLE h, int* length) {
    return Host().OperandStack().StringLength(h, length);
  }

  static int CurrentPoint(double* x, double* y) {
    Host().GetCurrentPoint(x, y);
    return 0;
  }

  static int MoveTo(double x, double y) {
    Host().CurrentPath().MoveTo(x, y);
    return 0;
  }

  static int LineTo(double x, double y) {
    Host().CurrentPath().LineTo(x, y);
    return 0;
  }

  static int CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Host().CurrentPath().CurveTo(x1, y1, x2, y2, x3, y3);
    return 0;
  }

  static int NewPath() {
    Host().CurrentPath().Clear();
    return 0;
  }

  static int SetLineWidth(double width) {
    Host().SetLineWidth(width);
    return 0;
  }

  static int ClosePath() {
    Host().CurrentPath().ClosePath();
    return 0;
  }

  static int Stroke() {
    Host().Stroke();
    return 0;
  }

  static int Fill() {
    Host().Fill();
    return 0;
  }

  static int Clip() {
    Host().Clip();
    return 0;
  }

  static int GSave() {
    Host().GSave();
    return 0;
  }

  static int GRestore() { return Host().GRestore(); }

  static int SetRGBColor(double red, double green, double blue) {
    Host().SetRGBColor(red, green, blue);
    return 0;
  }

  static int OperandCount(int* count) {
    *count = int(Host().Operands().size());
    return 0;
  }

  static int GetOperand(int index, HOSTHANDLE* out) {
    return Host().OperandStack().GetOperand(index, out);
  }

  static int PopOperands(int n) { return Host().OperandStack().Pop(n); }

  static int PathLength(int* count) {
    *count = Host().PathLength();
    return 0;
  }

  static int GetPath(HOSTPATH* elements) {
    Host().GetPath(elements);
    return 0;
  }
};

}  // namespace

CCairoHost::CCairoHost(cairo_t* cr, double pageHeight) : m_pPrevious(pCurrentHost), m_pContext(cr) {
  FillTracedRecord<COperations>(m_Host);

  // The context is left as it was found when the host goes.
  cairo_save(cr);
  cairo_translate(cr, 0, pageHeight);
  cairo_scale(cr, 1, -1);
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  pCurrentHost = this;
}

CCairoHost::~CCairoHost() {
  PaintHeld();
  for (size_t i = 0; i < m_Saved.size(); ++i) cairo_restore(m_pContext);
  cairo_restore(m_pContext);
  pCurrentHost = m_pPrevious;
}

CCairoHost& CCairoHost::Current() {
  assert(pCurrentHost && "a CCairoHost must exist while its record is used");
  return *pCurrentHost;
}

void CCairoHost::SetPath(const std::vector<HOSTPATH>& path) {
  m_State.SetElements(path);
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& segment) {
    m_State.x = segment.to.x;
    m_State.y = segment.to.y;
    return true;
  });
}

void CCairoHost::Log(const char* name, const std::vector<double>& args) {
  if (m_bTracing) m_Trace.push_back(FormatCall(name, args));
}

// An empty path keeps the point its last element left.
void CCairoHost::GetCurrentPoint(double* x, double* y) const {
  *x = m_State.x;
  *y = m_State.y;
}


CRealRect CCairoHost::DrawableBox(double margin) const {
  double left, bottom, right, top;
  cairo_clip_extents(m_pContext, &left, &bottom, &right, &top);
  // Within cairo's fixed-point range, however far an unbounded surface
  // reaches.
  const double farthest = 1 << 21;
  return CRealRect(std::max(std::min(left, right) - margin, -farthest), std::min(std::max(bottom, top) + margin, farthest),
                   std::min(std::max(left, right) + margin, farthest),
                   std::max(std::min(bottom, top) - margin, -farthest));
}

void AppendPath(cairo_t* cr, const std::vector<HOSTPATH>& path) {
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    switch (s.kind) {
      case EPathSegment::Move: cairo_move_to(cr, s.to.x, s.to.y); break;
      case EPathSegment::Line: cairo_line_to(cr, s.to.x, s.to.y); break;
      case EPathSegment::Curve: cairo_curve_to(cr, s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
      case EPathSegment::Close: cairo_close_path(cr); break;
      case EPathSegment::Unknown: break;
    }
    return true;
  });
}

bool CCairoHost::Replay(const std::vector<HOSTPATH>& whole, double margin) {
  cairo_t* cr = m_pContext;
  cairo_new_path(cr);
  for (const HOSTPATH& e : whole)
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
      m_bNonFinite = true;
      return false;
    }
  const CRealRect box = DrawableBox(margin);
  std::vector<HOSTPATH> cut;
  const bool bWithin = LiesWithin(whole, box);
  if (!bWithin) cut = ClipToBox(whole, box);
  const std::vector<HOSTPATH>& path = bWithin ? whole : cut;
  AppendPath(cr, path);
  return true;
}

void CCairoHost::SetDeadline(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* pCancel) {
  m_bDeadline = true;
  m_Deadline = deadline;
  m_pCancel = pCancel;
}

bool CCairoHost::Abandon() {
  if (!m_bAbandoned && m_bDeadline)
    m_bAbandoned = (m_pCancel && m_pCancel->load()) || std::chrono::steady_clock::now() > m_Deadline;
  return m_bAbandoned;
}

void CCairoHost::EndStripRun() {
  if (m_Run.Empty()) return;
  const CStrip bounds = m_Run.Bounds();
  Covered(bounds.left, bounds.bottom, bounds.right, bounds.top);
  if (!Abandon() && !m_bMeasuring) Painted(PaintStripRun(m_pContext, m_Run));
  m_Run.Clear();
}

void CCairoHost::EndBandJoin() {
  if (!m_Join.Active()) return;
  if (!Abandon() && Replay(m_Join.Path(), dFillMargin)) {
    // What the bands covered: the path, within their strips and within the
    // clip of the state they were painted in.
    double x1, y1, x2, y2;
    cairo_path_extents(m_pContext, &x1, &y1, &x2, &y2);
    const CStrip strips = m_Join.Sweep().Bounds();
    const CState& painter = m_Join.Depth() < m_Saved.size() ? m_Saved[m_Join.Depth()] : m_State;
    Covered(painter, std::max(std::min(x1, x2), strips.left), std::max(std::min(y1, y2), strips.bottom),
            std::min(std::max(x1, x2), strips.right), std::min(std::max(y1, y2), strips.top));
    if (m_bMeasuring) cairo_new_path(m_pContext);
    else Painted(FillWithSweep(m_pContext, m_Join.Sweep()));
  }
  m_Join.Clear();
}

void CCairoHost::NarrowClip(const std::vector<HOSTPATH>& path, bool bClippedBefore) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (Replay(path, dFillMargin)) cairo_fill_extents(m_pContext, &x1, &y1, &x2, &y2);
  const CRealRect box(std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2));
  CRealRect& clip = m_State.clipBox;
  clip = bClippedBefore ? CRealRect(std::max(clip.left, box.left), std::min(clip.top, box.top),
                                    std::min(clip.right, box.right), std::max(clip.bottom, box.bottom))
                        : box;
  cairo_clip(m_pContext);
}

void CCairoHost::GiveHeldClip() {
  if (!m_State.bClipHeld) return;
  // Held bands come before anything painted under the clip.
  EndBandJoin();
  if (!Abandon()) NarrowClip(*m_State.pClipPath, m_State.bClippedBeforeHeld);
  m_State.bClipHeld = false;
}

void CCairoHost::PaintHeld() {
  EndBandJoin();
  if (m_Run.Empty()) return;
  GiveHeldClip();
  EndStripRun();
}

bool CCairoHost::HoldClip() {
  // A clip held already, here or in a state below, is given before another
  // narrows it.
  if (m_State.bClipHeld || m_State.nClips > 0 || !m_Run.Empty()) return false;
  m_State.bClipHeld = true;
  m_State.bClippedBeforeHeld = m_State.bClipped;
  return true;
}

bool CCairoHost::HoldBand() {
  if (m_State.nClips != 1 || m_State.bPaintedOther || m_Run.Empty() || m_Run.Sweep() == CStripRun::ESweep::none)
    return false;
  // Held bands are painted in the state below, under cairo's clip: a clip
  // that state holds back is not in it.
  if (m_Saved.back().bClipHeld) return false;
  const size_t depth = m_Saved.size() - 1;
  if (!m_Join.Joins(*m_State.pClipPath, m_Run, depth)) {
    // Bands that this one does not carry on are painted before it. No clip
    // has been given to cairo since they were held (a clip given ends
    // them), so cairo's clip is still the one they were held under.
    EndBandJoin();
    m_Join.Start(*m_State.pClipPath, m_Run, depth);
  }
  m_Run.Clear();
  return true;
}

void CCairoHost::Painted(bool bOnPage) {
  ++m_nPaints;
  m_bReachedPage = m_bReachedPage || bOnPage;
}

void CCairoHost::Covered(double x1, double y1, double x2, double y2) { Covered(m_State, x1, y1, x2, y2); }

void CCairoHost::Covered(const CState& state, double x1, double y1, double x2, double y2) {
  CRealRect box(std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2));
  if (state.bClipped) {
    const CRealRect& clip = state.clipBox;
    box = CRealRect(std::max(box.left, clip.left), std::min(box.top, clip.top), std::min(box.right, clip.right),
                    std::max(box.bottom, clip.bottom));
  }
  if (box.left < box.right && box.bottom < box.top) m_Painted |= box;
}

// Whether a box in user space meets what the clip lets through.
bool CCairoHost::MeetsClip(double x1, double y1, double x2, double y2) const {
  const CRealRect clip = DrawableBox(0);
  return std::max(x1, x2) > clip.left && std::min(x1, x2) < clip.right && std::max(y1, y2) > clip.bottom &&
         std::min(y1, y2) < clip.top && clip.left < clip.right && clip.bottom < clip.top;
}

// Working a stroke's extents out means stroking the path, which costs as
// much as drawing it: the path's own extents, grown by as far as the stroke
// reaches, decide wherever they lie wholly inside the clip's box or wholly
// outside it.
bool CCairoHost::StrokeShows(double reach) const {
  double x1, y1, x2, y2;
  cairo_path_extents(m_pContext, &x1, &y1, &x2, &y2);
  const CRealRect clip = DrawableBox(0);
  const bool bPath = x1 < x2 || y1 < y2;
  x1 -= reach, y1 -= reach, x2 += reach, y2 += reach;
  if (!MeetsClip(x1, y1, x2, y2)) return false;
  if (bPath && x1 > clip.left && x2 < clip.right && y1 > clip.bottom && y2 < clip.top) return true;
  cairo_stroke_extents(m_pContext, &x1, &y1, &x2, &y2);
  return MeetsClip(x1, y1, x2, y2);
}

// Painting consumes the path, as in a page-description host. A strip under a
// clip joins the run; anything else ends it first, so that what is painted
// keeps its order.
void CCairoHost::Fill() {
  CStrip strip;
  if (m_State.bClipped && AsStrip(m_State.path, strip)) {
    double alpha;
    cairo_pattern_get_rgba(cairo_get_source(m_pContext), &strip.red, &strip.green, &strip.blue, &alpha);
    m_Run.Add(strip);
  } else {
    PaintHeld();
    GiveHeldClip();
    m_State.bPaintedOther = true;
    if (!Abandon() && Replay(m_State.path, dFillMargin)) {
      double x1, y1, x2, y2;
      cairo_fill_extents(m_pContext, &x1, &y1, &x2, &y2);
      Covered(x1, y1, x2, y2);
      Painted(MeetsClip(x1, y1, x2, y2));
      if (m_bMeasuring) cairo_new_path(m_pContext);
      else cairo_fill(m_pContext);
    }
  }
  m_State.Clear();
}

void CCairoHost::Stroke() {
  PaintHeld();
  GiveHeldClip();
  m_State.bPaintedOther = true;
  if (Abandon()) {
    m_State.Clear();
    return;
  }
  // Past a few diagonals of the page a wider stroke covers no more of it.
  const double asked = cairo_get_line_width(m_pContext);
  const CRealRect page = DrawableBox(0);
  const double widest = dStrokeDiagonals * std::max(1.0, std::hypot(page.Width(), page.Height()));
  if (asked > widest) {
    cairo_set_line_width(m_pContext, widest);
    m_bClampedStroke = true;
  }
  // The stroke of the box's edge, where a cut path runs, must not reach the
  // page: the margin is as wide as a mitred join can reach.
  const double reach = cairo_get_line_width(m_pContext) / 2 * std::max(1.0, cairo_get_miter_limit(m_pContext));
  if (Replay(m_State.path, dFillMargin + reach)) {
    if (m_bMeasuring) {
      double x1, y1, x2, y2;
      StrokeExtents(m_pContext, reach, &x1, &y1, &x2, &y2);
      Covered(x1, y1, x2, y2);
      Painted(MeetsClip(x1, y1, x2, y2));
    } else {
      // Drawn, the stroke's box counts with as far as its joins could reach.
      double x1, y1, x2, y2;
      cairo_path_extents(m_pContext, &x1, &y1, &x2, &y2);
      Covered(x1 - reach, y1 - reach, x2 + reach, y2 + reach);
      Painted(StrokeShows(reach));
      StrokeDrawn(std::hypot(page.Width(), page.Height()));
    }
  }
  cairo_set_line_width(m_pContext, asked);
  m_State.Clear();
}

// A stroke as wide as the page crosses every row of it from every segment:
// cairo spends seconds on one of many thousand segments, in one call that
// no deadline reaches. On an image such a stroke is painted a few hundred
// segments at a time, whole subpaths, looking at the clock between them; an
// opaque colour painted again over itself shows the same but where the
// pieces' antialiased edges meet.
void CCairoHost::StrokeDrawn(double pageDiagonal) {
  cairo_t* cr = m_pContext;
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE ||
      !(cairo_get_line_width(cr) >= pageDiagonal)) {
    cairo_stroke(cr);
    return;
  }
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  // Each piece begins at a move, so that no subpath loses its start.
  int begun = 0, segments = 0;
  for (int i = 0; i <= path->num_data; i += i < path->num_data ? path->data[i].header.length : 1) {
    const bool bEnd = i == path->num_data;
    if (bEnd || (path->data[i].header.type == CAIRO_PATH_MOVE_TO && segments >= nStrokePiece)) {
      cairo_path_t piece = {CAIRO_STATUS_SUCCESS, path->data + begun, i - begun};
      if (Abandon()) break;
      cairo_append_path(cr, &piece);
      cairo_stroke(cr);
      begun = i;
      segments = 0;
    }
    if (!bEnd && path->data[i].header.type != CAIRO_PATH_MOVE_TO) ++segments;
  }
  cairo_path_destroy(path);
}

// Narrows the clip; the current path stays. A path that cannot be placed
// clips everything away.
void CCairoHost::Clip() {
  if (!m_Run.Empty()) PaintHeld();
  if (!HoldClip()) {
    // The bands held back are painted under the clip they were clipped in.
    EndBandJoin();
    GiveHeldClip();
    if (!Abandon()) NarrowClip(m_State.path, m_State.bClipped);
  }
  m_State.bClipped = true;
  ++m_State.nClips;
  m_State.pClipPath = std::make_shared<const std::vector<HOSTPATH>>(m_State.path);
}

void CCairoHost::GSave() {
  if (!m_Run.Empty()) PaintHeld();
  cairo_save(m_pContext);
  // A state that saves again is no band.
  m_State.bPaintedOther = true;
  m_Saved.push_back(m_State);
  m_State.nClips = 0;
  m_State.bPaintedOther = false;
}

int CCairoHost::GRestore() {
  if (m_Saved.empty()) {
    PaintHeld();
    Problem("GRestore without GSave");
    return 1;
  }
  if (!HoldBand()) {
    if (!m_Run.Empty()) PaintHeld();
    // The bands held back were painted in this state, under its clip.
    if (m_Join.Active() && m_Saved.size() == m_Join.Depth()) EndBandJoin();
  }
  cairo_restore(m_pContext);
  if (m_Saved.size() == 1) m_PathAtLastRestore = m_State.path;
  m_State = std::move(m_Saved.back());
  m_Saved.pop_back();
  return 0;
}

void CCairoHost::SetRGBColor(double red, double green, double blue) {
  cairo_set_source_rgb(m_pContext, red, green, blue);
}

void CCairoHost::SetLineWidth(double width) { cairo_set_line_width(m_pContext, width); }

void CCairoHost::GetPath(HOSTPATH* elements) const {
  if (!m_State.path.empty())
    std::memcpy(elements, m_State.path.data(), m_State.path.size() * sizeof(HOSTPATH));
}

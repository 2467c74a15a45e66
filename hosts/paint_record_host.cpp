/*
 * Records each fill and stroke with the index of its path and clip, and works out boxes and widths
 * from that record afterwards. The HOST record's entries are static functions that reach the
 * object through pCurrentHost and change m_State. Saved states and paints hold a clip's number, so
 * lists in m_Clips and m_Paths are not changed once added. Hosts nest and must be destroyed in
 * reverse order of their making, since each destructor puts back the pointer its constructor
 * found.
 */
#include "hosts/paint_record_host.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "hosts/band_join.h"
#include "hosts/host_record.h"
#include "hosts/stroke_width.h"

namespace {

CPaintRecordHost* pCurrentHost = nullptr;

bool Finite(const std::vector<HOSTPATH>& path) {
  return std::all_of(path.begin(), path.end(),
                     [](const HOSTPATH& e) { return std::isfinite(e.x) && std::isfinite(e.y); });
}

// The part of a box that another lets through; rcEmpty where they do not meet.
CRealRect Meet(const CRealRect& a, const CRealRect& b) {
  // Boxes that only touch give a flat box, not rcEmpty: 0..5 and 5..9 along x meet in 5..5, while
  // 0..4 and 5..9 would put left beyond right.
  const CRealRect met(std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                      std::max(a.bottom, b.bottom));
  return met.left <= met.right && met.bottom <= met.top ? met : rcEmpty;
}

}  // namespace

struct CPaintRecordHost::COperations : CPathOperations<CPaintRecordHost::COperations> {
  static CState& State() { return Current().m_State; }
  static void Unexpected(int slot) { Current().m_Problems.push_back("unexpected slot " + std::to_string(slot)); }
  static int GetString(HOSTHANDLE h, char* buffer, int length, int* written) {
    return Current().m_Operands.GetString(h, buffer, length, written);
  }
  static int StringLength(HOSTHANDLE h, int* length) { return Current().m_Operands.StringLength(h, length); }
  // Painting consumes the path, as in a page-description host.
  static int Stroke() {
    Current().Paint(true);
    return 0;
  }
  static int Fill() {
    Current().Paint(false);
    return 0;
  }
  static int Clip() {
    CPaintRecordHost& host = Current();
    // Works on a copy, since saved states and earlier paints still refer to the old list: under
    // clip 0, which is empty, path 3 makes a new clip {3}, and path 5 after it {3, 5}. The current
    // path stays for a stroke that follows.
    std::vector<std::size_t> clip = host.m_Clips[host.m_State.nClip];
    host.m_nLatestClipPath = host.KeepPath();
    clip.push_back(host.m_nLatestClipPath);
    host.m_State.nClip = host.m_Clips.size();
    host.m_Clips.push_back(std::move(clip));
    return 0;
  }
  static int GSave() {
    Current().m_Saved.push_back(State());
    return 0;
  }
  static int GRestore() {
    CPaintRecordHost& host = Current();
    if (host.m_Saved.empty()) {
      host.m_Problems.push_back("GRestore without GSave");
      return 1;
    }
    // One saved state left means this restore ends the outermost save. The path must be copied
    // before the next line overwrites it.
    if (host.m_Saved.size() == 1) host.m_PathAtLastRestore = host.m_State.path;
    host.m_State = std::move(host.m_Saved.back());
    host.m_Saved.pop_back();
    return 0;
  }
  static int OperandCount(int* count) {
    *count = int(Current().m_Operands.size());
    return 0;
  }
  static int GetOperand(int index, HOSTHANDLE* out) { return Current().m_Operands.GetOperand(index, out); }
  static int PopOperands(int n) { return Current().m_Operands.Pop(n); }
};

CPaintRecordHost::CPaintRecordHost() : m_pPrevious(pCurrentHost) {
  FillRecord<COperations>(m_Host);
  pCurrentHost = this;
}

CPaintRecordHost::~CPaintRecordHost() { pCurrentHost = m_pPrevious; }

CPaintRecordHost& CPaintRecordHost::Current() {
  assert(pCurrentHost && "a CPaintRecordHost must exist while its record is used");
  return *pCurrentHost;
}

void CPaintRecordHost::SetPath(const std::vector<HOSTPATH>& path) {
  m_State.SetElements(path);
  if (!path.empty()) {
    m_State.x = path.back().x;
    m_State.y = path.back().y;
  }
}

void CPaintRecordHost::Paint(bool bStroke) {
  CRecordedPaint paint;
  paint.bStroke = bStroke;
  paint.red = m_State.red;
  paint.green = m_State.green;
  paint.blue = m_State.blue;
  paint.lineWidth = m_State.lineWidth;
  // KeepPath reads the path in m_State, so it has to run before Clear; colour, width and clip stay
  // for the next paint.
  paint.nPath = m_nLatestPaintPath = KeepPath();
  paint.nClip = m_State.nClip;
  m_Paints.push_back(paint);
  m_State.Clear();
}

std::size_t CPaintRecordHost::KeepPath() {
  // Only the latest clip's and paint's paths are compared. Clip A becomes path 0 and a stroke of A
  // reuses it; after a clip to B (path 1) and a fill of B, a new clip to A matches neither and is
  // kept again as path 2.
  for (std::size_t latest : {m_nLatestClipPath, m_nLatestPaintPath})
    if (latest != npos && SamePath(m_Paths[latest], m_State.path)) return latest;
  m_Paths.push_back(m_State.path);
  m_PathFinite.push_back(Finite(m_State.path));
  m_PathBoxes.push_back(PathBox(m_State.path));
  return m_Paths.size() - 1;
}

bool CPaintRecordHost::Drawable(const CRecordedPaint& paint) const {
  if (!m_PathFinite[paint.nPath]) return false;
  for (std::size_t clip : m_Clips[paint.nClip])
    if (!m_PathFinite[clip]) return false;
  return true;
}

CRealRect CPaintRecordHost::PathBox(const std::vector<HOSTPATH>& path) {
  CRealRect box = rcEmpty;
  // A move counts only when something other than a move follows: m (0, 0), l (10, 0), m (50, 50)
  // gives 0..10 along x. Control points count too, so the box holds the whole curve and may exceed
  // it.
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i].cmd != 'm' || (i + 1 < path.size() && path[i + 1].cmd != 'm')) CheckMinMax(box, path[i].x, path[i].y);
  return box;
}

CRealRect CPaintRecordHost::PaintedBox() const {
  CRealRect painted = rcEmpty;
  for (const CRecordedPaint& paint : m_Paints) {
    if (!Drawable(paint)) continue;
    CRealRect box = m_PathBoxes[paint.nPath];
    if (box.left > box.right) continue;
    if (paint.bStroke) {
      const double reach = paint.lineWidth / 2;
      box = CRealRect(box.left - reach, box.top + reach, box.right + reach, box.bottom - reach);
    }
    // Each clip path cuts by its box, not its outline, so the result can be larger than what is
    // really covered. A box left flat by a clip counts as nothing, and no later clip can widen it
    // again.
    for (std::size_t clip : m_Clips[paint.nClip]) {
      const CRealRect& clipBox = m_PathBoxes[clip];
      box = clipBox.left > clipBox.right ? rcEmpty : Meet(box, clipBox);
      if (box.left >= box.right || box.bottom >= box.top) box = rcEmpty;
      if (box.left > box.right) break;
    }
    if (box.left <= box.right) painted |= box;
  }
  return painted;
}

bool CPaintRecordHost::SawNonFinite() const {
  return std::any_of(m_Paints.begin(), m_Paints.end(),
                     [this](const CRecordedPaint& paint) { return !m_PathFinite[paint.nPath]; });
}

double CPaintRecordHost::DrawnLineWidth(const CRecordedPaint& paint, double width, double height) const {
  double left = 0, right = width, bottom = 0, top = height;
  for (std::size_t clip : m_Clips[paint.nClip]) {
    CRealRect c = m_PathBoxes[clip];
    if (c.left > c.right) c = CRealRect(0, 0, 0, 0);
    left = std::max(left, c.left), right = std::min(right, c.right);
    bottom = std::max(bottom, c.bottom), top = std::min(top, c.top);
  }
  // Boxes that miss each other would give negative sides, hence the floors at 0. A visible part of
  // 30 by 40 has diagonal 50 and allows 50 * dStrokeDiagonals; below a diagonal of 1 the limit
  // stops shrinking.
  const double diagonal = std::hypot(std::max(0.0, right - left), std::max(0.0, top - bottom));
  const double widest = dStrokeDiagonals * std::max(1.0, diagonal);
  return paint.lineWidth > widest ? widest : paint.lineWidth;
}

bool CPaintRecordHost::Narrowed(double width, double height) const {
  return std::any_of(m_Paints.begin(), m_Paints.end(), [&](const CRecordedPaint& paint) {
    return paint.bStroke && Drawable(paint) && DrawnLineWidth(paint, width, height) < paint.lineWidth;
  });
}

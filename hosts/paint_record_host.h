#ifndef PATHTEST_HOSTS_PAINT_RECORD_HOST_H
#define PATHTEST_HOSTS_PAINT_RECORD_HOST_H

// A host that keeps what a run paints instead of drawing it: each fill and
// stroke with its path, its colour, its line width and the clip it is
// painted under, for a page that draws them itself (on a canvas). A clip is
// kept once however many fills are painted under it, as the strips of a
// gradient are, and a path once for a clip or paint that follows the latest
// clip or paint on the same elements: each band of a gradient clips to the
// bent path anew and its outline strokes it after, and a page that finds
// them one path joins the bands into one fill and outlines that fill. The
// record's entries reach the host through one current-host pointer, so one
// such host is current at a time (the latest one made).

#include <cstddef>
#include <string>
#include <vector>

#include "base/realrect.h"
#include "hosts/host_path.h"
#include "hosts/operand_stack.h"
#include "pathtest/host.h"

struct CRecordedPaint {
  bool bStroke = false;
  double red = 0, green = 0, blue = 0;
  double lineWidth = 1;
  std::size_t nPath = 0;  // in Paths()
  std::size_t nClip = 0;  // in Clips(); clip 0 lets everything through
};

class CPaintRecordHost {
public:
  CPaintRecordHost();
  ~CPaintRecordHost();
  CPaintRecordHost(const CPaintRecordHost&) = delete;
  CPaintRecordHost& operator=(const CPaintRecordHost&) = delete;

  HOST* Record() { return &m_Host; }
  void PushOperand(const std::string& text) { m_Operands.Push(text); }
  // The current path, and the current point where its last element ends.
  void SetPath(const std::vector<HOSTPATH>& path);

  const std::vector<CRecordedPaint>& Paints() const { return m_Paints; }
  const std::vector<std::vector<HOSTPATH>>& Paths() const { return m_Paths; }
  // Each clip as the paths (in Paths()) it was narrowed to, in order.
  const std::vector<std::vector<std::size_t>>& Clips() const { return m_Clips; }
  // The path as it stood at the latest GRestore that ended the outermost
  // save: after a command's run, the path it built inside its own save.
  const std::vector<HOSTPATH>& PathAtLastRestore() const { return m_PathAtLastRestore; }
  // Calls through a slot a command must not use, or a GRestore with no
  // GSave to match.
  const std::vector<std::string>& Problems() const { return m_Problems; }

  // Whether every coordinate of a paint's path and of its clip's is finite:
  // the others are not drawn.
  bool Drawable(const CRecordedPaint& paint) const;
  // The box of a path's points, leaving out a move that starts nothing (the
  // image of the current point ends every bent path so); rcEmpty for none.
  static CRealRect PathBox(const std::vector<HOSTPATH>& path);
  // What the drawable paints cover, each within the boxes of its clip, a
  // stroke standing out by half its line width; rcEmpty for nothing.
  CRealRect PaintedBox() const;
  // Whether some paint has a path to paint that is not finite.
  bool SawNonFinite() const;
  // The width a stroke is drawn at on a page width by height: at most
  // dStrokeDiagonals diagonals of what its clip lets through of the page.
  double DrawnLineWidth(const CRecordedPaint& paint, double width, double height) const;
  // Whether some drawable stroke is drawn narrower than asked.
  bool Narrowed(double width, double height) const;

  static CPaintRecordHost& Current();

  // The operations behind the record's entries.
  struct COperations;

private:
  struct CState : CHostPath {
    std::size_t nClip = 0;
    double red = 0, green = 0, blue = 0;
    double lineWidth = 1;
  };
  void Paint(bool bStroke);
  // The index in Paths() of the current path: the latest clip's or paint's
  // when it has the same elements, else a new one.
  std::size_t KeepPath();

  HOST m_Host;
  CPaintRecordHost* m_pPrevious;
  COperandStack m_Operands{1};
  CState m_State;
  std::vector<CState> m_Saved;
  std::vector<CRecordedPaint> m_Paints;
  std::vector<std::vector<HOSTPATH>> m_Paths;
  // Of each path in m_Paths, worked out once when it is kept: every paint
  // under a clip asks them of the clip's path, thousands of elements long
  // for a gradient's strips under the bent path.
  std::vector<bool> m_PathFinite;
  std::vector<CRealRect> m_PathBoxes;
  // In m_Paths, what the latest clip and the latest paint were given, when there was one.
  static constexpr std::size_t npos = std::size_t(-1);
  std::size_t m_nLatestClipPath = npos, m_nLatestPaintPath = npos;
  std::vector<std::vector<std::size_t>> m_Clips{{}};
  std::vector<std::string> m_Problems;
  std::vector<HOSTPATH> m_PathAtLastRestore;
};

#endif

#include "render/twist.h"

#include <memory>

#include "effects/effect.h"

const char* szCmd = "ml12";
thread_local double dXcur = 0;
thread_local double dYcur = 0;

namespace {

// Which command letters count for the bounds, looked up once per path
// rather than searched for in szCmd once per element. The terminating zero
// of szCmd is no command letter.
class CCountedLetters {
public:
  CCountedLetters() {
    for (const char* p = szCmd; *p != '\0'; ++p) m_abCounts[static_cast<unsigned char>(*p)] = true;
  }

  bool Counts(const HOSTPATH& element) const {
    if (!m_abCounts[static_cast<unsigned char>(element.cmd)]) return false;
    return !(element.cmd == 'm' && element.x == dXcur && element.y == dYcur);
  }

private:
  bool m_abCounts[256] = {};
};

bool IsEmpty(const CRealRect& rect) {
  return rect.left == rcEmpty.left && rect.top == rcEmpty.top && rect.right == rcEmpty.right &&
         rect.bottom == rcEmpty.bottom;
}

struct SPoint {
  double x;
  double y;
};

// Re-emits path elements to the host one call at most each, keeping the
// curve control points that a later curve end uses.
class CPathEmitter {
public:
  explicit CPathEmitter(HOST* pHOST) : m_pHOST(pHOST) {}

  void Emit(char cmd, SPoint pt) {
    switch (cmd) {
      case 'm':
        m_pHOST->MoveTo(pt.x, pt.y);
        m_ptStart = pt;
        m_bStart = true;
        SetPen(pt);
        break;
      case 'l':
        m_pHOST->LineTo(pt.x, pt.y);
        SetPen(pt);
        break;
      case '1':
        m_ptFirst = pt;
        m_bFirst = true;
        break;
      case '2':
        m_ptSecond = pt;
        m_bSecond = true;
        break;
      case 'c': {
        // Without control points of its own so far the curve runs straight
        // from where the pen is to its end.
        const SPoint ptFirst = m_bFirst ? m_ptFirst : m_bPen ? m_ptPen : pt;
        const SPoint ptSecond = m_bSecond ? m_ptSecond : pt;
        m_pHOST->CurveTo(ptFirst.x, ptFirst.y, ptSecond.x, ptSecond.y, pt.x, pt.y);
        SetPen(pt);
        break;
      }
      case 'h':
        m_pHOST->ClosePath();
        if (m_bStart) SetPen(m_ptStart);
        break;
      default:
        break;
    }
  }

private:
  void SetPen(SPoint pt) {
    m_ptPen = pt;
    m_bPen = true;
  }

  HOST* m_pHOST;
  SPoint m_ptFirst{0, 0};
  SPoint m_ptSecond{0, 0};
  SPoint m_ptPen{0, 0};
  SPoint m_ptStart{0, 0};
  bool m_bFirst = false;
  bool m_bSecond = false;
  bool m_bPen = false;
  bool m_bStart = false;
};

}  // namespace

CRealRect GetRect(const HOSTPATH* elements, int count) {
  const CCountedLetters letters;
  CRealRect rect = rcEmpty;
  for (int i = 0; i < count; ++i)
    if (letters.Counts(elements[i])) CheckMinMax(rect, elements[i].x, elements[i].y);
  return rect;
}

void TwistPath(HOST* pHOST, CEffect& effect) {
  int n = 0;
  pHOST->PathLength(&n);
  if (n < 0) n = 0;
  const std::unique_ptr<HOSTPATH[]> elements(new HOSTPATH[n]());

  double cx = 0;
  double cy = 0;
  pHOST->CurrentPoint(&cx, &cy);

  pHOST->GetPath(elements.get());
  pHOST->NewPath();

  // Stored only now: a nested run inside GetPath or NewPath stores its own.
  dXcur = cx;
  dYcur = cy;
  CRealRect bounds = GetRect(elements.get(), n);
  CPathEmitter emitter(pHOST);
  if (IsEmpty(bounds)) {
    // Nothing to fit the path by: every offset would be infinite, so the path
    // goes back as it came.
    for (int i = 0; i < n; ++i) emitter.Emit(elements[i].cmd, {elements[i].x, elements[i].y});
    return;
  }

  const double dx = cx - bounds.left;
  const double dy = cy - bounds.top;
  bounds.Move(dx, dy);
  effect.SetBaseRect(bounds);

  for (int i = 0; i < n; ++i) {
    const double x = elements[i].x + dx;
    const double y = elements[i].y + dy;
    const double X = effect.GetX(x, y);
    const double Y = effect.GetY(x, y);
    emitter.Emit(elements[i].cmd, {X, Y});
  }
}

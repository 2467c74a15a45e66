#include "render/twist.h"

#include <memory>

#include "effects/effect.h"
#include "render/pathreader.h"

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

// Re-emits the segments of a path, one host call at most per element.
template <class Map>
void Emit(HOST* pHOST, const HOSTPATH* elements, int count, Map map) {
  CPathReader<Map> reader(elements, count, map);
  for (CPathSegment s; reader.Next(s);) {
    switch (s.kind) {
      case EPathSegment::Move: pHOST->MoveTo(s.to.x, s.to.y); break;
      case EPathSegment::Line: pHOST->LineTo(s.to.x, s.to.y); break;
      case EPathSegment::Curve: pHOST->CurveTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
      case EPathSegment::Close: pHOST->ClosePath(); break;
      case EPathSegment::Unknown: break;
    }
  }
}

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
  if (IsEmpty(bounds)) {
    // Nothing to fit the path by: every offset would be infinite, so the path
    // goes back as it came.
    Emit(pHOST, elements.get(), n, CElementPoint());
    return;
  }

  const double dx = cx - bounds.left;
  const double dy = cy - bounds.top;
  bounds.Move(dx, dy);
  effect.SetBaseRect(bounds);

  Emit(pHOST, elements.get(), n, [&effect, dx, dy](const HOSTPATH& e) {
    const double x = e.x + dx;
    const double y = e.y + dy;
    const double X = effect.GetX(x, y);
    const double Y = effect.GetY(x, y);
    return CPathPoint{X, Y};
  });
}

#include "bench/distortion_runs.h"

#include <cassert>
#include <cstdlib>

#include "base/realrect.h"
#include "effects/factory.h"
#include "hosts/recording_host.h"
#include "render/twist.h"
#include "tests/support/glyph_path.h"

namespace {

const double dCurrentX = 10;
const double dCurrentY = 200;

// PathLength, CurrentPoint and GetPath read the path; the calls after them
// empty it and emit the bent one.
constexpr std::size_t nReadingCalls = 3;

std::unique_ptr<CEffect> MakeEffect(const char* name) {
  std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
  effect->SetSize(4000, 100);
  char token[] = "0.5 0.4";
  effect->ReadFrom(token);
  return effect;
}

// The least a bounds pass can do: the counted letters, a move to the current
// point passed over, the strict comparisons of CheckMinMax.
CRealRect Bounds(const HOSTPATH* elements, int count) {
  CRealRect rect = rcEmpty;
  for (int i = 0; i < count; ++i) {
    const HOSTPATH& e = elements[i];
    const bool bCounts = e.cmd == 'l' || e.cmd == '1' || e.cmd == '2' ||
                         (e.cmd == 'm' && !(e.x == dCurrentX && e.y == dCurrentY));
    if (bCounts) CheckMinMax(rect, e.x, e.y);
  }
  return rect;
}

// Where the bounds go, so that their pass is not left out.
volatile double dBoundsSink = 0;

void Keep(const CRealRect& rect) { dBoundsSink = rect.left + rect.top + rect.right + rect.bottom; }

}  // namespace

CDistortionRuns::CDistortionRuns(const char* name, std::size_t n)
    : m_Path(GlyphPath(n)), m_pEffect(MakeEffect(name)), m_Buffer(m_Path.size()) {
  {
    CRecordingHost recorder;
    recorder.SetPath(m_Path);
    recorder.SetCurrentPoint(dCurrentX, dCurrentY);
    const std::unique_ptr<CEffect> effect = MakeEffect(name);
    TwistPath(recorder.Record(), *effect);
    m_Calls = Capture(recorder);
  }
  assert(m_Calls.size() > nReadingCalls);
  m_Host.SetPath(m_Path);
  m_Host.SetCurrentPoint(dCurrentX, dCurrentY);
}

void CDistortionRuns::System() { TwistPath(m_Host.Record(), *m_pEffect); }

void CDistortionRuns::Floor() {
  Replay(m_Host.Record(), m_Calls.data(), m_Calls.data() + m_Calls.size(), m_Buffer.data());
}

void CDistortionRuns::FairFloor() {
  const int n = int(m_Path.size());
  HOSTPATH* elements = static_cast<HOSTPATH*>(std::calloc(std::size_t(n), sizeof(HOSTPATH)));
  const CCallImage* const read = m_Calls.data() + nReadingCalls;
  Replay(m_Host.Record(), m_Calls.data(), read, elements);
  Keep(Bounds(elements, n));
  Replay(m_Host.Record(), read, m_Calls.data() + m_Calls.size(), nullptr);
  std::free(elements);
}

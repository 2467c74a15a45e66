#ifndef PATHTEST_BENCH_DISTORTION_RUNS_H
#define PATHTEST_BENCH_DISTORTION_RUNS_H

// One distortion measured three ways on the first n elements of a row of
// glyphs (tests/support/glyph_path), through a null host:
// - the system: TwistPath with the named effect;
// - the call floor: the same host calls with the bent points already known,
//   GetPath writing into a buffer kept between runs;
// - the fair floor: the call floor plus what any distortion of a host's path
//   must also do, a fresh zeroed array for the host to fill and one pass
//   over it for the bounds.
// The effect has the box 4000 x 100 and the parameters "0.5 0.4".

#include <cstddef>
#include <memory>
#include <vector>

#include "bench/null_host.h"
#include "bench/replay.h"
#include "effects/effect.h"
#include "pathtest/host.h"

class CDistortionRuns {
public:
  CDistortionRuns(const char* name, std::size_t n);

  void System();
  void Floor();
  void FairFloor();

  std::size_t Elements() const { return m_Path.size(); }
  // What the host folded, so that no run can be left out unseen.
  double Sum() const { return m_Host.Sum(); }

private:
  std::vector<HOSTPATH> m_Path;
  std::unique_ptr<CEffect> m_pEffect;
  std::vector<CCallImage> m_Calls;
  std::vector<HOSTPATH> m_Buffer;
  CNullHost m_Host;
};

#endif

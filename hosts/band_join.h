#ifndef PATHTEST_HOSTS_BAND_JOIN_H
#define PATHTEST_HOSTS_BAND_JOIN_H

// The bands of one gradient as the command paints them: band after band, a
// save, a clip to the bent path, a sweep of strips and a restore, each band's
// sweep carrying the last one's on (CStripRun::ContinuedBy). The cairo host
// holds such bands back and paints them as one fill of the path
// (FillWithSweep); a band's clip is given to cairo only if the pattern
// breaks before the band ends.

#include <cstddef>
#include <vector>

#include "hosts/strip_run.h"
#include "pathtest/host.h"

// Whether two paths have the same elements.
bool SamePath(const std::vector<HOSTPATH>& a, const std::vector<HOSTPATH>& b);

class CBandJoin {
public:
  bool Active() const { return !m_Sweep.Empty(); }
  // The path every band was clipped to, and the bands' sweep joined.
  const std::vector<HOSTPATH>& Path() const { return m_Path; }
  const CStripRun& Sweep() const { return m_Sweep; }

  // Takes a band that its restore has just ended, back in the state depth
  // saves deep: true when it carries the held bands on and joins them; false
  // when it does not, and nothing is taken.
  bool Joins(const std::vector<HOSTPATH>& path, const CStripRun& band, size_t depth);
  // Holds a band as the first of a new join.
  void Start(const std::vector<HOSTPATH>& path, const CStripRun& band, size_t depth);
  // The depth of the state the held bands were painted in.
  size_t Depth() const { return m_nDepth; }
  void Clear();

private:
  std::vector<HOSTPATH> m_Path;
  CStripRun m_Sweep;
  size_t m_nDepth = 0;
};

#endif

/*
 * Decides whether a finished band carries on the held ones, growing their joined sweep if it does.
 */
#include "hosts/band_join.h"

bool SamePath(const std::vector<HOSTPATH>& a, const std::vector<HOSTPATH>& b) {
  if (a.size() != b.size()) return false;
  // Compared by value, so a path holding a NaN does not match even itself.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].cmd != b[i].cmd) return false;
  return true;
}

bool CBandJoin::Joins(const std::vector<HOSTPATH>& path, const CStripRun& band, size_t depth) {
  if (!Active() || depth != m_nDepth || !m_Sweep.ContinuedBy(band) || !SamePath(path, m_Path)) return false;
  m_Sweep.Extend(band);
  return true;
}

// Overwrites whatever is held, so the caller paints that first.
void CBandJoin::Start(const std::vector<HOSTPATH>& path, const CStripRun& band, size_t depth) {
  m_Path = path;
  m_Sweep = band;
  m_nDepth = depth;
}

void CBandJoin::Clear() {
  m_Path.clear();
  m_Sweep.Clear();
  m_nDepth = 0;
}

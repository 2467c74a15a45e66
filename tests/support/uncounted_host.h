#ifndef PATHTEST_TESTS_SUPPORT_UNCOUNTED_HOST_H
#define PATHTEST_TESTS_SUPPORT_UNCOUNTED_HOST_H

// A HOST record that forwards every call to another record with allocation
// counting paused, so that only the command's own allocations are counted
// and made to fail while the host keeps its books undisturbed. One is in use
// at a time.

#include "pathtest/host.h"

class CUncountedHost {
public:
  explicit CUncountedHost(HOST* pTarget);
  ~CUncountedHost();
  CUncountedHost(const CUncountedHost&) = delete;
  CUncountedHost& operator=(const CUncountedHost&) = delete;

  HOST* Record() { return &m_Host; }

private:
  HOST m_Host;
};

#endif

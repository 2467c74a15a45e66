#ifndef PATHTEST_TESTS_PLUGIN_FAILING_NEW_H
#define PATHTEST_TESTS_PLUGIN_FAILING_NEW_H

// The test program replaces the global allocation operators. While armed
// they count the allocations made outside the host and make the chosen one
// fail with std::bad_alloc, as exhausted memory would.

#include <cstddef>

namespace AllocationFault {

// nFailAt counts from 1; 0 only counts.
void Arm(size_t nFailAt);
// Stops counting and failing; the number of allocations counted.
size_t Disarm();

// Marks the time spent inside a host entry point: what the host allocates
// there is the host's own and is neither counted nor failed.
class CInsideHost {
public:
  CInsideHost();
  ~CInsideHost();
  CInsideHost(const CInsideHost&) = delete;
  CInsideHost& operator=(const CInsideHost&) = delete;
};

}  // namespace AllocationFault

#endif

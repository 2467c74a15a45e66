#ifndef PATHTEST_TESTS_SUPPORT_ALLOCATION_COUNT_H
#define PATHTEST_TESTS_SUPPORT_ALLOCATION_COUNT_H

// The fault-injection test replaces the global allocation operators, and the
// C library's calloc and free in front of its own. While a CAllocationCount
// lives, every allocation is counted, the chosen one fails (operator new
// throws std::bad_alloc, calloc returns null), and the blocks made are kept
// track of so that those still alive can be counted as leaks.

#include <cstddef>

class CAllocationCount {
public:
  // nFailAt: the allocation (from 1) that throws; 0 lets every one succeed.
  explicit CAllocationCount(std::size_t nFailAt = 0);
  ~CAllocationCount();
  CAllocationCount(const CAllocationCount&) = delete;
  CAllocationCount& operator=(const CAllocationCount&) = delete;

  // Allocations counted so far, the failing one included.
  std::size_t Made() const;
  // Blocks made under this count and not freed yet.
  std::size_t Live() const;

  // Allocations made while a pause lives are neither counted nor failed:
  // they belong to the host, not to the command.
  class CPause {
  public:
    CPause();
    ~CPause();
    CPause(const CPause&) = delete;
    CPause& operator=(const CPause&) = delete;
  };
};

#endif

/*
 * Routes the global operator new and delete through malloc and free so that a chosen allocation
 * can fail. Arm restarts the count and Disarm returns it.
 */
#include "tests/plugin/failing_new.h"

#include <cstdlib>
#include <new>

namespace {

bool bArmed = false;
size_t nCounted = 0;
size_t nFailAt = 0;
int nHostDepth = 0;

void* Allocate(size_t size) {
  // The count moves only while armed and outside the host. It is at least 1 when compared, so
  // nFailAt = 0 does not match.
  if (bArmed && nHostDepth == 0 && ++nCounted == nFailAt) throw std::bad_alloc();
  // malloc(0) may return null, which would pass for exhausted memory.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace AllocationFault {

void Arm(size_t nFail) {
  nCounted = 0;
  nFailAt = nFail;
  bArmed = true;
}

size_t Disarm() {
  bArmed = false;
  return nCounted;
}

CInsideHost::CInsideHost() { ++nHostDepth; }
CInsideHost::~CInsideHost() { --nHostDepth; }

}  // namespace AllocationFault

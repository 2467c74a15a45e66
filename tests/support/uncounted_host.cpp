/*
 * Gives each forwarded slot its own generated static function, which reaches the wrapped record
 * through one file-wide pointer, since a plain function pointer carries no state.
 */
#include "tests/support/uncounted_host.h"

#include <cassert>

#include "hosts/host_record.h"
#include "tests/support/allocation_count.h"

namespace {

HOST* pTarget = nullptr;

template <auto Slot>
struct CForward;

// Deduces the parameters from the slot's type, so that Call's signature matches it exactly.
template <class... A, int (*HOST::*Slot)(A...)>
struct CForward<Slot> {
  static int Call(A... args) {
    CAllocationCount::CPause pause;
    return (pTarget->*Slot)(args...);
  }
};

template <auto Slot>
void Forward(HOST& host) {
  host.*Slot = &CForward<Slot>::Call;
}

}  // namespace

CUncountedHost::CUncountedHost(HOST* pHost) {
  assert(pTarget == nullptr && "one uncounted host at a time");
  pTarget = pHost;
  // The unused slots stay the target's own, so misuse still shows there.
  m_Host = *pHost;
#define PATHTEST_FORWARD(name, slot, parameters) Forward<&HOST::name>(m_Host);
  PATHTEST_HOST_OPERATIONS(PATHTEST_FORWARD)
#undef PATHTEST_FORWARD
}

// Back to null, so that the next wrapper passes the constructor's assert.
CUncountedHost::~CUncountedHost() { pTarget = nullptr; }

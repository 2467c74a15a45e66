#include "tests/support/uncounted_host.h"

#include <cassert>

#include "tests/support/allocation_count.h"

namespace {

HOST* pTarget = nullptr;

template <auto Slot>
struct CForward;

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
  Forward<&HOST::GetString>(m_Host);
  Forward<&HOST::StringLength>(m_Host);
  Forward<&HOST::CurrentPoint>(m_Host);
  Forward<&HOST::MoveTo>(m_Host);
  Forward<&HOST::LineTo>(m_Host);
  Forward<&HOST::CurveTo>(m_Host);
  Forward<&HOST::NewPath>(m_Host);
  Forward<&HOST::SetLineWidth>(m_Host);
  Forward<&HOST::ClosePath>(m_Host);
  Forward<&HOST::Stroke>(m_Host);
  Forward<&HOST::Fill>(m_Host);
  Forward<&HOST::Clip>(m_Host);
  Forward<&HOST::GSave>(m_Host);
  Forward<&HOST::GRestore>(m_Host);
  Forward<&HOST::SetRGBColor>(m_Host);
  Forward<&HOST::OperandCount>(m_Host);
  Forward<&HOST::GetOperand>(m_Host);
  Forward<&HOST::PopOperands>(m_Host);
  Forward<&HOST::PathLength>(m_Host);
  Forward<&HOST::GetPath>(m_Host);
}

CUncountedHost::~CUncountedHost() { pTarget = nullptr; }

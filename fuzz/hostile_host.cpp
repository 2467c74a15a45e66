/*
 * Puts a misbehaving layer between the command and a recording host. A call to a forwarded
 * operation enters through CForward, where BeforeCall numbers it and may run a nested command or
 * raise an error; it then goes on through m_Behaviour, either to a Hostile function that bends the
 * answer or straight to the inner host's entry. What was done to the command is tallied in
 * m_Outcome along the way. The entries are plain functions with no host argument, so they find
 * their host through a thread-local pointer that the constructor sets.
 */
#include "fuzz/hostile_host.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "hosts/host_record.h"
#include "hosts/recording_host.h"

namespace {

// Hosts on one thread nest: each remembers the one before it and its destructor puts that back, so
// they must be destroyed in the reverse order of their creation.
thread_local CHostileHost* pCurrentHostile = nullptr;

// Every operation of the record: the call is counted, may raise an error or
// start a nested run, and then goes to the misbehaving or the inner entry.
template <int nSlot, auto Slot>
struct CForward;

// Deducing A from the slot's type gives Call exactly the signature of the entry it replaces.
template <int nSlot, class... A, int (*HOST::*Slot)(A...)>
struct CForward<nSlot, Slot> {
  static int Call(A... args) {
    CHostileHost& host = CHostileHost::Current();
    host.BeforeCall(hostrecord::OperationName(nSlot));
    return (host.m_Behaviour.*Slot)(args...);
  }
};

// An error type of the host's own, related to nothing standard.
struct CHostOwnFault {
  int nCode;
};

// The remainder brings larger kinds into range, so 9 raises the same error as 0; 8 and negative
// remainders take the default.
[[noreturn]] void Throw(int kind) {
  switch (kind % nThrowKinds) {
    case 0: throw std::runtime_error("host error");
    case 1: throw std::bad_alloc();
    case 2: throw std::out_of_range("host index");
    case 3: throw 7;
    case 4: throw "host text";
    case 5: throw 2.5;
    case 6: throw CHostOwnFault{42};
    case 7: throw std::string("host string");
    default: throw CHostFault("host fault");
  }
}

CHostileHost& Hostile() { return CHostileHost::Current(); }
HOST& Inner() { return *Hostile().m_Inner.Record(); }
const CHostMisbehaviour& Misbehaviour() { return Hostile().m_Misbehaviour; }
CHostileOutcome& Outcome() { return Hostile().m_Outcome; }

// An output left unwritten reads as the zero that the command starts it at.
int Answer(const CHostAnswer& answer, int honest, int* out) {
  // An Off count is passed on unclamped: an honest 2 with nOff at -3 is said as -1.
  const int said = answer.eKind == CHostAnswer::Honest ? honest
                   : answer.eKind == CHostAnswer::Off  ? answer.Apply(honest)
                                                       : 0;
  if (answer.eKind != CHostAnswer::Nothing) *out = said;
  return said;
}

int HostileOperandCount(int* count) {
  int honest = 0;
  const int result = Inner().OperandCount(&honest);
  Outcome().nOperandCountSaid = Answer(Misbehaviour().operandCount, honest, count);
  return result;
}

int HostileGetOperand(int index, HOSTHANDLE* out) {
  HOSTHANDLE unwritten = 0;
  const int result = Inner().GetOperand(index, Misbehaviour().bHandleUnwritten ? &unwritten : out);
  Outcome().nGetOperandCode = result;
  return result;
}

int HostileStringLength(HOSTHANDLE h, int* length) {
  int honest = 0;
  const int result = Inner().StringLength(h, &honest);
  Answer(Misbehaviour().stringLength, honest, length);
  return result;
}

int HostileGetString(HOSTHANDLE h, char* buffer, int length, int* written) {
  if (!Misbehaviour().bStringUnwritten) return Inner().GetString(h, buffer, length, written);
  // The inner entry is skipped here, so the call has to be logged by hand to appear among the
  // inner host's calls.
  Hostile().m_Inner.Log("GetString", {double(h), double(length)});
  return 0;
}

int HostileCurrentPoint(double* x, double* y) {
  double ux = 0, uy = 0;
  const bool bUnwritten = Misbehaviour().bPointUnwritten;
  return Inner().CurrentPoint(bUnwritten ? &ux : x, bUnwritten ? &uy : y);
}

int HostilePathLength(int* count) {
  int honest = 0;
  const int result = Inner().PathLength(&honest);
  Outcome().nPathLengthSaid = Answer(Misbehaviour().pathLength, honest, count);
  return result;
}

// As many elements as the host holds and said, whichever is fewer; the rest
// of the command's array is left as the command made it.
int HostileGetPath(HOSTPATH* elements) {
  CRecordingHost& inner = Hostile().m_Inner;
  inner.Log("GetPath");
  const std::vector<HOSTPATH>& path = inner.m_State.path;
  // A negative count must become 0 before the cast, or it would turn into a huge size. With 10
  // elements held, saying 4 copies 4, saying 12 copies 10 and saying -2 copies none.
  const std::size_t n = std::min(path.size(), std::size_t(std::max(0, Outcome().nPathLengthSaid)));
  if (n > 0) std::memcpy(elements, path.data(), n * sizeof(HOSTPATH));
  Outcome().nElementsWritten = n;
  if (Misbehaviour().nested && Misbehaviour().bNestInGetPath) Misbehaviour().nested();
  return 0;
}

int HostileGSave() {
  const int result = Inner().GSave();
  ++Outcome().nSavesDone;
  return result;
}

int HostileGRestore() {
  // Counted before the inner call and whatever that returns; a GRestore that raises its error in
  // BeforeCall does not get here and is counted there instead.
  ++Outcome().nRestoreCalls;
  return Inner().GRestore();
}

int HostilePopOperands(int n) {
  const int result = Inner().PopOperands(n);
  if (result == 0) ++Outcome().nPopsDone;
  return result;
}

}  // namespace

// Both arguments are kept by reference, so they must outlive this object.
CHostileHost::CHostileHost(CRecordingHost& inner, const CHostMisbehaviour& misbehaviour)
    : m_Inner(inner), m_Misbehaviour(misbehaviour), m_pPrevious(pCurrentHostile) {
  inner.m_nGetOperandResult = misbehaviour.nGetOperandCode;
  // Slots the command must not use stay the inner host's traps.
  m_Host = *inner.Record();
  m_Behaviour = *inner.Record();
// Forwarders go into m_Host only: they call through m_Behaviour, and one placed there would call
// itself without end.
#define PATHTEST_FORWARD(name, slot, parameters) m_Host.name = &CForward<slot, &HOST::name>::Call;
  PATHTEST_HOST_OPERATIONS(PATHTEST_FORWARD)
#undef PATHTEST_FORWARD
#define PATHTEST_MISBEHAVE(name) m_Behaviour.name = Hostile##name;
  PATHTEST_MISBEHAVE(OperandCount) PATHTEST_MISBEHAVE(GetOperand) PATHTEST_MISBEHAVE(StringLength)
  PATHTEST_MISBEHAVE(GetString) PATHTEST_MISBEHAVE(CurrentPoint) PATHTEST_MISBEHAVE(PathLength)
  PATHTEST_MISBEHAVE(GetPath) PATHTEST_MISBEHAVE(GSave) PATHTEST_MISBEHAVE(GRestore)
  PATHTEST_MISBEHAVE(PopOperands)
#undef PATHTEST_MISBEHAVE
  pCurrentHostile = this;
}

CHostileHost::~CHostileHost() { pCurrentHostile = m_pPrevious; }

CHostileHost& CHostileHost::Current() {
  assert(pCurrentHostile && "a CHostileHost must exist while its record is used");
  return *pCurrentHostile;
}

// An error raised here leaves the call unlogged and without effect.
void CHostileHost::BeforeCall(const char* name) {
  const std::size_t n = ++m_Outcome.nCalls;
  if (m_Misbehaviour.nested && m_Misbehaviour.nNestAtCall == n) m_Misbehaviour.nested();
  // Any nested run due at this call has finished by now. Of two entries for the same call only the
  // first in the list is raised, since Throw does not return.
  for (const CHostThrow& t : m_Misbehaviour.throws) {
    if (t.nCall != n) continue;
    if (m_Outcome.nThrown++ == 0) m_Outcome.nFirstThrowAt = n;
    if (std::strcmp(name, "GRestore") == 0) {
      ++m_Outcome.nRestoresThrown;
      ++m_Outcome.nRestoreCalls;
    }
    Throw(t.nKind);
  }
}

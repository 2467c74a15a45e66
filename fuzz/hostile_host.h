#ifndef PATHTEST_FUZZ_HOSTILE_HOST_H
#define PATHTEST_FUZZ_HOSTILE_HOST_H

// A host that misbehaves the way real hosts do, in front of a recording host
// that keeps the state: it answers with counts that disagree with what it
// then hands over, leaves outputs unwritten, raises errors of any type from
// any call, and runs the command again from inside its own calls. Every call
// passes through here first, so the host knows what it did to the command
// and the checks can say what the command had to make of it.

#include <cstddef>
#include <functional>
#include <vector>

#include "pathtest/host.h"

class CRecordingHost;

// How the host answers a call that writes a count back.
struct CHostAnswer {
  enum EKind { Honest, Nothing, Off } eKind = Honest;
  int nOff = 0;  // Off: the honest count plus this
  int Apply(int honest) const { return honest + nOff; }
};

// An error the host raises from its nth call (from 1), of one of several
// types: standard exceptions, an int, a string literal, a type of its own.
struct CHostThrow {
  std::size_t nCall = 0;
  int nKind = 0;
};
constexpr int nThrowKinds = 9;

struct CHostMisbehaviour {
  CHostAnswer operandCount;
  CHostAnswer stringLength;
  // GetPath then writes as many elements as the host holds and it said,
  // whichever is fewer: never more than the command made room for.
  CHostAnswer pathLength;
  int nGetOperandCode = 0;         // non-zero: GetOperand fails with it
  bool bHandleUnwritten = false;   // GetOperand succeeds without writing the handle
  bool bStringUnwritten = false;   // GetString succeeds without writing the text
  bool bPointUnwritten = false;    // CurrentPoint writes nothing
  // A call that raises an error has no effect on the host's state.
  std::vector<CHostThrow> throws;
  // A second run of the command, on a host of its own, from inside GetPath
  // once the path is written, and from before the nth call (from 1).
  std::function<void()> nested;
  bool bNestInGetPath = false;
  std::size_t nNestAtCall = 0;

  bool Nests() const { return nested && (bNestInGetPath || nNestAtCall != 0); }
};

// What the host did to one run of the command.
struct CHostileOutcome {
  std::size_t nCalls = 0;
  std::size_t nThrown = 0;
  std::size_t nFirstThrowAt = 0;    // the call number of the first error raised
  std::size_t nRestoresThrown = 0;  // GRestore calls that raised an error
  std::size_t nSavesDone = 0;       // GSave calls that took effect
  std::size_t nRestoreCalls = 0;    // GRestore calls, whether or not they took effect
  std::size_t nPopsDone = 0;
  int nOperandCountSaid = 0;
  int nGetOperandCode = 0;
  int nPathLengthSaid = 0;
  std::size_t nElementsWritten = 0;  // by the latest GetPath
};

// Current on its thread while it lives, like the recording host it stands in
// front of, which must stay current as long.
class CHostileHost {
public:
  CHostileHost(CRecordingHost& inner, const CHostMisbehaviour& misbehaviour);
  ~CHostileHost();
  CHostileHost(const CHostileHost&) = delete;
  CHostileHost& operator=(const CHostileHost&) = delete;

  HOST* Record() { return &m_Host; }
  const CHostileOutcome& Outcome() const { return m_Outcome; }

  // Called by the entry points; public so that they stay plain functions.
  static CHostileHost& Current();
  void BeforeCall(const char* name);
  CRecordingHost& m_Inner;
  const CHostMisbehaviour& m_Misbehaviour;
  CHostileOutcome m_Outcome;
  // The inner host's own entries, with the misbehaving ones in their place.
  HOST m_Behaviour;

private:
  HOST m_Host;
  CHostileHost* m_pPrevious;
};

#endif

#ifndef PATHTEST_HOSTS_RECORDING_HOST_H
#define PATHTEST_HOSTS_RECORDING_HOST_H

// A host without graphics for tests: it keeps an operand stack, a current
// point and path, a clip and a graphics-state stack, and logs every call made
// through its HOST record. The record's entries are plain functions that
// reach the host through a current-host pointer kept per thread, so on each
// thread one recording host is current at a time (the latest one made on
// it), and hosts on different threads serve their runs side by side.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/host_path.h"
#include "hosts/host_record.h"
#include "hosts/operand_stack.h"
#include "pathtest/host.h"

// What a host entry point throws when a test asks it to.
class CHostFault : public std::runtime_error {
public:
  explicit CHostFault(const std::string& what) : std::runtime_error(what) {}
};

struct CHostCall {
  std::string name;          // "MoveTo", or "unexpected slot N"
  std::vector<double> args;  // the numeric arguments, in order
  std::string Text() const;  // "MoveTo(100, 195)"
};

// Everything GSave saves and GRestore brings back: the path with the current
// point, the clip, the colour and the line width.
struct CHostState : CHostPath {
  std::vector<std::vector<HOSTPATH>> clip;  // the paths the clip was narrowed to
  double red = 0, green = 0, blue = 0;
  double lineWidth = 1;

  bool operator==(const CHostState& other) const;
  bool operator!=(const CHostState& other) const { return !(*this == other); }
};

class CRecordingHost {
public:
  CRecordingHost();
  ~CRecordingHost();
  CRecordingHost(const CRecordingHost&) = delete;
  CRecordingHost& operator=(const CRecordingHost&) = delete;

  HOST* Record() { return &m_Host; }

  void PushOperand(const std::string& text);
  COperandStack m_Operands{100};
  // Non-zero: GetOperand fails with this code.
  int m_nGetOperandResult = 0;

  // The graphics state in force, and the saved ones below it.
  CHostState m_State;
  std::vector<CHostState> m_Saved;
  void SetPath(const std::vector<HOSTPATH>& path);
  void SetCurrentPoint(double x, double y) { m_State.x = x; m_State.y = y; }

  // The nth call (from 1) of the named operation throws CHostFault after it
  // is logged; 0 turns it off.
  void ThrowOn(const std::string& name, int nth = 1);
  // The nth call (from 1) of any operation throws; 0 turns it off.
  void ThrowAtCall(size_t nth);

  // With logging off the calls are counted but not kept (for fuzzing and
  // benchmarks).
  void SetLogging(bool on) { m_bLogging = on; }
  const std::vector<CHostCall>& Calls() const { return m_Calls; }
  std::vector<std::string> CallTexts() const;
  std::vector<std::string> CallNames() const;
  // The log one call per line, for failure messages.
  std::string LogText() const;
  size_t CallCount() const { return m_nCalls; }
  void ClearLog();

  // Set when a call reached a slot the system must not use, or a GRestore
  // had no GSave to match.
  std::vector<std::string> m_Problems;
  // Set when any coordinate, colour or width passed to the host since the
  // log was last cleared was NaN or infinite.
  bool m_bNonFinite = false;

  // Called by the entry points; public so that they stay plain functions.
  void Log(const char* name, std::vector<double> args = {});
  static CRecordingHost& Current();

private:
  HOST m_Host;
  CRecordingHost* m_pPrevious;
  std::vector<CHostCall> m_Calls;
  size_t m_nCalls = 0;
  bool m_bLogging = true;
  std::map<std::string, int> m_Counts;
  std::string m_ThrowName;
  int m_nThrowNth = 0;
  size_t m_nThrowAtCall = 0;
};

#endif

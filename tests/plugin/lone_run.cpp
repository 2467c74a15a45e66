/*
 * Turns a run's setting into a host ready to enter and its calls into texts that can be compared.
 * The path is computed from the fields alone, so equal settings give equal input.
 */
#include "tests/plugin/lone_run.h"

#include <cmath>

#include "hosts/host_record.h"

std::vector<HOSTPATH> CLoneRun::Path() const {
  std::vector<HOSTPATH> path = {MakeElement('m', x, y), MakeElement('m', 0, 0)};
  for (int i = 1; i <= nPoints; ++i) {
    const double a = 6.283185307179586 * i / nPoints;
    const double px = 50 + 40 * std::cos(a) + i % 7;
    const double py = 20 + 15 * std::sin(a);
    // Every fourth point ends a curve of three elements. With nPoints 10 that is 8 lines and 2
    // curves, 14 elements, or 18 with the three moves and the close.
    if (i % 4 == 0) {
      path.push_back(MakeElement('1', px - 3, py + 2));
      path.push_back(MakeElement('2', px - 1, py + 1));
      path.push_back(MakeElement('c', px, py));
    } else {
      path.push_back(MakeElement('l', px, py));
    }
  }
  path.push_back(MakeElement('h'));
  path.push_back(MakeElement('m', x, y));
  return path;
}

void CLoneRun::Prepare(CRecordingHost& host) const {
  host.ClearLog();
  host.m_Operands.Reset({params});
  host.SetPath(Path());
  host.SetCurrentPoint(x, y);
}

std::vector<std::string> CLoneRun::Calls(PLUGINENTRY pfnEntry) const {
  CRecordingHost host;
  Prepare(host);
  // The entry runs while the arguments are evaluated, so the log is complete when RunCalls reads
  // it.
  return RunCalls(host, pfnEntry(host.Record()));
}

std::vector<std::string> RunCalls(const CRecordingHost& host, int nResult) {
  std::vector<std::string> calls = host.CallTexts();
  calls.push_back("result " + std::to_string(nResult));
  return calls;
}

#ifndef PATHTEST_TESTS_PLUGIN_LONE_RUN_H
#define PATHTEST_TESTS_PLUGIN_LONE_RUN_H

// One run's setting: a parameter string, a current point and a path of text
// size whose subpaths start with moves to exactly the current point, as a host
// leaves them after a show or a move. Runs of the same setting must make the
// same calls wherever and whenever they run.

#include <string>
#include <vector>

#include "hosts/recording_host.h"
#include "plugin/exports.h"

struct CLoneRun {
  std::string params;
  double x;
  double y;
  int nPoints;  // points of the outline after the leading moves

  std::vector<HOSTPATH> Path() const;
  // Clears the host's log and gives it this run's operand, path and point.
  void Prepare(CRecordingHost& host) const;
  // The texts of every call a run makes on a new host of its own, then
  // "result N".
  std::vector<std::string> Calls(PLUGINENTRY pfnEntry) const;
};

// The texts of the host's calls, then "result N".
std::vector<std::string> RunCalls(const CRecordingHost& host, int nResult);

#endif

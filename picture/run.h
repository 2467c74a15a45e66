#ifndef PATHTEST_PICTURE_RUN_H
#define PATHTEST_PICTURE_RUN_H

// One run of the command as a host program makes it, on any of the hosts
// here that take a path and an operand (SetPath, PushOperand, Record).

#include <string>
#include <vector>

#include "hosts/host_record.h"
#include "plugin/exports.h"

// Sets the host's current path to the outlines followed by a move to
// (x, y), which makes (x, y) the current point, pushes the parameter string
// as the one operand and runs the command; returns its result.
template <class THost>
int RunOnOutlines(THost& host, PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double x, double y,
                  const std::string& parameters) {
  std::vector<HOSTPATH> path = outlines;
  path.push_back(MakeElement('m', x, y));
  host.SetPath(path);
  host.PushOperand(parameters);
  return entry(host.Record());
}

#endif

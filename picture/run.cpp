/*
 * Gives the cairo host the outlines with a final move as its path and the parameters as operand,
 * then runs the command.
 */
#include "picture/run.h"

#include <cstring>

int RunOnOutlines(CCairoHost& host, PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double x, double y,
                  const std::string& parameters) {
  std::vector<HOSTPATH> path = outlines;
  HOSTPATH move;
  // Zeroed because only x, y and cmd are set below.
  std::memset(&move, 0, sizeof move);
  move.x = x;
  move.y = y;
  move.cmd = 'm';
  path.push_back(move);
  host.SetPath(path);
  host.PushOperand(parameters);
  return entry(host.Record());
}

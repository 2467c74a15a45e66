#include "picture/run.h"

#include <cstring>
#include <locale>
#include <sstream>

#include "hosts/subdivide.h"

std::string SubdivisionWarning(double longest) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "subdividing: a segment needed more than " << nMaxPiecesPerSegment
       << " pieces, the most one is split into, so some pieces are up to " << longest << " long";
  return text.str();
}

int RunOnOutlines(CCairoHost& host, PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines,
                  double subdivide, double x, double y, const std::string& parameters) {
  std::vector<HOSTPATH> path = subdivide > 0 ? SubdividePath(outlines, subdivide) : outlines;
  HOSTPATH move;
  std::memset(&move, 0, sizeof move);
  move.x = x;
  move.y = y;
  move.cmd = 'm';
  path.push_back(move);
  host.SetPath(path);
  host.PushOperand(parameters);
  return entry(host.Record());
}
